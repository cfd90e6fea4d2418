/*
 * Tests the standalone setup panel over TestDeviceAccess, which records each device call as a
 * string such as "on id:A", "off id:A", "default id:X" or "audio setup". The fixture builds a
 * panel, records the input, output, mask and panic callbacks as the editor would receive them, and
 * simulates presses straight through the panel's mouseDown. Tests cover choosing devices, stored
 * choices, automatic choice of an IAC output and re-reading devices on a press. They also cover
 * opening audio output channels at construction, forwarding from the channel selector, and layout.
 * Two tests run the panel against the engine, and one against the framework's real device manager.
 */
#include "ui/settings/StandaloneSetupComponent.h"

#include "engine/SettingsFile.h"
#include "support/EngineHarness.h"
#include "support/StringArrayPrinter.h"
#include "support/TestEnvironment.h"
#include "ui/ChildControls.h"
#include "ui/ComboBoxControls.h"
#include "ui/settings/AudioDeviceManagerAccess.h"
#include "ui/settings/TestDeviceAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// The status before any refresh and after one.
const juce::String iacHint { "Select IAC Driver Bus 1 for DAW." };
const juce::String refreshed { "MIDI devices refreshed." };

juce::String idOf (const juce::String& name)
{
    // The identifier TestDeviceAccess gives a named device. As the recorded calls show, "B" gives
    // "id:B".
    return TestDeviceAccess::device (name).identifier;
}

void runMessages()
{
    // Runs the message loop for 20 ms, so messages the panel has posted, such as a deferred output
    // choice, get delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A set-up panel over named test devices, its callbacks recorded as the editor would receive them. */
class SetupPanelTest : public ::testing::Test
{
protected:
    void makePanel()
    {
        // devices is declared before panel, so the panel is destroyed before the access it was
        // built over.
        panel = std::make_unique<StandaloneSetupComponent> (devices);
        // 352 x 263 is the panel's slot in the standalone settings panel.
        panel->setSize (352, 263);
        panel->onMidiInputChanged = [this] (const juce::String& id) { inputsReported.add (id); };
        panel->onMidiOutputChanged = [this] (const juce::String& id) { outputsReported.add (id); };
        panel->onChannelMaskChanged = [this] (juce::uint16 mask) { masksReported.push_back (mask); };
        panel->onPanic = [this] { ++panics; };
    }

    // Each box is found by its placeholder first item.
    juce::ComboBox& inputCombo() { return *findComboWithItem (*panel, "Select MIDI Input..."); }
    juce::ComboBox& outputCombo() { return *findComboWithItem (*panel, "Select MIDI Output..."); }

    /** A press on a component, as the framework hands it to the listeners of that component and of its
        parents: the event names the component pressed. A box's own menu is not opened. */
    void pressOn (juce::Component& pressed)
    {
        const auto now = juce::Time::getCurrentTime();
        // The pressed component is given as both event component and originator, at local position
        // 5, 5.
        const juce::MouseEvent press (
            juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &pressed, &pressed, now,
            { 5.0f, 5.0f }, now, 1, false);
        // Called directly, so no real mouse or popup is involved.
        panel->mouseDown (press);
    }

    void click (const juce::String& buttonText)
    {
        auto* button = findTextButton (*panel, buttonText);
        ASSERT_NE (button, nullptr) << buttonText;
        clickButton (*button);
    }

    TestDeviceAccess devices;
    std::unique_ptr<StandaloneSetupComponent> panel;
    juce::StringArray inputsReported, outputsReported;
    std::vector<juce::uint16> masksReported;
    int panics = 0;
};
} // namespace

TEST_F (SetupPanelTest, WithoutDevicesEachBoxHoldsOnlyItsFirstItemAndEveryRefreshSaysSo)
{
    makePanel();

    // Before any refresh, the status shows the IAC hint.
    EXPECT_EQ (panel->getStatusText(), iacHint);
    EXPECT_EQ (itemTexts (inputCombo()), juce::StringArray { "Select MIDI Input..." });
    EXPECT_EQ (itemTexts (outputCombo()), juce::StringArray { "Select MIDI Output..." });
    EXPECT_EQ (inputCombo().getText(), "Select MIDI Input...");
    EXPECT_EQ (outputCombo().getText(), "Select MIDI Output...");

    click ("Refresh");
    EXPECT_EQ (panel->getStatusText(), refreshed);

    // Panic first changes the status, so "refreshed" afterwards proves the press itself re-read
    // the devices.
    for (auto* box : { &inputCombo(), &outputCombo() })
    {
        click ("Panic");
        pressOn (*box);
        EXPECT_EQ (panel->getStatusText(), refreshed);
        EXPECT_EQ (box->getNumItems(), 1);
    }

    // No MIDI device was touched and nothing was reported for the settings file.
    EXPECT_EQ (devices.calls, juce::StringArray { "audio setup" });
    EXPECT_TRUE (inputsReported.isEmpty());
    EXPECT_TRUE (outputsReported.isEmpty());
}

