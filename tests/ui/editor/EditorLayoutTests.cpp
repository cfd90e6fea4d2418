/*
 * Checks where the plugin editor places each child on its fixed 800 by 600 layout, the state a
 * fresh editor opens in, and how the header buttons and the channel selector behave. Each child is
 * found by what it shows, by its button name or by its type and place among the editor's direct
 * children, and then compared with exact bounds. A second fixture builds the processor as a
 * standalone app with test MIDI and audio devices. Those tests check the taller settings panel,
 * how devices and channel masks are saved to the settings file, and the status line of the setup
 * panel.
 */
#include "engine/SettingsFile.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/editor/EditorFixture.h"
#include "ui/settings/TestDeviceAccess.h"

#include <functional>
#include <ostream>

namespace
{
/** A child of the editor picked out by what it shows or by its type and place in the editor. */
using ChildFinder = std::function<juce::Component*(LumovanceAudioProcessorEditor&)>;

// Widened to Component* so it fits a ChildFinder.
juce::Component* textButton (LumovanceAudioProcessorEditor& editor, const juce::String& text)
{
    return findTextButton (editor, text);
}

juce::Component* labelWithText (LumovanceAudioProcessorEditor& editor, const juce::String& text)
{
    // Matches the label's full text exactly.
    return findChild<juce::Label> (editor, [&text] (juce::Label& l) { return l.getText() == text; });
}

/** The n-th direct child of a type, in the order the editor added them. */
template <typename Type>
juce::Component* nthChild (LumovanceAudioProcessorEditor& editor, int n)
{
    // Only direct children are searched, in the order the editor added them. A child counts only
    // if it is of the given type.
    for (auto* child : editor.getChildren())
        if (dynamic_cast<Type*> (child) != nullptr && n-- == 0)
            return child;

    // Fewer than n + 1 children of the type.
    return nullptr;
}

// One expected placement: a test name, how to find the child, and its exact bounds in editor
// coordinates.
struct LayoutCase
{
    const char* name;
    ChildFinder find;
    juce::Rectangle<int> bounds;
};

void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorLayoutTest : public EditorTest, public ::testing::WithParamInterface<LayoutCase>
{
};
} // namespace

TEST_P (EditorLayoutTest, PlacesEachChildWhereTheLayoutSays)
{
    const auto& c = GetParam();
    // The finder runs against the fixture's editor, so every case sees a fresh editor at its
    // default size.
    auto* child = c.find (*editor);

    ASSERT_NE (child, nullptr);
    // Position and size must both match exactly, with no tolerance.
    EXPECT_EQ (child->getBounds(), c.bounds);
}

