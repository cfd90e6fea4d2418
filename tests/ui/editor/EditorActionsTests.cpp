/*
 * Drives the plug-in editor through its real dialogs as a user would: clicking header buttons,
 * typing into alert windows and pressing their buttons. It then checks the preset files on disk,
 * the processor's state and the editor's controls. EditorDialogTest skips itself when there is no
 * display and dismisses any leftover modal after each test. Its helpers pump the message loop
 * until a dialog appears or goes, because alerts open and close asynchronously. Tests cover
 * presets, tiles whose file names end in .xml, the accent colour, patterns, full-disk failures and
 * dialogs outliving the editor.
 */
#include "engine/SettingsFile.h"
#include "support/DisplayForTests.h"
#include "support/ScopedFullDisk.h"
#include "support/StringArrayPrinter.h"
#include "ui/ChildControls.h"
#include "ui/ComboBoxControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/DoubleClick.h"
#include "ui/SyntheticMouse.h"
#include "ui/editor/EditorFixture.h"
#include "ui/style/PalettePopupComponent.h"

namespace
{
using E = MidiEvent;

/** The editor's dialogs are real windows: these tests run under a display (xvfb-run). */
class EditorDialogTest : public EditorTest
{
protected:
    // When skipped here, the editor is never touched; subclasses check IsSkipped before doing any
    // setup of their own.
    void SetUp() override
    {
        if (! DisplayForTests::displayAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    // Closes any dialog a test left open, so the next test starts with no modal component.
    void TearDown() override { DisplayForTests::dismissAllModals(); }

    juce::File presetFile (const juce::String& fileName) const
    {
        return LumovanceAudioProcessor::getPresetFolder().getChildFile (fileName);
    }

    juce::TextButton& presetNameButton()
    {
        // The header's preset-name button is found by its exact bounds, so any change to the
        // header layout makes this lookup fail.
        return *findChild<juce::TextButton> (*editor, [this] (juce::TextButton& b)
                                             { return b.getBounds() == juce::Rectangle<int> (616, 2, 146, 26); });
    }

    PresetBrowserComponent& presetBrowser() { return *findChild<PresetBrowserComponent> (*editor); }
    PatternBrowserComponent& patternBrowser() { return *findChild<PatternBrowserComponent> (*editor); }

    /** The dialog on top, once one is open. */
    juce::AlertWindow* waitForAlert()
    {
        // Pumps messages until an alert window is the top modal; returns null if none appears
        // within pumpUntil's wait.
        DisplayForTests::pumpUntil (
            [] { return dynamic_cast<juce::AlertWindow*> (DisplayForTests::topModalComponent()) != nullptr; });
        return dynamic_cast<juce::AlertWindow*> (DisplayForTests::topModalComponent());
    }

    /** Presses a button of the dialog on top and waits until that dialog has gone. */
    void answer (const juce::String& buttonText)
    {
        auto* dialog = DisplayForTests::topModalComponent();
        ASSERT_NE (dialog, nullptr);
        auto* button = findTextButton (*dialog, buttonText);
        ASSERT_NE (button, nullptr) << buttonText;

        // A SafePointer clears itself when the dialog is deleted, which is how the wait below
        // knows the dialog has gone.
        const juce::Component::SafePointer<juce::Component> shown (dialog);
        button->triggerClick();
        EXPECT_TRUE (DisplayForTests::pumpUntil ([&shown] { return shown == nullptr; }));
        // Extra messages let whatever the answer triggered, such as a follow-up dialog, run before
        // the test goes on.
        DisplayForTests::pumpMessages (20);
    }

    /** Types a name into the dialog's field and presses a button. */
    void enter (const juce::String& fieldName, const juce::String& text, const juce::String& buttonText)
    {
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        auto* field = dialog->getTextEditor (fieldName);
        ASSERT_NE (field, nullptr) << fieldName;
        // The text is set directly with no keystrokes; the dialog's button reads the field when it
        // is pressed.
        field->setText (text);
        answer (buttonText);
    }

    void expectAlert (const juce::String& title, const juce::String& message, const juce::StringArray& buttons)
    {
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr) << "no dialog open; expected " << title;
        EXPECT_EQ (dialog->getName(), title);
        EXPECT_EQ (DisplayForTests::alertMessage (*dialog), message);
        EXPECT_EQ (DisplayForTests::alertButtonTexts (*dialog), buttons);
    }

    void expectNoDialog()
    {
        // Gives a dialog that opens asynchronously the chance to appear before the count is taken.
        DisplayForTests::pumpMessages (50);
        EXPECT_EQ (DisplayForTests::modalComponentCount(), 0);
    }

    void savePresetAs (const juce::String& typed)
    {
        clickButton (editorButton ("Save"));
        enter ("presetNameField", typed, "Save");
    }

    /** Opens the preset browser from the header, as the user does, unless it is open already. */
    void openPresetBrowser()
    {
        if (! presetBrowser().isVisible())
            clickButton (presetNameButton());

        ASSERT_TRUE (presetBrowser().isVisible());
    }

    PresetButton* presetTile (const juce::String& name)
    {
        // Tiles are matched by their shown text, which for the file x.xml.xml is x.xml.
        for (const auto& tile : presetBrowser().getTiles())
            if (tile->getButtonText() == name)
                return tile.get();

        return nullptr;
    }

    /** Clicks a preset's tile in the open browser, then one of the browser's buttons. */
    void pressForPreset (const juce::String& tileName, const juce::String& buttonText)
    {
        openPresetBrowser();
        auto* tile = presetTile (tileName);
        ASSERT_NE (tile, nullptr) << tileName;
        // The tile click selects that preset; the browser's Load, Rename and Delete buttons act on
        // the selection, which is why their enabled state is asserted before the click.
        clickButton (*tile);
        auto* button = findTextButton (presetBrowser(), buttonText);
        ASSERT_NE (button, nullptr) << buttonText;
        ASSERT_TRUE (button->isEnabled()) << buttonText;
        clickButton (*button);
    }

    bool browserButtonEnabled (const juce::String& text)
    {
        auto* button = findTextButton (presetBrowser(), text);
        return button != nullptr && button->isEnabled();
    }
};
} // namespace

//==============================================================================
// Presets.

TEST_F (EditorDialogTest, SaveOffersTheLoadedPresetsNameAndWritesTheTrimmedNameWithoutItsEnding)
{
    clickButton (editorButton ("Save"));
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_EQ (dialog->getTextEditor ("presetNameField")->getText(), "Default");
    EXPECT_EQ (DisplayForTests::alertButtonTexts (*dialog), (juce::StringArray { "Save", "Cancel" }));

    // The spaces are trimmed and the .XML ending is dropped regardless of case before .xml is
    // added, so the file is My Preset.xml and not My Preset.XML.xml.
    dialog->getTextEditor ("presetNameField")->setText (" My Preset.XML ");
    answer ("Save");

    EXPECT_TRUE (presetFile ("My Preset.xml").existsAsFile());
    EXPECT_FALSE (presetFile ("My Preset.XML.xml").exists());
    // The header takes the name just saved, even though the processor's loaded preset is
    // unchanged.
    EXPECT_EQ (presetNameButton().getButtonText(), "My Preset");
    EXPECT_EQ (engine.processor.getCurrentPresetName(), "Default"); // a save does not load
    expectNoDialog();
}

TEST_F (EditorDialogTest, SavingUnderAnExistingNameAsksFirstAndOverwritesOnlyWhenTold)
{
    // The file's text is kept before gravity changes, to show that Cancel leaves it alone and
    // Overwrite replaces it.
    const auto before = presetFile ("Default.xml").loadFileAsString();
    engine.setParameter ("gravity", 20.0f);

    savePresetAs ("Default");
    expectAlert ("Overwrite Preset", "A preset named \"Default\" already exists.\n\nOverwrite it?",
                 { "Overwrite", "Cancel" });
    answer ("Cancel");
    EXPECT_EQ (presetFile ("Default.xml").loadFileAsString(), before);

    savePresetAs ("Default");
    expectAlert ("Overwrite Preset", "A preset named \"Default\" already exists.\n\nOverwrite it?",
                 { "Overwrite", "Cancel" });
    answer ("Overwrite");
    EXPECT_NE (presetFile ("Default.xml").loadFileAsString(), before);
    // Gravity is moved away from 20 before the load, so reading back 20 proves the overwritten
    // file holds the new value.
    engine.setParameter ("gravity", 9.8f);
    ASSERT_TRUE (engine.processor.loadPreset ("Default"));
    EXPECT_NEAR (parameterValue ("gravity"), 20.0f, 0.01f);
}

TEST_F (EditorDialogTest, ANameThatWouldLeaveThePresetFolderIsRefusedWithTheReason)
{
    const auto folder = LumovanceAudioProcessor::getPresetFolder();
    const auto outside = folder.getParentDirectory();
    // Counts everything under the preset folder's parent, recursively and including the preset
    // folder, so any file created by a refused name would change the count.
    const auto filesOutsideBefore = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // One name climbs out of the folder and one names a subfolder; both must be refused.
    for (const auto* typed : { "../x", "a/b" })
    {
        savePresetAs (typed);

        auto* warning = waitForAlert();
        ASSERT_NE (warning, nullptr) << typed;
        EXPECT_EQ (warning->getName(), "Save Preset");
        // The warning must show exactly the reason choosePresetFile gives for the same typed name.
        EXPECT_EQ (DisplayForTests::alertMessage (*warning), LumovanceAudioProcessor::choosePresetFile (typed).reason);
        EXPECT_FALSE (DisplayForTests::alertMessage (*warning).isEmpty());
        answer ("OK");
    }

    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesOutsideBefore);
    EXPECT_FALSE (outside.getChildFile ("x.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");
}

TEST_F (EditorDialogTest, ASaveThatCannotBeWrittenSaysSoAndChangesNothing)
{
    // Skipped where a full disk cannot be simulated.
    SKIP_WITHOUT_FULL_DISK();

    {
        // The disk counts as full only inside this block: the failure alert is checked while it is
        // full and answered afterwards.
        ScopedFullDisk diskFull (10);
        savePresetAs ("Full Disk");
        expectAlert ("Save Preset", "Could not save preset \"Full Disk\".", { "OK" });
    }

    answer ("OK");
    EXPECT_FALSE (presetFile ("Full Disk.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");
}

TEST_F (EditorDialogTest, AKeyboardWithNoRootChosenSavesTheLastRootInstead)
{
    auto* keyboard = findChild<NoteSetKeyboardComponent> (*editor);
    auto* rootBox = findChild<juce::ComboBox> (*keyboard);
    ASSERT_NE (rootBox, nullptr);
    // Id 0 empties the root box without notifying anyone, so the keyboard has no root selected.
    rootBox->setSelectedId (0, juce::dontSendNotification);
    ASSERT_EQ (keyboard->selectedRootIndex(), -1);

    savePresetAs ("No Root");

    const auto saved = juce::parseXML (presetFile ("No Root.xml"));
    ASSERT_NE (saved, nullptr);
    // With no root shown, the file still gets a root attribute, 0 here, rather than none.
    EXPECT_EQ (saved->getStringAttribute ("root"), "0");
}

TEST_F (EditorTest, TheHeaderNamesThePresetLoadedBeforeTheEditorOpened)
{
    // Closing first means the new editor must take the header's name and the browser's selection
    // from the processor when it is built.
    closeEditor();
    ASSERT_TRUE (engine.processor.loadPreset ("Popcorn"));
    openEditor();

    // EditorTest has no presetNameButton helper, so the same bounds lookup is repeated here.
    auto* header = findChild<juce::TextButton> (*editor, [] (juce::TextButton& b)
                                                { return b.getBounds() == juce::Rectangle<int> (616, 2, 146, 26); });
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->getButtonText(), "Popcorn");

    // The browser rings the same preset.
    auto* browser = findChild<PresetBrowserComponent> (*editor);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getSelectedPresetName(), "Popcorn");