TEST_F (SetupPanelTest, ChoosingInputAThenBSwitchesAOffAndBOn)
{
    devices.setInputs ({ "A", "B" });
    makePanel();
    // Drops the "audio setup" call made at construction.
    devices.calls.clear();

    ASSERT_TRUE (chooseItem (inputCombo(), "A"));
    EXPECT_EQ (devices.calls, juce::StringArray { "on id:A" });
    EXPECT_EQ (panel->getStatusText(), "Set MIDI input: A");

    ASSERT_TRUE (chooseItem (inputCombo(), "B"));
    // The previous input is switched off before the new one is switched on.
    EXPECT_EQ (devices.calls, (juce::StringArray { "on id:A", "off id:A", "on id:B" }));
    EXPECT_EQ (panel->getStatusText(), "Set MIDI input: B");
    EXPECT_EQ (devices.enabledInputs, juce::StringArray { "id:B" });
    EXPECT_EQ (inputsReported, (juce::StringArray { "id:A", "id:B" }));

    // Choosing B again (the refresh shows it anew) switches nothing off and B on again.
    click ("Refresh");
    EXPECT_EQ (devices.calls, (juce::StringArray { "on id:A", "off id:A", "on id:B", "on id:B" }));
    EXPECT_EQ (inputCombo().getText(), "B");

    // The first item chooses no device: B stays on.
    ASSERT_TRUE (chooseItem (inputCombo(), "Select MIDI Input..."));
    // Still 4, so the placeholder made no device call.
    EXPECT_EQ (devices.calls.size(), 4);
    EXPECT_EQ (devices.enabledInputs, juce::StringArray { "id:B" });
}

TEST_F (SetupPanelTest, ChoosingAnOutputMakesItTheDefault)
{
    devices.setOutputs ({ "Synth", "Sampler" });
    makePanel();
    devices.calls.clear();

    ASSERT_TRUE (chooseItem (outputCombo(), "Sampler"));

    // An output choice is a single "default" call, with nothing switched off.
    EXPECT_EQ (devices.calls, juce::StringArray { "default id:Sampler" });
    EXPECT_EQ (panel->getStatusText(), "Set MIDI output: Sampler");
    EXPECT_EQ (outputsReported, juce::StringArray { "id:Sampler" });
}

TEST_F (SetupPanelTest, ThePanelsOfTheEditorApplyStoredDevicesInputAtOnceOutputOnALaterMessage)
{
    devices.setInputs ({ "A", "B" });
    devices.setOutputs ({ "Out 1", "Out 2" });
    makePanel();
    devices.calls.clear();

    // Stored choices are selected before the first refresh, as the editor applies them.
    panel->selectMidiInput (idOf ("B"));
    panel->selectMidiOutput (idOf ("Out 2"));
    panel->refreshMidiDevices (true);

    // B is switched on once by selectMidiInput and once more when the refresh re-applies the shown
    // choice. The output call is still pending.
    EXPECT_EQ (devices.calls, (juce::StringArray { "on id:B", "on id:B" }));
    EXPECT_EQ (panel->getStatusText(), refreshed);

    // Delivers the deferred output choice.
    runMessages();

    EXPECT_EQ (devices.calls, (juce::StringArray { "on id:B", "on id:B", "default id:Out 2" }));
    EXPECT_EQ (panel->getStatusText(), "Set MIDI output: Out 2");
    EXPECT_EQ (inputCombo().getText(), "B");
    EXPECT_EQ (outputCombo().getText(), "Out 2");
    EXPECT_EQ (outputsReported, juce::StringArray { "id:Out 2" });
}

