#pragma once

#include "ui/settings/DeviceAccess.h"
#include "ui/settings/MidiChannelSelectorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The standalone application's MIDI set-up: one MIDI input and one MIDI output chosen from the devices
    present, "Refresh", "Panic", a status line and the allowed-channel selector.

    It carries no MIDI itself: the standalone player feeds the inputs that are on to the processor and
    sends the processor's output to the default MIDI output, so the panel's whole effect on routing is
    which input it switches on and which output it makes the default. It reports every choice through
    its callbacks; its owner stores them and talks to the engine.
*/
class StandaloneSetupComponent final : public juce::Component
{
public:
    /** The devices must outlive the panel. */
    explicit StandaloneSetupComponent (DeviceAccess& devicesToUse);
    ~StandaloneSetupComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Reads both device lists again and shows the remembered devices where they are still present.
        With reapply the remembered input is switched on again at once and the remembered output made
        the default again on a later message. */
    void refreshMidiDevices (bool reapply);

    /** Chooses a remembered input now; one that is not present is forgotten. */
    void selectMidiInput (const juce::String& identifier);

    /** Chooses a remembered output on a later message; one that is not present is ignored. */
    void selectMidiOutput (const juce::String& identifier);

    /** While no output has been chosen, chooses the first IAC device (the macOS inter-application bus a
        DAW listens to), when there is one. */
    void selectIacOutputIfNone();

    MidiChannelSelectorComponent& getChannelSelector() noexcept { return channelSelector; }
    juce::String getStatusText() const { return statusLabel.getText(); }

    std::function<void (const juce::String&)> onMidiInputChanged;
    std::function<void (const juce::String&)> onMidiOutputChanged;
    std::function<void (juce::uint16)> onChannelMaskChanged;

    /** "Panic": the owner ends every note that is sounding. */
    std::function<void()> onPanic;

private:
    void fillInputList();
    void fillOutputList();
    void applyAudioSetup();
    void inputChosen();
    void outputChosen();
    void setStatus (const juce::String& text);

    // The failed audio set-up's message: without an open output the app sends no MIDI either, so it
    // stays in the status line, over every other message, until the output is open.
    juce::String audioSetupError;

    juce::String selectedInputIdentifier;
    juce::String selectedOutputIdentifier;

    MidiChannelSelectorComponent channelSelector;
    DeviceAccess& devices;

    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices;

    juce::Label inputLabel;
    juce::ComboBox inputCombo;
    juce::Label outputLabel;
    juce::ComboBox outputCombo;
    juce::TextButton refreshButton { "Refresh" };
    juce::TextButton panicButton;
    juce::Label statusLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneSetupComponent)
};