    // Saves an image of the reopened editor.
    writeComponentPng (*editor, "Editor-reopened-after-Popcorn.png");
}

TEST_F (EditorDialogTest, AScalePickedWhileTheRootBoxIsEmptyStoresTheRootItWasBuiltOn)
{
    auto* keyboard = findChild<NoteSetKeyboardComponent> (*editor);
    ASSERT_NE (keyboard, nullptr);
    auto* rootBox = findComboWithItem (*keyboard, "C#");
    auto* scaleBox = findComboWithItem (*keyboard, "Minor");
    ASSERT_NE (rootBox, nullptr);
    ASSERT_NE (scaleBox, nullptr);

    // Picking G first sets the processor's root to 7, so a root of 0 after the scale pick shows
    // that the root was worked out again rather than kept.
    ASSERT_TRUE (chooseItem (*rootBox, "G"));
    ASSERT_EQ (engine.processor.getRootIndex(), 7);

    // Empties the root box silently, so the processor still holds root 7 while the box shows
    // nothing.
    rootBox->setSelectedId (0, juce::dontSendNotification);
    ASSERT_TRUE (chooseItem (*scaleBox, "Minor"));

    // The mask is C minor, so the root in force is C.
    EXPECT_EQ (engine.processor.getNoteMask(), 1453);
    EXPECT_EQ (engine.processor.getRootIndex(), 0);
    EXPECT_EQ (engine.processor.getScaleIndex(), 1);

    // The saved file must agree with the processor on root, scale and note mask.
    savePresetAs ("Minor Without Root");
    const auto saved = juce::parseXML (presetFile ("Minor Without Root.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("root"), "0");
    EXPECT_EQ (saved->getStringAttribute ("scale"), "1");
    EXPECT_EQ (saved->getStringAttribute ("note_mask"), "1453");
}

TEST_F (EditorDialogTest, LoadingAPresetBringsTheWholeEditorInLineWithoutTouchingTheSettingsFile)
{
    // Load closes the browser and applies the preset to every part of the editor.
    pressForPreset ("Champagne", "Load");
    EXPECT_FALSE (presetBrowser().isVisible());

    EXPECT_TRUE (engine.processor.getBallCollisions());
    EXPECT_EQ (editorButton ("Collide").getButtonText(), "ON");
    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xffe6e6fa));
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Add9");
    EXPECT_EQ (patternBrowser().getActivePatternName(), "Add9");
    EXPECT_EQ (presetNameButton().getButtonText(), "Champagne");
    // The preset's colour reaches the editor but is never stored as the user's choice; the check
    // passes when there is no settings file or the file lacks the key.
    EXPECT_FALSE (SettingsFile::getFile().existsAsFile() &&
                  SettingsFile::getFile().loadFileAsString().contains (SettingsFile::selectedUiColourKey));

    // The version label follows the preset's colour.
    auto* version = findChild<juce::Label> (*editor, [] (juce::Label& l) { return l.getText() == "Rebounda v1.0.0"; });
    // The version label is found by its text and must use the preset's colour for that text.
    EXPECT_EQ (version->findColour (juce::Label::textColourId), juce::Colour (0xffe6e6fa));
    expectNoDialog();
}