// The slider indices follow the creation order gravity, bounce, decay, velocity, time. Each label
// ends where its knob starts (for example SUSTAIN at y 30, height 16, with its knob at y 46),
// which is the rule knobUnderLabel depends on.
INSTANTIATE_TEST_SUITE_P (
    At800By600, EditorLayoutTest,
    ::testing::Values (
        LayoutCase { "SetupButton", [] (auto& e) { return findButtonNamed (e, "Setup"); }, { 3, 2, 26, 26 } },
        LayoutCase { "HelpButton", [] (auto& e) { return findButtonNamed (e, "Tool Tips"); }, { 39, 2, 26, 26 } },
        LayoutCase { "ColoursButton", [] (auto& e) { return findButtonNamed (e, "Colours"); }, { 75, 2, 26, 26 } },
        LayoutCase { "MonoButton", [] (auto& e) { return findButtonNamed (e, "Mono"); }, { 109, 4, 46, 22 } },
        LayoutCase { "UpdateButton", [] (auto& e) { return findButtonNamed (e, "Update"); }, { 163, 2, 26, 26 } },
        LayoutCase {
            "VersionLabel", [] (auto& e) { return labelWithText (e, "Rebounda v1.0.0"); }, { 206, 0, 311, 30 } },
        LayoutCase { "PresetNameButton", [] (auto& e) { return textButton (e, "Default"); }, { 616, 2, 146, 26 } },
        LayoutCase { "SaveButton", [] (auto& e) { return findButtonNamed (e, "Save"); }, { 771, 2, 26, 26 } },
        LayoutCase {
            "SettingsPanel", [] (auto& e) { return nthChild<SettingsComponent> (e, 0); }, { 20, 42, 380, 300 } },
        LayoutCase {
            "PresetBrowser", [] (auto& e) { return nthChild<PresetBrowserComponent> (e, 0); }, { 40, 70, 720, 450 } },
        LayoutCase {
            "PatternBrowser", [] (auto& e) { return nthChild<PatternBrowserComponent> (e, 0); }, { 40, 50, 720, 500 } },
        LayoutCase { "BounceLabel", [] (auto& e) { return labelWithText (e, "BOUNCE"); }, { 41, 30, 70, 16 } },
        LayoutCase { "BounceKnob", [] (auto& e) { return nthChild<juce::Slider> (e, 1); }, { 41, 46, 70, 54 } },
        LayoutCase { "SustainLabel", [] (auto& e) { return labelWithText (e, "SUSTAIN"); }, { 194, 30, 70, 16 } },
        LayoutCase { "DecayKnob", [] (auto& e) { return nthChild<juce::Slider> (e, 2); }, { 194, 46, 70, 54 } },
        LayoutCase { "ImpulseLabel", [] (auto& e) { return labelWithText (e, "IMPULSE"); }, { 347, 30, 70, 16 } },
        LayoutCase { "VelocityKnob", [] (auto& e) { return nthChild<juce::Slider> (e, 3); }, { 347, 46, 70, 54 } },
        LayoutCase { "GravityLabel", [] (auto& e) { return labelWithText (e, "GRAVITY"); }, { 117, 100, 70, 16 } },
        LayoutCase { "GravityKnob", [] (auto& e) { return nthChild<juce::Slider> (e, 0); }, { 117, 116, 70, 54 } },
        LayoutCase { "TimeLabel", [] (auto& e) { return labelWithText (e, "TIME"); }, { 270, 100, 70, 16 } },
        LayoutCase { "TimeKnob", [] (auto& e) { return nthChild<juce::Slider> (e, 4); }, { 270, 116, 70, 54 } },
        LayoutCase { "HoldButton", [] (auto& e) { return textButton (e, "HOLD"); }, { 204, 100, 50, 20 } },
        LayoutCase { "DynamicButton", [] (auto& e) { return textButton (e, "FIXED"); }, { 357, 100, 50, 20 } },
        LayoutCase {
            "Keyboard", [] (auto& e) { return nthChild<NoteSetKeyboardComponent> (e, 0); }, { 504, 42, 252, 92 } },
        LayoutCase { "SequenceLabel", [] (auto& e) { return labelWithText (e, "SEQUENCE"); }, { 501, 142, 79, 14 } },
        LayoutCase { "ArpCombo", [] (auto& e) { return nthChild<juce::ComboBox> (e, 0); }, { 503, 156, 75, 22 } },
        LayoutCase { "PatternsLabel", [] (auto& e) { return labelWithText (e, "PATTERNS"); }, { 588, 142, 79, 14 } },
        LayoutCase { "PatternsButton", [] (auto& e) { return findButtonNamed (e, "Patterns"); }, { 590, 156, 75, 22 } },
        LayoutCase { "WallsLabel", [] (auto& e) { return labelWithText (e, "WALLS"); }, { 675, 142, 79, 14 } },
        LayoutCase { "WallsButton", [] (auto& e) { return findButtonNamed (e, "Panic"); }, { 677, 156, 75, 22 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorTest, OpensAt800By600OnAFreshProcessorWithEveryPanelClosed)
{
    // A fresh processor opens the editor at its full 800 by 600 size.
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);

    ASSERT_NE (textButton (*editor, "Default"), nullptr);
    // The Patterns button shows the name of the current pattern rather than its own name.
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (findButtonNamed (*editor, "Patterns"))->getButtonText(),
               "Major Triad Oct");

    auto* mono = dynamic_cast<juce::Button*> (findButtonNamed (*editor, "Mono"));
    // Mono is off, so the button reads POLY and is not toggled.
    EXPECT_EQ (mono->getButtonText(), "POLY");
    EXPECT_FALSE (mono->getToggleState());
    EXPECT_EQ (dynamic_cast<juce::Button*> (findButtonNamed (*editor, "Panic"))->getButtonText(), "VISIBLE");
    EXPECT_NE (textButton (*editor, "FIXED"), nullptr);
    EXPECT_NE (textButton (*editor, "HOLD"), nullptr);
    EXPECT_NE (labelWithText (*editor, "Rebounda v1.0.0"), nullptr);

    auto* arp = dynamic_cast<juce::ComboBox*> (nthChild<juce::ComboBox> (*editor, 0));
    // The box shows the item whose index equals arp_type.
    EXPECT_EQ (arp->getText(), "UP"); // arp_type 1 in the Default preset
    // Nine items, the highest index being 8, which shows RND in the controls tests.
    EXPECT_EQ (arp->getNumItems(), 9);

    // Hidden: the Update button until an update is found, the collision toggle always, the panels.
    EXPECT_FALSE (findButtonNamed (*editor, "Update")->isVisible());
    EXPECT_FALSE (findButtonNamed (*editor, "Collide")->isVisible());
    EXPECT_FALSE (nthChild<SettingsComponent> (*editor, 0)->isVisible());
    EXPECT_FALSE (nthChild<PresetBrowserComponent> (*editor, 0)->isVisible());
    EXPECT_FALSE (nthChild<PatternBrowserComponent> (*editor, 0)->isVisible());

    // Saves an image of the default editor for a visual check.
    writeComponentPng (*editor, "Editor-default.png");
}

TEST_F (EditorTest, TheHeaderButtonsOpenAndCloseTheirPanels)
{
    // Both panels exist from construction; the buttons only show and hide them.
    auto* settings = nthChild<SettingsComponent> (*editor, 0);
    auto* presets = nthChild<PresetBrowserComponent> (*editor, 0);

    clickButton (*findButtonNamed (*editor, "Setup"));
    EXPECT_TRUE (settings->isVisible());
    clickButton (*findTextButton (*editor, "Default"));
    EXPECT_TRUE (presets->isVisible());
    // Opening the preset browser does not close the settings panel.
    EXPECT_TRUE (settings->isVisible()); // the panels are independent

    // A second click on the same button hides its panel again.
    clickButton (*findButtonNamed (*editor, "Setup"));
    EXPECT_FALSE (settings->isVisible());
    clickButton (*findTextButton (*editor, "Default"));
    EXPECT_FALSE (presets->isVisible());
}

TEST_F (EditorTest, ThePluginBuildHostsTheChannelSelectorAndKeepsTheMaskInTheProcessorOnly)
{
    auto* settings = nthChild<SettingsComponent> (*editor, 0);
    auto* selector = findChild<MidiChannelSelectorComponent> (*settings);
    ASSERT_NE (selector, nullptr);

    // "None" clears the selector, which the processor reads as every channel.
    clickButton (*findTextButton (*selector, "None"));
    EXPECT_EQ (engine.processor.getAllowedChannelMask(), 0xFFFF); // 0 means every channel
    clickButton (*findTextButton (*selector, "3"));
    // Channel 3 maps to bit 2, giving 0x0004.
    EXPECT_EQ (engine.processor.getAllowedChannelMask(), 0x0004);

    // Passes when the settings file is missing or has no mask key, so the plugin build keeps the
    // mask only in the processor.
    EXPECT_FALSE (SettingsFile::getFile().existsAsFile() &&
                  SettingsFile::getFile().loadFileAsString().contains (SettingsFile::allowedMidiChannelMaskKey));
}

//==============================================================================
/** The editor as the standalone app makes it: a standalone processor and the app's devices. */
class StandaloneEditorTest : public ::testing::Test
{
protected:
    // The wrapper type is set only around this construction so the processor is made as a
    // standalone one.
    StandaloneEditorTest()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<LumovanceAudioProcessor>();
        // Reset so that processors created later are not made as standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    // The editor is declared after the processor, so it is destroyed first; the processor is told
    // just before that.
    ~StandaloneEditorTest() override
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
    }

    /** The devices can be set up before the editor sees them. */
    void openEditor (const std::function<void (TestDeviceAccess&)>& prepare = {})
    {
        // The editor's environment takes ownership below; the test keeps a raw pointer so it can
        // drive the devices later.
        auto access = std::make_unique<TestDeviceAccess>();
        devices = access.get();
        // One MIDI input and one MIDI output are present before the optional hook changes them.
        devices->setInputs ({ "Keys" });
        devices->setOutputs ({ "Synth" });

        // Runs before the editor is made, so the editor sees the devices as already prepared.
        if (prepare)
            prepare (*devices);

        auto environment = testEnvironment();
        environment.standaloneDevices = std::move (access);
        editor = std::make_unique<LumovanceAudioProcessorEditor> (*processor, std::move (environment));
    }

    ScopedTestHome home;
    std::unique_ptr<LumovanceAudioProcessor> processor;
    TestDeviceAccess* devices = nullptr;
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;
};

