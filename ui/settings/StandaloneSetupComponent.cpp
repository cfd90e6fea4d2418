/*
 * Keeps each combo box's item ids in step with a device list read from DeviceAccess, and turns
 * picks in the boxes into device changes and callbacks. A refresh rereads both lists and restores
 * the remembered identifiers: without reapply only on screen, with reapply by choosing them again
 * so that inputChosen and outputChosen run. The remembered identifiers are the state every path
 * reads; inputChosen, outputChosen, selectMidiInput and selectMidiOutput write them. Every status
 * message goes through setStatus, where a pending audio set-up error outranks the rest.
 */
#include "ui/settings/StandaloneSetupComponent.h"

namespace
{
// Id of the "Select ..." placeholder; device ids start above it, so no device can share it.
constexpr int firstItemId = 1;

/** Combo box item id of device i of a list; id 1 is the "Select ..." item. */
int itemIdOfDevice (int index)
{
    // Device 0 gets id 2 and device 5 id 7. inputChosen and outputChosen subtract itemIdOfDevice
    // (0) to get back, so the placeholder maps to -1 and an empty selection (id 0) to -2, and both
    // are rejected there.
    return index + 2;
}

// Matches on identifier, not name, so two devices with the same display name stay apart; -1 when
// no device matches.
int indexOfDevice (const juce::Array<juce::MidiDeviceInfo>& list, const juce::String& identifier)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).identifier == identifier)
            return i;

    return -1;
}

/** Whether "IAC" stands in the text as a word of its own, in any case: "IAC Driver Bus 1" and
    "IAC-Treiber Bus 1" do, "Maniac Synth" and "iacbox" do not. An unrelated device whose name merely
    contains the letters must never be chosen behind the user's back. */
bool containsWordIac (const juce::String& text)
{
    const auto isWordCharacter = [&text] (int index)
    { return index >= 0 && index < text.length() && juce::CharacterFunctions::isLetterOrDigit (text[index]); };

    // Tries every occurrence, not just the first. For "Maniac IAC", the hit at 3 has the letter n
    // before it and is skipped. The search resumes at 4 and finds 7, which has a space before and
    // nothing after, so it counts.
    for (auto start = text.indexOfIgnoreCase ("iac"); start >= 0; start = text.indexOfIgnoreCase (start + 1, "iac"))
        if (! isWordCharacter (start - 1) && ! isWordCharacter (start + 3))
            return true;

    return false;
}

void fillCombo (juce::ComboBox& combo, const juce::String& firstItem, const juce::Array<juce::MidiDeviceInfo>& list)
{
    // Clearing without notification keeps onChange, and so inputChosen and outputChosen, from
    // firing while the list is rebuilt.
    combo.clear (juce::dontSendNotification);
    combo.addItem (firstItem, firstItemId);

    for (int i = 0; i < list.size(); ++i)
        combo.addItem (list.getReference (i).name, itemIdOfDevice (i));

    // Every fill ends on the placeholder; callers that want a device shown select it afterwards.
    combo.setSelectedId (firstItemId, juce::dontSendNotification);
}
} // namespace

StandaloneSetupComponent::StandaloneSetupComponent (DeviceAccess& devicesToUse)
    : devices (devicesToUse)
{
    inputLabel.setText ("MIDI Input", juce::dontSendNotification);
    inputLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (inputLabel);
    addAndMakeVisible (inputCombo);

    // A press on either box reads the devices again before the framework opens its menu (on a later
    // message), so the menu lists what is plugged in at that moment. The box's text is a child label
    // that takes the press itself, hence the nested listening.
    inputCombo.addMouseListener (this, true);
    outputCombo.addMouseListener (this, true);

    refreshMidiDevices (false);

    outputLabel.setText ("MIDI Output", juce::dontSendNotification);
    outputLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (outputLabel);
    addAndMakeVisible (outputCombo);
    addAndMakeVisible (channelSelector);

    channelSelector.onMaskChanged = [this] (juce::uint16 mask)
    {
        if (onChannelMaskChanged)
            onChannelMaskChanged (mask);
    };

    addAndMakeVisible (refreshButton);
    refreshButton.onClick = [this] { refreshMidiDevices (true); };

    // Runs once, at construction; any error it records stays in the status line until the audio
    // output is open.
    applyAudioSetup();

    fillOutputList();
    fillInputList();

    panicButton.setButtonText ("Panic");
    addAndMakeVisible (panicButton);
    // While an audio set-up error is pending, setStatus shows the error instead of this hint.
    setStatus ("Select IAC Driver Bus 1 for DAW.");
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);

    // The change handlers are connected only here, after the lists are filled, so selections made
    // while building the panel above call neither inputChosen nor outputChosen.
    inputCombo.onChange = [this] { inputChosen(); };
    outputCombo.onChange = [this] { outputChosen(); };

    panicButton.onClick = [this]
    {
        setStatus ("Panic button pressed.");

        if (onPanic)
            onPanic();
    };
}