TEST_F (EditorDialogTest, RenamingAPresetMovesItsFileAndRefusesATakenName)
{
    pressForPreset ("Space", "Rename");
    expectAlert ("Rename Preset", "Enter a new name:", { "Rename", "Cancel" });
    EXPECT_EQ (waitForAlert()->getTextEditor ("name")->getText(), "Space");
    // The spaces around the new name are trimmed.
    enter ("name", "  Outer Space ", "Rename");

    EXPECT_TRUE (presetFile ("Outer Space.xml").existsAsFile());
    EXPECT_FALSE (presetFile ("Space.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "Outer Space");
    // The header and the browser's selection both follow the renamed preset.
    EXPECT_EQ (presetBrowser().getSelectedPresetName(), "Outer Space");

    pressForPreset ("Outer Space", "Rename");
    // Horror is an existing preset, so this rename is refused and Outer Space.xml stays where it
    // is.
    enter ("name", "Horror", "Rename");
    expectAlert ("Preset Exists", "A preset with that name already exists.", { "OK" });
    answer ("OK");
    EXPECT_TRUE (presetFile ("Outer Space.xml").existsAsFile());
}

TEST_F (EditorDialogTest, ARenameOrDeleteThatFailsSaysSoAndLeavesTheBrowserAsItWas)
{
    openPresetBrowser();
    // The file disappears while the browser still shows its tile, so the rename and the delete
    // below act on a tile with no file behind it.
    presetFile ("Wonder.xml").deleteFile(); // gone behind the browser's back

    pressForPreset ("Wonder", "Rename");
    enter ("name", "Marvel", "Rename");
    expectAlert ("Rename Preset", "Could not rename preset \"Wonder\" to \"Marvel\".", { "OK" });
    answer ("OK");
    // The failed rename leaves the header naming the loaded preset.
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");

    pressForPreset ("Wonder", "Delete");
    expectAlert ("Delete Preset", "Delete preset \"Wonder\"?", { "Delete", "Cancel" });
    // Confirmation is still asked for before the delete fails.
    answer ("Delete");
    expectAlert ("Delete Preset", "Could not delete preset \"Wonder\".", { "OK" });
}

TEST_F (EditorDialogTest, DeletingAPresetAsksAndRemovesItsFile)
{
    pressForPreset ("Popcorn", "Delete");
    expectAlert ("Delete Preset", "Delete preset \"Popcorn\"?", { "Delete", "Cancel" });
    answer ("Cancel");
    EXPECT_TRUE (presetFile ("Popcorn.xml").existsAsFile());

    pressForPreset ("Popcorn", "Delete");
    answer ("Delete");
    EXPECT_FALSE (presetFile ("Popcorn.xml").exists());
    // Deleting also removes the tile from the open browser.
    EXPECT_EQ (presetTile ("Popcorn"), nullptr);
    expectNoDialog();
}

//==============================================================================
// A tile acts on the file it was made from.

namespace
{
/** Two presets whose names differ only by ".xml": the file "x.xml.xml", made outside the plug-in,
    shows as the tile "x.xml"; "x.xml" is the tile "x". */
class PresetTileFileTest : public EditorDialogTest
{
protected:
    // x.xml gets Horror's text and x.xml.xml gets Champagne's. An action on the wrong file would
    // therefore show in the colour, the pattern or the other file's text.
    void SetUp() override
    {
        EditorDialogTest::SetUp();

        // If the base SetUp skipped, no file is written and no browser opened.
        if (IsSkipped())
            return;

        ASSERT_TRUE (presetFile ("x.xml").replaceWithText (presetFile ("Horror.xml").loadFileAsString()));
        ASSERT_TRUE (presetFile ("x.xml.xml").replaceWithText (presetFile ("Champagne.xml").loadFileAsString()));
        // The texts are kept so the file untouched by an action can be compared afterwards.
        horror = presetFile ("x.xml").loadFileAsString();
        champagne = presetFile ("x.xml.xml").loadFileAsString();
        openPresetBrowser();
    }

    juce::String horror, champagne;
};
} // namespace

TEST_F (PresetTileFileTest, LoadLoadsTheTilesOwnFile)
{
    // Both tiles must exist, so loading x.xml cannot pass just by picking the only match.
    ASSERT_NE (presetTile ("x"), nullptr);
    pressForPreset ("x.xml", "Load");

    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xffe6e6fa)); // Champagne's, not Horror's
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Add9");
    // The loaded preset's name is the tile's name, ending included.
    EXPECT_EQ (engine.processor.getCurrentPresetName(), "x.xml");
    EXPECT_EQ (presetNameButton().getButtonText(), "x.xml");

    // A double click on the tile loads the same file.
    ASSERT_TRUE (engine.processor.loadPreset ("Default"));
    openPresetBrowser();
    doubleClickButton (*presetTile ("x.xml"));
    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xffe6e6fa));
    EXPECT_EQ (engine.processor.getCurrentPresetName(), "x.xml");
}