TEST_F (StandaloneEditorTest, HostsTheSetUpPanelInATallerSettingsPanel)
{
    openEditor();

    auto* settings = nthChild<SettingsComponent> (*editor, 0);
    // Same position as in the plugin build, but 430 pixels tall instead of 300.
    EXPECT_EQ (settings->getBounds(), juce::Rectangle<int> (20, 42, 380, 430));
    EXPECT_NE (findChild<StandaloneSetupComponent> (*settings), nullptr);
    // The standalone build has no separate channel selector in the settings panel.
    EXPECT_EQ (findChild<MidiChannelSelectorComponent> (*settings), nullptr);

    clickButton (*findButtonNamed (*editor, "Setup"));
    // Lets posted updates arrive before the image is saved.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    writeComponentPng (*editor, "Editor-standalone-settings.png");
}

TEST_F (StandaloneEditorTest, AStoredMaskOfZeroLightsNoChannelWhileTheEngineUsesAllSixteen)
{
    // Written before the editor opens, so it is the stored value the editor reads.
    SettingsFile::setValueAndSave (processor->getSettingsFile(), SettingsFile::allowedMidiChannelMaskKey, 0);
    openEditor();

    auto* setup = findChild<StandaloneSetupComponent> (*nthChild<SettingsComponent> (*editor, 0));
    ASSERT_NE (setup, nullptr);
    // The selector shows the stored 0 as no channel lit, while the processor treats 0 as all
    // sixteen.
    EXPECT_EQ (setup->getChannelSelector().channelMask(), 0);
    EXPECT_EQ (processor->getAllowedChannelMask(), 0xFFFF);
}

