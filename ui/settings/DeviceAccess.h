#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The standalone application's MIDI and audio devices, as far as the set-up panel uses them. Devices
    are named by their identifiers, never by their names. Message thread only.

    AudioDeviceManagerAccess is the real one; tests hold named devices of their own, so every case can
    be run on a machine without MIDI hardware.
*/
class DeviceAccess
{
public:
    virtual ~DeviceAccess() = default;

    /** The MIDI devices present now. */
    virtual juce::Array<juce::MidiDeviceInfo> getMidiInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getMidiOutputs() = 0;

    /** Switches one MIDI input on or off; the standalone player feeds the ones that are on to the
        processor. */
    virtual void setMidiInputEnabled (const juce::String& identifier, bool enabled) = 0;

    /** The output the standalone player sends the processor's MIDI to. */
    virtual void setDefaultMidiOutput (const juce::String& identifier) = 0;

    virtual juce::AudioDeviceManager::AudioDeviceSetup getAudioSetup() = 0;

    /** Applies a set-up as the user's own choice. Returns the error text, empty on success. */
    virtual juce::String setAudioSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) = 0;

    /** Whether an audio device is open with its first two output channels on, however it came to be
        (this panel's set-up, or the user's choice in the app's own audio settings). */
    virtual bool isAudioOutputOpen() = 0;
};