TEST_F (PresetTileFileTest, DeleteDeletesTheTilesOwnFile)
{
    pressForPreset ("x.xml", "Delete");
    expectAlert ("Delete Preset", "Delete preset \"x.xml\"?", { "Delete", "Cancel" });
    answer ("Delete");

    EXPECT_FALSE (presetFile ("x.xml.xml").exists());
    // The sibling x.xml keeps its text.
    EXPECT_EQ (presetFile ("x.xml").loadFileAsString(), horror);
    EXPECT_EQ (presetTile ("x.xml"), nullptr);
    EXPECT_NE (presetTile ("x"), nullptr);
    expectNoDialog();
}

TEST_F (PresetTileFileTest, RenameMovesTheTilesOwnFile)
{
    pressForPreset ("x.xml", "Rename");
    EXPECT_EQ (waitForAlert()->getTextEditor ("name")->getText(), "x.xml");
    enter ("name", "y", "Rename");

    EXPECT_FALSE (presetFile ("x.xml.xml").exists());
    // The renamed file keeps Champagne's text, and x.xml is left alone.
    EXPECT_EQ (presetFile ("y.xml").loadFileAsString(), champagne);
    EXPECT_EQ (presetFile ("x.xml").loadFileAsString(), horror);
    EXPECT_EQ (presetNameButton().getButtonText(), "y");
    EXPECT_EQ (presetBrowser().getSelectedPresetName(), "y");
    expectNoDialog();
}

TEST_F (PresetTileFileTest, RenamingToTheNameWithXmlAddedIsNoClashWithItsOwnFile)
{
    // Popcorn.xml.xml is a different file from Popcorn.xml, so renaming Popcorn to Popcorn.xml
    // does not clash with itself.
    const auto popcorn = presetFile ("Popcorn.xml").loadFileAsString();

    pressForPreset ("Popcorn", "Rename");
    enter ("name", "Popcorn.xml", "Rename");
    expectNoDialog();

    EXPECT_FALSE (presetFile ("Popcorn.xml").exists());
    EXPECT_EQ (presetFile ("Popcorn.xml.xml").loadFileAsString(), popcorn);
    EXPECT_NE (presetTile ("Popcorn.xml"), nullptr);
    EXPECT_EQ (presetBrowser().getSelectedPresetName(), "Popcorn.xml");
    EXPECT_EQ (presetNameButton().getButtonText(), "Popcorn.xml");

    // A name that is taken by another preset is still refused.
    pressForPreset ("Popcorn.xml", "Rename");
    // x is taken by the file x.xml, so this rename is refused and both files keep their text.
    enter ("name", "x", "Rename");
    expectAlert ("Preset Exists", "A preset with that name already exists.", { "OK" });
    answer ("OK");
    EXPECT_EQ (presetFile ("x.xml").loadFileAsString(), horror);
    EXPECT_EQ (presetFile ("Popcorn.xml.xml").loadFileAsString(), popcorn);
}

