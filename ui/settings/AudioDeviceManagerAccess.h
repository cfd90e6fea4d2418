#pragma once

#include "ui/settings/DeviceAccess.h"

/** The devices of a running standalone application, reached through its device manager. */
class AudioDeviceManagerAccess final : public DeviceAccess
{
public:
    /** The device manager must outlive this object. */
    explicit AudioDeviceManagerAccess (juce::AudioDeviceManager& deviceManagerToUse);

    juce::Array<juce::MidiDeviceInfo> getMidiInputs() override;
    juce::Array<juce::MidiDeviceInfo> getMidiOutputs() override;
    void setMidiInputEnabled (const juce::String& identifier, bool enabled) override;
    void setDefaultMidiOutput (const juce::String& identifier) override;
    juce::AudioDeviceManager::AudioDeviceSetup getAudioSetup() override;
    juce::String setAudioSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) override;
    bool isAudioOutputOpen() override;

private:
    juce::AudioDeviceManager& deviceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceManagerAccess)
};