StandaloneSetupComponent::~StandaloneSetupComponent()
{
    // Undoes the nested listening added in the constructor.
    inputCombo.removeMouseListener (this);
    outputCombo.removeMouseListener (this);
}

void StandaloneSetupComponent::fillInputList()
{
    inputDevices = devices.getMidiInputs();
    fillCombo (inputCombo, "Select MIDI Input...", inputDevices);
}

void StandaloneSetupComponent::fillOutputList()
{
    outputDevices = devices.getMidiOutputs();
    fillCombo (outputCombo, "Select MIDI Output...", outputDevices);
}

void StandaloneSetupComponent::refreshMidiDevices (bool reapply)
{
    // Copied first, so the selections below work from the values held before the refresh even
    // though they rewrite these members.
    const auto input = selectedInputIdentifier;
    const auto output = selectedOutputIdentifier;

    fillInputList();
    fillOutputList();

    if (reapply)
    {
        selectMidiInput (input);
        selectMidiOutput (output);

        // The IAC fallback is tried only when no output was remembered at all.
        if (output.isEmpty())
            selectIacOutputIfNone();
    }
    else
    {
        // Without reapply only the boxes change, with no notification, so no device is switched on
        // or off; a press on a box takes this path.
        if (input.isNotEmpty())
        {
            const auto index = indexOfDevice (inputDevices, input);

            if (index >= 0)
                inputCombo.setSelectedId (itemIdOfDevice (index), juce::dontSendNotification);
        }

        const auto outputIndex = indexOfDevice (outputDevices, output);

        // If the remembered output is gone, the box stays on the placeholder:
        // selectIacOutputIfNone declines while selectedOutputIdentifier is non-empty.
        if (output.isNotEmpty() && outputIndex >= 0)
            outputCombo.setSelectedId (itemIdOfDevice (outputIndex), juce::dontSendNotification);
        else
            selectIacOutputIfNone();
    }

    setStatus ("MIDI devices refreshed.");
}

void StandaloneSetupComponent::selectMidiInput (const juce::String& identifier)
{
    if (identifier.isEmpty())
        return;

    const auto index = indexOfDevice (inputDevices, identifier);

    // An input that vanished is forgotten, so later refreshes stop looking for it.
    if (index < 0)
    {
        selectedInputIdentifier = {};
        return;
    }

    selectedInputIdentifier = identifier;
    // Synchronous, so inputChosen runs before this returns and switches the device on. Because
    // selectedInputIdentifier already equals it, the switch-off step there is skipped.
    inputCombo.setSelectedId (itemIdOfDevice (index), juce::sendNotificationSync);
}

void StandaloneSetupComponent::selectMidiOutput (const juce::String& identifier)
{
    // With an empty list the remembered output is kept for a later refresh.
    if (identifier.isEmpty() || outputDevices.isEmpty())
        return;

    const auto index = indexOfDevice (outputDevices, identifier);

    if (index < 0)
        return;

    selectedOutputIdentifier = identifier;
    // Asynchronous: outputChosen makes it the default on a later message. The member is set now,
    // so a selectIacOutputIfNone right after declines.
    outputCombo.setSelectedId (itemIdOfDevice (index), juce::sendNotificationAsync);
}

void StandaloneSetupComponent::selectIacOutputIfNone()
{
    if (selectedOutputIdentifier.isNotEmpty())
        return;

    for (int i = 0; i < outputDevices.size(); ++i)
    {
        const auto& device = outputDevices.getReference (i);

        // Name and identifier are both checked; the first match in list order wins, e.g. "IAC
        // Driver Bus 1" matches by name.
        if (containsWordIac (device.name) || containsWordIac (device.identifier))
        {
            // Synchronous, so outputChosen sets selectedOutputIdentifier at once and a repeated
            // call declines.
            outputCombo.setSelectedId (itemIdOfDevice (i), juce::sendNotificationSync);
            return;
        }
    }
}