//==============================================================================
// The browser never selects a preset it has no tile for.

TEST_F (EditorDialogTest, AfterTheLoadedPresetIsDeletedTheBrowserOpensWithNothingSelected)
{
    // Loading first puts Champagne in the header; deleting it then leaves the header naming a
    // preset that has no file.
    pressForPreset ("Champagne", "Load");
    pressForPreset ("Champagne", "Delete");
    answer ("Delete");
    ASSERT_FALSE (presetFile ("Champagne.xml").exists());
    // The browser is closed here and reopened below, so its tiles and selection are shown again.
    clickButton (*findTextButton (presetBrowser(), "X"));
    ASSERT_FALSE (presetBrowser().isVisible());

    // The header still names the loaded preset; the browser has no tile for it.
    EXPECT_EQ (presetNameButton().getButtonText(), "Champagne");
    openPresetBrowser();

    // Nothing is selected, so every action button is disabled.
    EXPECT_EQ (presetBrowser().getSelectedPresetName(), "");
    EXPECT_FALSE (browserButtonEnabled ("Load"));
    EXPECT_FALSE (browserButtonEnabled ("Rename"));
    EXPECT_FALSE (browserButtonEnabled ("Delete"));

    for (const auto& tile : presetBrowser().getTiles())
        EXPECT_FALSE (tile->isSelected) << tile->getButtonText();

    // A click still selects a preset that is there.
    clickButton (*presetTile ("Wonder"));
    EXPECT_TRUE (browserButtonEnabled ("Load"));
}

//==============================================================================
// Accent colour.

TEST_F (EditorDialogTest, APaletteChoiceIsStoredAtOnceAndRecoloursTheEditor)
{
    // The palette opens inside a call-out box over the editor.
    clickButton (editorButton ("Colours"));
    auto* palette = findChild<PalettePopupComponent> (*findChild<juce::CallOutBox> (*editor));
    ASSERT_NE (palette, nullptr);
    writeComponentPng (*editor, "Editor-palette-open.png");

    // A click at the centre of cell 6 picks that palette entry.
    SyntheticMouse (*palette).click (PalettePopupComponent::cellBounds (6).getCentre().toFloat()); // deepskyblue

    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xff00bfff));
    // The choice is written to the settings file at once, as eight lower-case hex digits.
    EXPECT_EQ (SettingsFile::readValue (engine.processor.getSettingsFile(), SettingsFile::selectedUiColourKey, {}),
               "ff00bfff");
    auto* version = findChild<juce::Label> (*editor, [] (juce::Label& l) { return l.getText() == "Rebounda v1.0.0"; });
    EXPECT_EQ (version->findColour (juce::Label::textColourId), juce::Colour (0xff00bfff));

    // A new editor starts from the stored choice, even after a preset brought its own colour.
    pressForPreset ("Champagne", "Load");
    // The editor is built again, so its colour must come from the settings file and not from the
    // preset loaded just before.
    closeEditor();
    openEditor();
    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xff00bfff));
}

TEST_F (EditorTest, AStoredColourThatWouldBeInvisibleIsReadAsAVisibleOne)
{
    // Text with no digit falls back to the default, six digits count as opaque, a zero alpha is
    // raised to full alpha, and an opaque value is kept.
    const struct
    {
        const char* stored;
        juce::uint32 shown;
    } cases[] = {
        { "#zz-top", 0xff20b2aa }, { "00bfff", 0xff00bfff }, { "0000bfff", 0xff00bfff }, { "ffe6e6fa", 0xffe6e6fa }
    };

    for (const auto& c : cases)
    {
        closeEditor();
        // The editor is closed while the file changes and opened again afterwards, so each case is
        // read by a new editor.
        SettingsFile::setValueAndSave (engine.processor.getSettingsFile(), SettingsFile::selectedUiColourKey, c.stored);
        openEditor();
        EXPECT_EQ (editor->getUiColour(), juce::Colour (c.shown)) << c.stored;
    }
}

