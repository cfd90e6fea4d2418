#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The tile of one library pattern: a rounded panel in the colour of the pattern's harmonic
    complexity with its name in white, and a ring while it is the selected one. A click previews
    (the owner's onClick); a double click loads. */
class PatternButton final : public juce::TextButton
{
public:
    explicit PatternButton (const juce::String& patternName);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    std::function<void()> onDoubleClick;

    /** ARGB; drawn at a fixed alpha. */
    juce::uint32 colour = 0xff20b2aa;
    bool isSelected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternButton)
};
