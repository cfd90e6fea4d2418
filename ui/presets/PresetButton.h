#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The tile of one preset: a rounded panel in the preset's colour with its name, and a ring while it
    is the selected one. A click selects (the owner's onClick); a double click loads. */
class PresetButton final : public juce::TextButton
{
public:
    explicit PresetButton (const juce::String& presetName);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Black on bright colours, white on dark ones. */
    static juce::Colour textColourFor (juce::uint32 argb);

    std::function<void()> onDoubleClick;

    /** ARGB; its alpha is ignored when drawing, so a colour read without alpha still shows. */
    juce::uint32 colour = 0xff20b2aa;
    bool isSelected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButton)
};