namespace
{
struct PresetColourCase
{
    const char* name;
    const char* stored;
    juce::uint32 shown;
};

void PrintTo (const PresetColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetColourInEditorTest : public EditorTest, public ::testing::WithParamInterface<PresetColourCase>
{
};
} // namespace

TEST_P (PresetColourInEditorTest, NeverMakesTheAccentInvisible)
{
    const auto& c = GetParam();
    // A preset made by hand whose only attribute is the colour, so the colour is all the load can
    // bring.
    const auto file = LumovanceAudioProcessor::getPresetFolder().getChildFile ("Made Elsewhere.xml");
    ASSERT_TRUE (file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                                                     "<PARAMETERS ui_colour=\"") +
                                       c.stored + "\"/>\n"));

    // A preset with a colour of its own first, so that falling back cannot pass for keeping it.
    auto& browser = *findChild<PresetBrowserComponent> (*editor);
    // The browser's load callback is called with each file directly, skipping the tile and the
    // button.
    browser.onLoad (file.getSiblingFile ("Champagne.xml"));
    browser.onLoad (file);

    EXPECT_EQ (editor->getUiColour(), juce::Colour (c.shown));

    // The walls are drawn in the accent colour, opaque.
    const auto walls = engine.processor.getWallGeometry();
    // The point halfway between the left wall's top and bottom ends, in screen coordinates, is the
    // pixel sampled on the wall.
    const auto middle = (editor->worldToScreen (walls.leftTopX, PhysicsWorld::wallTopY) +
                         editor->worldToScreen (walls.leftBottomX, PhysicsWorld::wallBottomY)) *
                        0.5f;
    const auto image = renderComponent (*editor);
    const auto wallPixel = image.getPixelAt (juce::roundToInt (middle.x), juce::roundToInt (middle.y));
    // The last argument allows for small differences from rendering.
    EXPECT_TRUE (coloursClose (wallPixel, juce::Colour (c.shown), 2)) << wallPixel.toString();

    auto* version = findChild<juce::Label> (*editor, [] (juce::Label& l) { return l.getText() == "Rebounda v1.0.0"; });
    // Full alpha shows that the label text stays visible even when the stored colour had zero
    // alpha.
    EXPECT_EQ (version->findColour (juce::Label::textColourId).getAlpha(), 0xff);

    writeComponentPng (*editor, juce::String ("Editor-preset-colour-") + c.name + ".png");
}

// The expected colours follow the stored-text rules: six digits count as opaque, no digit falls
// back to the default, and a zero alpha becomes full alpha.
INSTANTIATE_TEST_SUITE_P (Stored, PresetColourInEditorTest,
                          ::testing::Values (PresetColourCase { "SixDigits", "20b2aa", 0xff20b2aa },
                                             PresetColourCase { "NoDigitAtAll", "x", 0xff20b2aa },
                                             PresetColourCase { "AZeroAlpha", "00ffffff", 0xffffffff },
                                             PresetColourCase { "EightDigits", "ffff69b4", 0xffff69b4 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorDialogTest, APickedColourRedrawsTheHeaderIconsAndTheKeyboard)
{
    // Teal is the value the stored-colour fallback gives, so teal left in an icon means that icon
    // was not redrawn.
    const juce::Colour hotPink (0xffff69b4);
    const juce::Colour teal (0xff20b2aa);

    clickButton (editorButton ("Colours"));
    auto* palette = findChild<PalettePopupComponent> (*findChild<juce::CallOutBox> (*editor));
    ASSERT_NE (palette, nullptr);
    // The colour in cell 13 is the one checked as hotPink below.
    SyntheticMouse (*palette).click (PalettePopupComponent::cellBounds (13).getCentre().toFloat());
    // Picking closes the palette's call-out box; the render waits until it has gone.
    ASSERT_TRUE (DisplayForTests::pumpUntil ([this] { return findChild<juce::CallOutBox> (*editor) == nullptr; }));
    ASSERT_EQ (editor->getUiColour(), hotPink);

    const auto image = renderComponent (*editor);

    // Counts the pixels in area that coloursClose, with a closeness of 8, matches to colour.
    const auto count = [&image] (juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (coloursClose (image.getPixelAt (x, y), colour, 8))
                    ++n;

        return n;
    };

    for (const auto* name : { "Setup", "Tool Tips", "Colours", "Save" })
    {
        const auto area = editorButton (name).getBounds();
        // More than 20 pixels of the new colour and none of the old in each icon shows the whole
        // icon was redrawn.
        EXPECT_GT (count (area, hotPink), 20) << name;
        EXPECT_EQ (count (area, teal), 0) << name;
    }

    // A lit white key (C, away from the black keys, its label and its marker) is the colour brightened.
    auto* keyboard = findChild<NoteSetKeyboardComponent> (*editor);
    ASSERT_NE (keyboard, nullptr);
    // The point (8, 46) from the keyboard's top-left is the spot sampled on the C key.
    const auto key = keyboard->getPosition() + juce::Point<int> (8, 46);
    EXPECT_TRUE (coloursClose (image.getPixelAt (key.x, key.y), hotPink.brighter (0.35f), 3))
        << image.getPixelAt (key.x, key.y).toString();
    // The top 26 rows of the keyboard hold the root and scale boxes.
    EXPECT_GT (count (keyboard->getBounds().removeFromTop (26), hotPink), 20) << "the root and scale boxes' text";

    writeComponentPng (*editor, "Editor-picked-hotpink.png");
}

//==============================================================================
// Patterns.

TEST_F (EditorDialogTest, NotesPlayedDuringPatternEntryBecomeTheCustomPattern)
{
    clickButton (editorButton ("Patterns"));
    ASSERT_TRUE (patternBrowser().isVisible());
    // New opens the builder, where MIDI entry can be switched on.
    clickButton (*findTextButton (patternBrowser(), "New"));

    auto* midiEntry = findChild<juce::Button> (patternBrowser().builder,
                                               [] (juce::Button& b) { return b.getName() == "MIDI Entry"; });
    ASSERT_NE (midiEntry, nullptr);
    clickButton (*midiEntry);
    ASSERT_TRUE (engine.processor.isPatternEntryActive());

    // Notes 60 and 64 become steps 0 and 4, counted from the first note; messages are pumped after
    // each so the editor catches up.
    for (const int key : { 60, 64 })
    {
        engine.run ({ E::noteOn (1, key, 100, 0) });
        DisplayForTests::pumpMessages (20);
    }

    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Custom");
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4 }));
    EXPECT_TRUE (engine.flow().getBalls().empty()); // entry notes launch nothing

    // Closing keeps the edited pattern, ends pattern entry and switches the builder's toggle off.
    clickButton (*findTextButton (patternBrowser(), "X"));
    EXPECT_FALSE (patternBrowser().isVisible());
    EXPECT_FALSE (engine.processor.isPatternEntryActive());
    EXPECT_FALSE (midiEntry->getToggleState());
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4 }));
}