TEST_F (SetupPanelTest, StoredDevicesThatAreGoneAreForgottenAndAnIacOutputTakesTheirPlace)
{
    devices.setInputs ({ "A" });
    devices.setOutputs ({ "Out 1", "IAC Driver Bus 1" });
    makePanel();
    devices.calls.clear();

    // Neither identifier is in the device lists.
    panel->selectMidiInput ("id:Unplugged keys");
    panel->selectMidiOutput ("id:Unplugged synth");
    panel->refreshMidiDevices (true);
    runMessages();

    // The missing input gets no call, and the IAC output replaces the missing output.
    EXPECT_EQ (devices.calls, juce::StringArray { "default id:IAC Driver Bus 1" });
    EXPECT_EQ (inputCombo().getText(), "Select MIDI Input...");
    EXPECT_EQ (outputCombo().getText(), "IAC Driver Bus 1");
    EXPECT_TRUE (inputsReported.isEmpty());
    EXPECT_EQ (outputsReported, juce::StringArray { "id:IAC Driver Bus 1" });
}

TEST_F (SetupPanelTest, AnIacOutputIsChosenOnceAndLaterRefreshesOnlyShowIt)
{
    devices.setOutputs ({ "Synth", "IAC Driver Bus 1" });
    makePanel();

    // Construction chooses nothing: the owner has not wired its callbacks yet.
    EXPECT_EQ (devices.calls, juce::StringArray { "audio setup" });
    devices.calls.clear();

    // With no output chosen yet, a refresh picks the IAC device.
    click ("Refresh");
    EXPECT_EQ (devices.calls, juce::StringArray { "default id:IAC Driver Bus 1" });
    EXPECT_EQ (outputsReported, juce::StringArray { "id:IAC Driver Bus 1" });

    // Later presses and a non-forced refresh only show the choice: the call and report counts stay
    // at one.
    pressOn (outputCombo());
    pressOn (inputCombo());
    panel->refreshMidiDevices (false); // the settings panel being shown
    runMessages();

    EXPECT_EQ (devices.calls.size(), 1);
    EXPECT_EQ (outputsReported.size(), 1);
    EXPECT_EQ (outputCombo().getText(), "IAC Driver Bus 1");
}

TEST_F (SetupPanelTest, APressAnywhereOnABoxListsTheDevicesPresentNow)
{
    makePanel();
    auto* textPart = inputCombo().getChildComponent (0); // the box's label, which takes presses itself
    // Confirms that the box's first child is its label, so the press below reaches a grandchild of
    // the panel.
    ASSERT_NE (dynamic_cast<juce::Label*> (textPart), nullptr);

    pressOn (*panel); // a press on the panel itself reads nothing
    EXPECT_EQ (panel->getStatusText(), iacHint);

    int devicesPlugged = 0;

    // Each press follows a newly plugged device, so the lists must be read anew each time.
    for (auto* pressed : { (juce::Component*) &inputCombo(), textPart, (juce::Component*) &outputCombo() })
    {
        const auto name = "Device " + juce::String (++devicesPlugged);
        devices.setInputs ({ name });
        devices.setOutputs ({ name });

        pressOn (*pressed);

        EXPECT_EQ (itemTexts (inputCombo()), (juce::StringArray { "Select MIDI Input...", name }));
        EXPECT_EQ (itemTexts (outputCombo()), (juce::StringArray { "Select MIDI Output...", name }));
        EXPECT_EQ (panel->getStatusText(), refreshed);
    }
}

TEST_F (SetupPanelTest, PanicAsksTheOwnerToEndEveryNoteAndSaysSo)
{
    devices.setInputs ({ "A" });
    makePanel();
    chooseItem (inputCombo(), "A");
    // Copied so the test can show Panic makes no device call.
    const auto callsBefore = devices.calls;

    click ("Panic");

    EXPECT_EQ (panics, 1);
    EXPECT_EQ (panel->getStatusText(), "Panic button pressed.");
    EXPECT_EQ (devices.calls, callsBefore);
    EXPECT_EQ (inputCombo().getText(), "A");
}

TEST_F (SetupPanelTest, TheEmbeddedChannelSelectorReportsThroughThePanel)
{
    makePanel();
    auto& selector = panel->getChannelSelector();
    EXPECT_EQ (selector.getParentComponent(), panel.get());

    clickButton (*findTextButton (selector, "None"));
    clickButton (*findTextButton (selector, "3"));
    clickButton (*findTextButton (selector, "All"));

    // None gives 0, channel 3 sets bit 2 for 4, and All gives 0xffff.
    EXPECT_EQ (masksReported, (std::vector<juce::uint16> { 0, 4, 0xffff }));
}

