#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** Sixteen channel toggles plus "All" and "None" that together form the allowed channel mask
    (bit i for MIDI channel i + 1). The toggles are the only state; every user change is reported
    through onMaskChanged, and the owner decides what a mask of 0 means.
*/
class MidiChannelSelectorComponent final : public juce::Component
{
public:
    MidiChannelSelectorComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The dark rounded panel with a faint rim that this selector and the standalone set-up panel,
        which hosts it, are drawn on. */
    static void paintPanel (juce::Graphics& g, juce::Rectangle<float> area);

    /** The mask of the toggles that are on. */
    juce::uint16 channelMask() const;

    /** Shows a mask without reporting it. */
    void setChannelMask (juce::uint16 mask);

    std::function<void (juce::uint16)> onMaskChanged;

private:
    void setAllChannels (bool shouldBeOn);
    void reportMask();

    juce::Label titleLabel;
    std::array<juce::TextButton, 16> channelButtons;
    juce::TextButton allButton { "All" };
    juce::TextButton noneButton { "None" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiChannelSelectorComponent)
};