TEST_F (EditorDialogTest, ClosingThePatternBrowserWithoutLoadTakesThePreviewBack)
{
    clickButton (editorButton ("Patterns"));
    // Selecting a pattern previews it in the processor at once, before any Load.
    patternBrowser().onPatternSelected ("Fifth");
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Fifth");

    clickButton (*findTextButton (patternBrowser(), "X"));
    // Closing without Load goes back to the pattern in force before, here the starting one with
    // steps 0, 4, 7, 12.
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12 }));
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Major Triad Oct");

    clickButton (editorButton ("Patterns"));
    patternBrowser().onPatternSelected ("Fifth");
    // After a Load, closing keeps the selection.
    patternBrowser().onLoadPattern ("Fifth");
    clickButton (*findTextButton (patternBrowser(), "X"));
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Fifth");
}

TEST_F (EditorDialogTest, RenamingAPatternToATakenNameShowsWhy)
{
    clickButton (editorButton ("Patterns"));
    // Fourth already exists in the library, so this rename fails.
    patternBrowser().onRenamePattern ("Fifth");
    expectAlert ("Rename Pattern", "Enter a new name for \"Fifth\":", { "Rename", "Cancel" });
    enter ("newName", "Fourth", "Rename");

    expectAlert ("Rename Pattern",
                 "Could not rename \"Fifth\" to \"Fourth\".\n\nA pattern with that name may already exist.", { "OK" });
    answer ("OK");
    // Fifth is still in the library after the failed rename.
    EXPECT_GE (engine.processor.getPatternLibrary().findPattern ("Fifth"), 0);
}

TEST_F (EditorDialogTest, RenamingTheCurrentPatternKeepsItsStepsUnderTheNewName)
{
    clickButton (editorButton ("Patterns"));
    patternBrowser().onLoadPattern ("Fifth");

    patternBrowser().onRenamePattern ("Fifth");
    enter ("newName", "Power", "Rename");

    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Power");
    // The current steps are the library's steps for the new name.
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(),
               engine.processor.getPatternLibrary().getPattern ("Power")->steps);
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Power");
}

TEST_F (EditorDialogTest, DeletingTheCurrentPatternFallsBack)
{
    clickButton (editorButton ("Patterns"));
    patternBrowser().onLoadPattern ("Fifth");

    patternBrowser().onDeletePattern ("Fifth");
    expectAlert ("Delete Pattern", "Delete pattern \"Fifth\"?\n\nThis cannot be undone.", { "Delete", "Cancel" });
    answer ("Delete");

    // The library holds no "Major Triad Oct", so the fallback is that chord under the name "Custom".
    EXPECT_EQ (engine.processor.getPatternLibrary().findPattern ("Fifth"), -1);
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Custom");
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12 }));
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Custom");

    // With a "Major Triad Oct" in the library, deleting the current pattern goes back to it.
    engine.processor.getPatternLibrary().addOrReplacePattern ("Major Triad Oct", { 0, 4, 7, 12, 16 }, false);
    patternBrowser().onLoadPattern ("Octave");
    patternBrowser().onDeletePattern ("Octave");
    answer ("Delete");
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
    // The steps end in 16, unlike the chord used when no such entry exists, so the fallback took
    // the library's entry.
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12, 16 }));
}

TEST_F (EditorDialogTest, SavingAPatternStoresItWithoutPlayingIt)
{
    clickButton (editorButton ("Patterns"));
    // The test expects step -99 to be stored exactly as given.
    patternBrowser().onSavePattern ("Riff", { 0, 7, -99, 12 });

    auto* window = dynamic_cast<juce::DialogWindow*> (DisplayForTests::topModalComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Save Pattern");
    // Save Pattern is a DialogWindow, not an AlertWindow, so its Save button is looked up in its
    // content component.
    clickButton (*findTextButton (*window->getContentComponent(), "Save"));
    DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 0; });

    EXPECT_EQ (engine.processor.getPatternLibrary().getPattern ("Riff")->steps,
               (std::vector<int32_t> { 0, 7, -99, 12 }));
    EXPECT_EQ (patternBrowser().getActivePatternName(), "Riff");
    // The browser marks Riff as active, while the processor keeps playing the pattern it had.
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
}