TEST_F (SetupPanelTest, LaysOutItsRowsInsideTheSettingsPanelsSlot)
{
    makePanel(); // 352 x 263: its place in the standalone editor's settings panel

    auto* inputLabel = findChild<juce::Label> (*panel, [] (juce::Label& l) { return l.getText() == "MIDI Input"; });
    auto* outputLabel = findChild<juce::Label> (*panel, [] (juce::Label& l) { return l.getText() == "MIDI Output"; });
    ASSERT_NE (inputLabel, nullptr);
    ASSERT_NE (outputLabel, nullptr);

    // Rows are 34 px apart. The boxes end at 104 + 236 = 340, 12 px from the right edge.
    EXPECT_EQ (inputLabel->getBounds(), juce::Rectangle<int> (10, 10, 92, 28));
    EXPECT_EQ (inputCombo().getBounds(), juce::Rectangle<int> (104, 10, 236, 28));
    EXPECT_EQ (outputLabel->getBounds(), juce::Rectangle<int> (10, 44, 92, 28));
    EXPECT_EQ (outputCombo().getBounds(), juce::Rectangle<int> (104, 44, 236, 28));
    EXPECT_EQ (findTextButton (*panel, "Refresh")->getBounds(), juce::Rectangle<int> (12, 80, 72, 22));
    EXPECT_EQ (findTextButton (*panel, "Panic")->getBounds(), juce::Rectangle<int> (88, 80, 66, 22));
    EXPECT_EQ (panel->getChannelSelector().getBounds(), juce::Rectangle<int> (10, 142, 332, 100));
}

