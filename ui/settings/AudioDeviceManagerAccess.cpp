/*
 * Implements DeviceAccess by forwarding each call to the referenced AudioDeviceManager. The
 * exceptions are the MIDI device lists, which come from the system's MidiInput and MidiOutput
 * lists rather than from the manager.
 */
#include "ui/settings/AudioDeviceManagerAccess.h"

AudioDeviceManagerAccess::AudioDeviceManagerAccess (juce::AudioDeviceManager& deviceManagerToUse)
    : deviceManager (deviceManagerToUse)
{
}

juce::Array<juce::MidiDeviceInfo> AudioDeviceManagerAccess::getMidiInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> AudioDeviceManagerAccess::getMidiOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

void AudioDeviceManagerAccess::setMidiInputEnabled (const juce::String& identifier, bool enabled)
{
    deviceManager.setMidiInputDeviceEnabled (identifier, enabled);
}

void AudioDeviceManagerAccess::setDefaultMidiOutput (const juce::String& identifier)
{
    deviceManager.setDefaultMidiOutputDevice (identifier);
}

juce::AudioDeviceManager::AudioDeviceSetup AudioDeviceManagerAccess::getAudioSetup()
{
    return deviceManager.getAudioDeviceSetup();
}

juce::String AudioDeviceManagerAccess::setAudioSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    // true marks the set-up as the user's chosen device.
    return deviceManager.setAudioDeviceSetup (setup, true);
}

bool AudioDeviceManagerAccess::isAudioOutputOpen()
{
    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr || ! device->isOpen())
        return false;

    const auto channels = device->getActiveOutputChannels();
    // Bits 0 and 1 of the active channel set: both the first and the second output must be on.
    return channels[0] && channels[1];
}