namespace
{
enum class PatternAction
{
    save,
    rename,
    remove
};

// name names the generated test; title and message give the failure alert the test expects.
struct FailedPatternActionCase
{
    const char* name;
    PatternAction action;
    const char* title;
    const char* message;
};

void PrintTo (const FailedPatternActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedPatternActionTest : public EditorDialogTest, public ::testing::WithParamInterface<FailedPatternActionCase>
{
protected:
    // The names in the processor's library, in its order.
    juce::StringArray libraryNames()
    {
        juce::StringArray names;
        for (const auto& entry : engine.processor.getPatternLibrary().getEntries())
            names.add (entry.name);
        return names;
    }

    juce::StringArray browserNames()
    {
        juce::StringArray names;
        for (const auto& entry : patternBrowser().getEntries())
            names.add (entry.name);
        return names;
    }

    // Each action goes through its own dialog: save through the Save Pattern window, rename by
    // typing a name, delete by confirming.
    void attempt (PatternAction action)
    {
        switch (action)
        {
            case PatternAction::save:
            {
                patternBrowser().onSavePattern ("Riff", { 0, 7 });
                auto* window = dynamic_cast<juce::DialogWindow*> (DisplayForTests::topModalComponent());
                ASSERT_NE (window, nullptr);
                clickButton (*findTextButton (*window->getContentComponent(), "Save"));
                break;
            }
            case PatternAction::rename:
                patternBrowser().onRenamePattern ("Fifth");
                enter ("newName", "Power", "Rename");
                break;
            case PatternAction::remove:
                patternBrowser().onDeletePattern ("Fifth");
                answer ("Delete");
                break;
        }
    }
};
} // namespace

TEST_P (FailedPatternActionTest, SaysSoAndTheBrowserShowsTheLibraryAsTheFileHoldsIt)
{
    SKIP_WITHOUT_FULL_DISK();

    clickButton (editorButton ("Patterns"));

    // Another instance adds a pattern meanwhile.
    PatternLibrary other;
    // A second library on the same folder writes a pattern that the editor's library has not read
    // yet.
    other.setFolder (LumovanceAudioProcessor::getPresetFolder());
    ASSERT_TRUE (other.addOrReplacePattern ("From Other", { 0, 3 }, false));
    // The browser's list plus that pattern is what both lists must show after the failure, so the
    // failed action has to leave them matching the file.
    auto expected = browserNames();
    expected.add ("From Other");

    {
        ScopedFullDisk diskFull (10);
        attempt (GetParam().action);
        expectAlert (GetParam().title, GetParam().message, { "OK" });
    }

    answer ("OK");
    EXPECT_EQ (libraryNames(), expected);
    EXPECT_EQ (browserNames(), expected);
    // A failed save must not leave Riff marked as active.
    EXPECT_NE (patternBrowser().getActivePatternName(), "Riff");

    // Closed and opened again, it still shows no trace of the change.
    clickButton (*findTextButton (patternBrowser(), "X"));
    // Reopening shows the list again, and it must still match.
    clickButton (editorButton ("Patterns"));
    EXPECT_EQ (browserNames(), expected);
}

// The messages name the pattern each action was given in attempt.
INSTANTIATE_TEST_SUITE_P (
    DiskFull, FailedPatternActionTest,
    ::testing::Values (FailedPatternActionCase { "Save", PatternAction::save, "Save Pattern",
                                                 "Could not save pattern \"Riff\"." },
                       FailedPatternActionCase {
                           "Rename", PatternAction::rename, "Rename Pattern",
                           "Could not rename \"Fifth\" to \"Power\".\n\nA pattern with that name may already exist." },
                       FailedPatternActionCase { "Delete", PatternAction::remove, "Delete Pattern",
                                                 "Could not delete pattern \"Fifth\"." }),
    [] (const ::testing::TestParamInfo<FailedPatternActionCase>& c) { return std::string (c.param.name); });

//==============================================================================
// Dialogs and the editor's lifetime; the web page.

TEST_F (EditorDialogTest, ClosingTheEditorClosesItsDialogsAndTheirAnswersGoNowhere)
{
    clickButton (editorButton ("Save"));
    auto* savePreset = waitForAlert();
    ASSERT_NE (savePreset, nullptr);
    savePreset->getTextEditor ("presetNameField")->setText ("Ghost");

    clickButton (editorButton ("Patterns"));
    patternBrowser().onSavePattern ("Riff", { 0, 7 });
    // Two modal dialogs are open at once: the preset name alert and the pattern save window.
    EXPECT_EQ (DisplayForTests::modalComponentCount(), 2);

    // The user presses Save just as the host closes the editor: the answer is delivered on a later
    // message, when the editor has gone, and must find nothing to act on.
    savePreset->exitModalState (1);
    closeEditor();

    // Closing the editor must take both dialogs down with it, and neither Ghost nor Riff may be
    // saved.
    EXPECT_TRUE (DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 0; }));
    DisplayForTests::pumpMessages (50);
    EXPECT_FALSE (presetFile ("Ghost.xml").exists());
    EXPECT_EQ (engine.processor.getPatternLibrary().findPattern ("Riff"), -1);
}

TEST_F (EditorDialogTest, ThePatternBuildersHelpBoxClosesWithTheEditor)
{
    clickButton (editorButton ("Patterns"));
    // The i button opens the builder's help as an alert.
    clickButton (*findTextButton (patternBrowser(), "i"));

    auto* help = waitForAlert();
    ASSERT_NE (help, nullptr);
    EXPECT_EQ (help->getName(), "Pattern Builder");

    closeEditor();

    // The help alert must close with the editor, leaving no modal component.
    EXPECT_TRUE (DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 0; }));
}

TEST_F (EditorDialogTest, TheHelpButtonOffersTheWebsiteAndOpensItOnlyOnYes)
{
    clickButton (editorButton ("Tool Tips"));
    expectAlert ("Rebounda Website", "Visit the Rebounda website now?", { "Yes", "Cancel" });
    answer ("Cancel");
    // openedPages records the pages the editor asked to open; Cancel must leave it empty.
    EXPECT_TRUE (openedPages.isEmpty());

    clickButton (editorButton ("Tool Tips"));
    answer ("Yes");
    // Yes opens exactly one page, the website's.
    EXPECT_EQ (openedPages, juce::StringArray { "https://www.brightfold.com/brightfold/rebounda.html" });
}

TEST_F (EditorDialogTest, ThePresetBrowserOpenOverTheEditor)
{
    clickButton (presetNameButton());
    ASSERT_TRUE (presetBrowser().isVisible());
    // Saves an image of the editor with the preset browser drawn over it.
    writeComponentPng (*editor, "Editor-presets-open.png");
}