TEST_F (StandaloneEditorTest, ChosenDevicesAndChannelsAreStoredInTheSettingsFile)
{
    openEditor();
    auto* setup = findChild<StandaloneSetupComponent> (*nthChild<SettingsComponent> (*editor, 0));
    ASSERT_NE (setup, nullptr);

    // Selecting the input and calling its change handler directly makes the same call the panel's
    // own control would.
    setup->selectMidiInput (TestDeviceAccess::device ("Keys").identifier);
    setup->onMidiInputChanged (TestDeviceAccess::device ("Keys").identifier);
    // Channels 1 and 3 (bits 0 and 2).
    setup->onChannelMaskChanged (0x0005);

    auto& settings = processor->getSettingsFile();
    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::standaloneMidiInputKey, {}),
               TestDeviceAccess::device ("Keys").identifier);
    // The mask is stored in decimal, so 0x0005 is saved as "5".
    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::allowedMidiChannelMaskKey, {}), "5");
    EXPECT_EQ (processor->getAllowedChannelMask(), 0x0005);
}

TEST_F (StandaloneEditorTest, AnAudioSetupErrorStaysInTheStatusLineUntilTheOutputIsOpen)
{
    // The device's own error text with a fixed prefix added by the setup panel.
    const juce::String error ("Audio setup error: Can't open the audio device!");

    // The stored devices are applied as the editor opens, each with a message of its own.
    SettingsFile::setValueAndSave (processor->getSettingsFile(), SettingsFile::standaloneMidiInputKey,
                                   TestDeviceAccess::device ("Keys").identifier);
    // Both stored devices are applied while the editor opens.
    SettingsFile::setValueAndSave (processor->getSettingsFile(), SettingsFile::standaloneMidiOutputKey,
                                   TestDeviceAccess::device ("Synth").identifier);
    // Every audio setup attempt fails with this text until it is cleared.
    openEditor ([] (TestDeviceAccess& d) { d.audioSetupError = "Can't open the audio device!"; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto* settings = nthChild<SettingsComponent> (*editor, 0);
    auto* setup = findChild<StandaloneSetupComponent> (*settings);
    ASSERT_NE (setup, nullptr);
    // The stored output was applied, yet the audio error must still be shown.
    ASSERT_EQ (devices->defaultOutput, TestDeviceAccess::device ("Synth").identifier);
    EXPECT_EQ (setup->getStatusText(), error);

    clickButton (*findButtonNamed (*editor, "Setup"));
    // A refresh while the error holds must not replace the error message.
    clickButton (*findTextButton (*setup, "Refresh"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (setup->getStatusText(), error);
    writeComponentPng (*editor, "Editor-standalone-audio-error.png");

    // The user opens the output in the app's own audio settings: the next message is shown again.
    devices->audioSetupError = {};
    // Switches output channels 0 and 1 on, as if the output had been opened.
    devices->audioSetup.outputChannels.setRange (0, 2, true);
    clickButton (*findTextButton (*setup, "Refresh"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // With the output open, the refresh shows its own message or the one from setting the MIDI
    // output again.
    EXPECT_NE (setup->getStatusText(), error);
    EXPECT_TRUE (setup->getStatusText() == "MIDI devices refreshed." ||
                 setup->getStatusText().startsWith ("Set MIDI output: "))
        << setup->getStatusText();
}
