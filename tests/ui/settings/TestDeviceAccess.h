#pragma once

#include "ui/settings/DeviceAccess.h"

/** Named MIDI devices that a test sets up, with a record of what was switched. Each device's
    identifier is its name with an "id:" prefix, so a test can tell where names and identifiers are
    mixed up. */
class TestDeviceAccess final : public DeviceAccess
{
public:
    static juce::MidiDeviceInfo device (const juce::String& name) { return { name, "id:" + name }; }

    void setInputs (const juce::StringArray& names);
    void setOutputs (const juce::StringArray& names);

    juce::Array<juce::MidiDeviceInfo> getMidiInputs() override { return inputs; }
    juce::Array<juce::MidiDeviceInfo> getMidiOutputs() override { return outputs; }
    void setMidiInputEnabled (const juce::String& identifier, bool enabled) override;
    void setDefaultMidiOutput (const juce::String& identifier) override;
    juce::AudioDeviceManager::AudioDeviceSetup getAudioSetup() override { return audioSetup; }
    juce::String setAudioSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) override;

    /** Open while no error stands and the first two output channels are on. */
    bool isAudioOutputOpen() override;

    juce::Array<juce::MidiDeviceInfo> inputs, outputs;

    /** What the panel did, in order: "on id:A", "off id:A", "default id:B", "audio setup". */
    juce::StringArray calls;
    juce::StringArray enabledInputs;
    juce::String defaultOutput;

    juce::AudioDeviceManager::AudioDeviceSetup audioSetup;

    /** Returned by the next set-up changes; the set-up stays as it was when it is not empty. */
    juce::String audioSetupError;
};
