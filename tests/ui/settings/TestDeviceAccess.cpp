/*
 * Records each device change a settings panel makes and keeps the resulting state, so tests can
 * compare the call sequence with the final enabled inputs, default output and audio set-up.
 */
#include "ui/settings/TestDeviceAccess.h"

namespace
{
juce::Array<juce::MidiDeviceInfo> devicesNamed (const juce::StringArray& names)
{
    juce::Array<juce::MidiDeviceInfo> list;

    for (const auto& name : names)
        list.add (TestDeviceAccess::device (name));

    return list;
}
} // namespace

void TestDeviceAccess::setInputs (const juce::StringArray& names)
{
    inputs = devicesNamed (names);
}

void TestDeviceAccess::setOutputs (const juce::StringArray& names)
{
    outputs = devicesNamed (names);
}

void TestDeviceAccess::setMidiInputEnabled (const juce::String& identifier, bool enabled)
{
    // Logged before the state changes, so a switch that changes nothing still shows in calls.
    calls.add ((enabled ? "on " : "off ") + identifier);

    if (enabled)
        enabledInputs.addIfNotAlreadyThere (identifier);
    else
        enabledInputs.removeString (identifier);
}

void TestDeviceAccess::setDefaultMidiOutput (const juce::String& identifier)
{
    calls.add ("default " + identifier);
    defaultOutput = identifier;
}

juce::String TestDeviceAccess::setAudioSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    calls.add ("audio setup");

    // A non-empty error rejects the set-up, but the attempt is still logged.
    if (audioSetupError.isEmpty())
        audioSetup = setup;

    return audioSetupError;
}

bool TestDeviceAccess::isAudioOutputOpen()
{
    // outputChannels is a bit set, and bits 0 and 1 must both be on.
    return audioSetupError.isEmpty() && audioSetup.outputChannels[0] && audioSetup.outputChannels[1];
}