//==============================================================================
namespace
{
struct IacCase
{
    const char* name;
    // Device infos set directly, so a case can carry an identifier not built from its name.
    juce::Array<juce::MidiDeviceInfo> outputs;
    const char* chosenIdentifier; // empty: none is chosen
};

void PrintTo (const IacCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutomaticOutputChoice : public SetupPanelTest, public ::testing::WithParamInterface<IacCase>
{
};
} // namespace

TEST_P (AutomaticOutputChoice, TakesOnlyADeviceNamedWithTheWordIac)
{
    const auto& c = GetParam();
    // Assigned directly rather than through setOutputs, keeping each case's identifiers as given.
    devices.outputs = c.outputs;
    makePanel();
    devices.calls.clear();

    click ("Refresh"); // nothing chosen yet, so the refresh looks for an IAC device

    const juce::String expected (c.chosenIdentifier);

    // An empty identifier means no output may be chosen: no call, no report, and the placeholder
    // still shown.
    if (expected.isEmpty())
    {
        EXPECT_TRUE (devices.calls.isEmpty());
        EXPECT_TRUE (outputsReported.isEmpty());
        EXPECT_EQ (outputCombo().getText(), "Select MIDI Output...");
    }
    else
    {
        EXPECT_EQ (devices.calls, juce::StringArray { "default " + expected });
        EXPECT_EQ (outputsReported, juce::StringArray { expected });
    }
}

// The cases show that list order decides among matches, so Bus 2 listed first wins. "IAC" must
// stand as its own word, in any case, with a hyphen counting as a boundary. It may appear in the
// identifier alone. Letters inside a longer word, as in "Maniac" or "iacbox", do not count.
INSTANTIATE_TEST_SUITE_P (
    SetupPanel, AutomaticOutputChoice,
    ::testing::Values (
        IacCase { "IacDriverBus",
                  { TestDeviceAccess::device ("USB Synth"), TestDeviceAccess::device ("IAC Driver Bus 1") },
                  "id:IAC Driver Bus 1" },
        IacCase { "TheFirstOfSeveral",
                  { TestDeviceAccess::device ("Maniac Synth"), TestDeviceAccess::device ("IAC Driver Bus 2"),
                    TestDeviceAccess::device ("IAC Driver Bus 1") },
                  "id:IAC Driver Bus 2" },
        IacCase { "HyphenatedName", { TestDeviceAccess::device ("IAC-Treiber Bus 1") }, "id:IAC-Treiber Bus 1" },
        IacCase { "WordInAnyCase", { TestDeviceAccess::device ("Loopback iac bus") }, "id:Loopback iac bus" },
        IacCase { "WordInTheIdentifierOnly", { juce::MidiDeviceInfo ("Bus 1", "apple.IAC.1") }, "apple.IAC.1" },
        IacCase { "ManiacSynthIsNot", { TestDeviceAccess::device ("Maniac Synth") }, "" },
        IacCase { "IacboxIsNot", { TestDeviceAccess::device ("iacbox") }, "" },
        IacCase { "LettersInsideAnIdentifierAreNot", { juce::MidiDeviceInfo ("Drum Machine", "usb-maniac-7") }, "" },
        IacCase { "NoOutputs", {}, "" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
namespace
{
struct AudioSetupCase
{
    const char* name;
    // Output channel bits that are on before construction.
    std::vector<int> channelsOn;
    const char* error;
    // Whether construction is expected to apply an audio setup.
    bool setupApplied;
};

void PrintTo (const AudioSetupCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioSetupAtConstruction : public SetupPanelTest, public ::testing::WithParamInterface<AudioSetupCase>
{
};
} // namespace

TEST_P (AudioSetupAtConstruction, OpensTheFirstTwoOutputChannelsOnlyWhenOneIsOff)
{
    const auto& c = GetParam();

    for (auto channel : c.channelsOn)
        devices.audioSetup.outputChannels.setBit (channel);

    devices.audioSetupError = c.error;
    devices.setInputs ({ "A" });

    makePanel();

    // Setup is applied only when channel 0 or 1 is off.
    EXPECT_EQ (devices.calls, c.setupApplied ? juce::StringArray { "audio setup" } : juce::StringArray());

    if (juce::String (c.error).isEmpty())
    {
        // After a successful setup, the first two output channels are on.
        EXPECT_TRUE (devices.audioSetup.outputChannels[0] && devices.audioSetup.outputChannels[1]);

        for (auto channel : c.channelsOn) // channels that were on stay on
            EXPECT_TRUE (devices.audioSetup.outputChannels[channel]) << channel;

        EXPECT_EQ (panel->getStatusText(), iacHint);
    }

    // A failed set-up leaves the panel usable.
    ASSERT_TRUE (chooseItem (inputCombo(), "A"));
    EXPECT_EQ (devices.enabledInputs, juce::StringArray { "id:A" });
}

INSTANTIATE_TEST_SUITE_P (
    SetupPanel, AudioSetupAtConstruction,
    ::testing::Values (AudioSetupCase { "BothAlreadyOnIsLeftAlone", { 0, 1 }, "", false },
                       AudioSetupCase { "NoneOnOpensBoth", {}, "", true },
                       AudioSetupCase { "OnlyTheFirstOnOpensTheSecondAndKeepsOthers", { 0, 3 }, "", true },
                       AudioSetupCase { "AFailingSetupKeepsThePanelUsable", {}, "No such device: Speakers", true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (SetupPanelWithTheEngine, AStoredMaskOfZeroShowsNoChannelWhileTheEngineUsesAllSixteen)
{
    ScopedTestHome home;
    EngineHarness engine;
    auto& processor = engine.processor;
    auto& settings = processor.getSettingsFile();
    TestDeviceAccess devices;

    // The user chooses no channel; the owner passes the mask on as the editor does.
    {
        // The panel lives only in this block, so it is gone before the stored value is read.
        StandaloneSetupComponent panel (devices);
        panel.onChannelMaskChanged = [&] (juce::uint16 mask)
        {
            processor.setAllowedChannelMask (mask);
            SettingsFile::setValueAndSave (settings, SettingsFile::allowedMidiChannelMaskKey, (int) mask);
        };

        clickButton (*findTextButton (panel.getChannelSelector(), "None"));
    }

    // A new panel shows the stored mask as it is; the engine takes 0 as every channel.
    const auto stored = settings.getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0xffff);
    ASSERT_EQ (stored, 0);
    EXPECT_TRUE (SettingsFile::getFile().loadFileAsString().contains ("allowedMidiChannelMask"));

    StandaloneSetupComponent panel (devices);
    panel.getChannelSelector().setChannelMask ((juce::uint16) stored);
    // The engine gets the stored 0, as it would on loading.
    processor.setAllowedChannelMask ((uint16_t) stored);

    EXPECT_EQ (panel.getChannelSelector().channelMask(), 0);

    // The panel shows 0 as it is: no channel lit.
    for (int channel = 1; channel <= 16; ++channel)
        EXPECT_FALSE (findTextButton (panel.getChannelSelector(), juce::String (channel))->getToggleState());

    std::vector<MidiEvent> input;

    // Sixteen note-ons of distinct pitches, 40 to 70 in steps of 2.
    for (int i = 0; i < 16; ++i)
        input.push_back (MidiEvent::noteOn (1, 40 + 2 * i, 100, i));

    std::set<int> channelsUsed;

    for (const auto& e : engine.run (input))
        if (e.isNoteOn())
            channelsUsed.insert (e.channel());

    // All 16 output channels are used, so mask 0 placed no limit on the engine.
    EXPECT_EQ (channelsUsed.size(), 16u);
}

TEST (SetupPanelWithTheEngine, PanicEndsASoundingNoteInTheNextBlock)
{
    ScopedTestHome home;
    EngineHarness engine;
    engine.freezeWorld();
    TestDeviceAccess devices;
    StandaloneSetupComponent panel (devices);
    panel.onPanic = [&engine] { engine.processor.requestAllNotesOff(); };

    engine.run ({ MidiEvent::noteOn (1, 60, 100, 0) }); // a held key: its note sounds until released
    // While the key is held, an empty block produces nothing.
    ASSERT_TRUE (engine.run().empty());

    clickButton (*findTextButton (panel, "Panic"));

    // The next block after Panic carries the held note's note-off.
    EXPECT_EQ (engine.run(), std::vector<MidiEvent> { MidiEvent::noteOff (1, 60, 0) });
    EXPECT_EQ (panel.getStatusText(), "Panic button pressed.");
}

//==============================================================================
TEST (SetupPanelWithRealDevices, RunsAgainstTheFrameworksDeviceManager)
{
    juce::AudioDeviceManager deviceManager;
    deviceManager.initialiseWithDefaultDevices (0, 2); // as the standalone player does; may find no sound card

    // Wraps the real device manager in the interface the panel uses.
    AudioDeviceManagerAccess access (deviceManager);
    const auto inputs = access.getMidiInputs();
    const auto outputs = access.getMidiOutputs();

    StandaloneSetupComponent panel (access);
    juce::StringArray reported;
    panel.onMidiOutputChanged = [&reported] (const juce::String& id) { reported.add (id); };
    panel.setSize (352, 263);

    panel.refreshMidiDevices (true);
    runMessages();

    EXPECT_EQ (panel.getStatusText(), refreshed);
    // The extra item is the placeholder.
    EXPECT_EQ (findComboWithItem (panel, "Select MIDI Input...")->getNumItems(), inputs.size() + 1);
    EXPECT_EQ (findComboWithItem (panel, "Select MIDI Output...")->getNumItems(), outputs.size() + 1);

    // Devices that are not there are refused quietly.
    access.setMidiInputEnabled ("no such input", true);
    access.setDefaultMidiOutput ("no such output");
    EXPECT_FALSE (deviceManager.isMidiInputDeviceEnabled ("no such input"));
    EXPECT_TRUE (deviceManager.getDefaultMidiOutputIdentifier().isEmpty());

    const auto setup = access.getAudioSetup();
    EXPECT_EQ (setup.outputDeviceName, deviceManager.getAudioDeviceSetup().outputDeviceName);

    // Either branch may run, depending on whether a sound card opened.
    if (deviceManager.getCurrentAudioDevice() == nullptr)
    {
        EXPECT_EQ (access.setAudioSetup (setup), ""); // no device: nothing to open, nothing to fail
        EXPECT_FALSE (access.isAudioOutputOpen());
    }
    else
    {
        const auto channels = deviceManager.getCurrentAudioDevice()->getActiveOutputChannels();
        // isAudioOutputOpen must agree with whether the first two output channels are both active.
        EXPECT_EQ (access.isAudioOutputOpen(), channels[0] && channels[1]);
    }

    // The device counts are printed so the log shows what this machine offered.
    std::cout << "MIDI inputs " << inputs.size() << ", outputs " << outputs.size() << ", audio device "
              << (deviceManager.getCurrentAudioDevice() != nullptr ? "open" : "none") << "\n";
}