void StandaloneSetupComponent::applyAudioSetup()
{
    auto setup = devices.getAudioSetup();

    // With channels 0 and 1 already open, setAudioSetup is not called at all.
    if (setup.outputChannels[0] && setup.outputChannels[1])
        return;

    // The processor's stereo output needs the device's first two output channels open.
    setup.outputChannels.setRange (0, 2, true);
    // An empty string means success; anything else becomes the sticky error below.
    const auto error = devices.setAudioSetup (setup);

    if (error.isEmpty())
        return;

    audioSetupError = "Audio setup error: " + error;
    setStatus (audioSetupError);
}

void StandaloneSetupComponent::inputChosen()
{
    const auto index = inputCombo.getSelectedId() - itemIdOfDevice (0);

    if (! juce::isPositiveAndBelow (index, inputDevices.size()))
        return;

    const auto device = inputDevices[index];

    // Switches the previous input off only when it differs, so re-picking the current input, as
    // selectMidiInput does, leaves it on.
    if (selectedInputIdentifier.isNotEmpty() && selectedInputIdentifier != device.identifier)
        devices.setMidiInputEnabled (selectedInputIdentifier, false);

    selectedInputIdentifier = device.identifier;
    devices.setMidiInputEnabled (device.identifier, true);
    setStatus ("Set MIDI input: " + device.name);

    if (onMidiInputChanged)
        onMidiInputChanged (device.identifier);
}

void StandaloneSetupComponent::outputChosen()
{
    const auto index = outputCombo.getSelectedId() - itemIdOfDevice (0);

    if (! juce::isPositiveAndBelow (index, outputDevices.size()))
        return;

    const auto device = outputDevices[index];

    devices.setDefaultMidiOutput (device.identifier);
    selectedOutputIdentifier = device.identifier;
    setStatus ("Set MIDI output: " + device.name);

    if (onMidiOutputChanged)
        onMidiOutputChanged (device.identifier);
}

void StandaloneSetupComponent::setStatus (const juce::String& text)
{
    // The error is dropped at the first status update after the output opens; until then it
    // replaces every message.
    if (audioSetupError.isNotEmpty() && devices.isAudioOutputOpen())
        audioSetupError.clear();

    statusLabel.setText (audioSetupError.isNotEmpty() ? audioSetupError : text, juce::dontSendNotification);
}

void StandaloneSetupComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto pressedOn = [&e] (juce::ComboBox& box)
    { return e.eventComponent == &box || box.isParentOf (e.eventComponent); };

    // Presses elsewhere on the panel also arrive here and are ignored. The refresh does not
    // reapply, so the user's pick still reaches the device through onChange.
    if (pressedOn (inputCombo) || pressedOn (outputCombo))
        refreshMidiDevices (false);
}

void StandaloneSetupComponent::paint (juce::Graphics& g)
{
    // Shares the channel selector's panel drawing, inset 2 pixels.
    MidiChannelSelectorComponent::paintPanel (g, getLocalBounds().toFloat().reduced (2.0f));
}

void StandaloneSetupComponent::resized()
{
    // Rows from the top inside a 10-pixel margin add up to 28 + 6 + 28 + 6 + 26 + 4 + 30 + 4 + 100
    // = 232, so the channel selector is shown whole only at a height of 252 or more.
    auto area = getLocalBounds().reduced (10);

    auto inputRow = area.removeFromTop (28);
    inputLabel.setBounds (inputRow.removeFromLeft (92));
    inputCombo.setBounds (inputRow.reduced (2, 0));
    area.removeFromTop (6);

    auto outputRow = area.removeFromTop (28);
    outputLabel.setBounds (outputRow.removeFromLeft (92));
    outputCombo.setBounds (outputRow.reduced (2, 0));
    area.removeFromTop (6);

    auto buttonRow = area.removeFromTop (26);
    refreshButton.setBounds (buttonRow.removeFromLeft (76).reduced (2));
    panicButton.setBounds (buttonRow.removeFromLeft (70).reduced (2));
    area.removeFromTop (4);

    statusLabel.setBounds (area.removeFromTop (30));
    area.removeFromTop (4);

    channelSelector.setBounds (area.removeFromTop (100));
}
