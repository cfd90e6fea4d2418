/*
 * Drives the editor's preset, accent-colour, pattern and help actions through their real dialog
 * windows, and checks what each leaves on disk, in the processor and on screen. EditorDialogTest
 * builds on EditorTest's editor and engine; it skips when there is no display and dismisses any
 * modal still open after each test. Its helpers are used in sequence: a button click or browser
 * callback opens a dialog, waitForAlert pumps messages until an AlertWindow is the top modal,
 * enter fills a field, and answer presses a button and pumps until that dialog is deleted. Failing
 * writes come from a small ScopedFileSizeLimit, guarded by SKIP_WITHOUT_FILE_SIZE_LIMIT.
 */
#include "engine/SettingsFile.h"
#include "support/DisplayForTests.h"
#include "support/ScopedFileSizeLimit.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/EditorFixture.h"
#include "ui/PalettePopupComponent.h"
#include "ui/SyntheticMouse.h"

namespace
{
using E = MidiEvent;

/** The editor's dialogs are real windows: these tests run under a display (xvfb-run). */
class EditorDialogTest : public EditorTest
{
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so no test here opens a window without
    // a display.
    void SetUp() override
    {
        if (! DisplayForTests::displayAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    // A failed ASSERT returns early with its dialog still open, so modals are dismissed here;
    // otherwise the next test would find a stale dialog on top.
    void TearDown() override { DisplayForTests::dismissAllModals(); }

    // Names are given with their ending, as "Default.xml", and resolve inside the processor's
    // preset folder.
    juce::File presetFile (const juce::String& fileName) const
    {
        return LumovanceAudioProcessor::getPresetFolder().getChildFile (fileName);
    }

    // Picks the preset-name button out of the editor's text buttons by its exact bounds, so this
    // must change whenever the editor's layout moves that button.
    juce::TextButton& presetNameButton()
    {
        return *findChild<juce::TextButton> (*editor, [this] (juce::TextButton& b)
                                             { return b.getBounds() == juce::Rectangle<int> (616, 2, 146, 26); });
    }

    // Both browsers are expected as direct children of the editor; the dereference assumes they
    // are there.
    PresetBrowserComponent& presetBrowser() { return *findChild<PresetBrowserComponent> (*editor); }
    PatternBrowserComponent& patternBrowser() { return *findChild<PatternBrowserComponent> (*editor); }

    /** The dialog on top, once one is open. */
    juce::AlertWindow* waitForAlert()
    {
        // The result of pumpUntil is ignored; the lookup after it yields nullptr when no alert
        // appeared, and callers assert on that.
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

        // A SafePointer turns null once the dialog is deleted, which is how the wait below tells
        // that the dialog has gone.
        const juce::Component::SafePointer<juce::Component> shown (dialog);
        // triggerClick posts the click, so the dialog reacts only while messages are pumped.
        button->triggerClick();
        EXPECT_TRUE (DisplayForTests::pumpUntil ([&shown] { return shown == nullptr; }));
        // The extra pump gives messages posted by the button's handler a turn before the caller
        // looks for a follow-up dialog.
        DisplayForTests::pumpMessages (20);
    }

    /** Types a name into the dialog's field and presses a button. */
    void enter (const juce::String& fieldName, const juce::String& text, const juce::String& buttonText)
    {
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        // AlertWindow finds a field by the name it was added under, so this must match the
        // editor's own field names, such as "presetNameField" or "name".
        auto* field = dialog->getTextEditor (fieldName);
        ASSERT_NE (field, nullptr) << fieldName;
        field->setText (text);
        answer (buttonText);
    }

    void expectAlert (const juce::String& title, const juce::String& message, const juce::StringArray& buttons)
    {
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr) << "no dialog open; expected " << title;
        EXPECT_EQ (dialog->getName(), title);
        // The whole message text and the buttons, in order, must match exactly.
        EXPECT_EQ (DisplayForTests::alertMessage (*dialog), message);
        EXPECT_EQ (DisplayForTests::alertButtonTexts (*dialog), buttons);
    }

    void expectNoDialog()
    {
        // Waits 50 ms so that a dialog posted late can appear before the count is checked.
        DisplayForTests::pumpMessages (50);
        EXPECT_EQ (DisplayForTests::modalComponentCount(), 0);
    }

    void savePresetAs (const juce::String& typed)
    {
        // Leaves any follow-up dialog, such as the overwrite question or a refusal, on top for the
        // caller to check.
        clickButton (editorButton ("Save"));
        enter ("presetNameField", typed, "Save");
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

    // Surrounding spaces and an ".XML" ending in any case are expected to be stripped: " My
    // Preset.XML " must become "My Preset.xml", not "My Preset.XML.xml".
    dialog->getTextEditor ("presetNameField")->setText (" My Preset.XML ");
    answer ("Save");

    EXPECT_TRUE (presetFile ("My Preset.xml").existsAsFile());
    EXPECT_FALSE (presetFile ("My Preset.XML.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "My Preset");
    EXPECT_EQ (engine.processor.getCurrentPresetName(), "Default"); // a save does not load
    expectNoDialog();
}

TEST_F (EditorDialogTest, SavingUnderAnExistingNameAsksFirstAndOverwritesOnlyWhenTold)
{
    // Keeps the file's text so the cancelled save can be shown to leave it unchanged.
    const auto before = presetFile ("Default.xml").loadFileAsString();
    // Gravity moved to 20 makes an overwrite produce different text.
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
    // Gravity is set away from 20 before loading, so reading 20 back proves the value came from
    // the overwritten file.
    engine.setParameter ("gravity", 9.8f);
    ASSERT_TRUE (engine.processor.loadPreset ("Default"));
    EXPECT_NEAR (parameterValue ("gravity"), 20.0f, 0.01f);
}

TEST_F (EditorDialogTest, ANameThatWouldLeaveThePresetFolderIsRefusedWithTheReason)
{
    const auto folder = LumovanceAudioProcessor::getPresetFolder();
    const auto outside = folder.getParentDirectory();
    // Counting recursively from the parent catches both "../x", which would land beside the preset
    // folder, and "a/b", which would create a subfolder inside it.
    const auto filesOutsideBefore = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    for (const auto* typed : { "../x", "a/b" })
    {
        savePresetAs (typed);

        auto* warning = waitForAlert();
        ASSERT_NE (warning, nullptr) << typed;
        EXPECT_EQ (warning->getName(), "Save Preset");
        // The dialog must show the same reason that choosePresetFile gives for the typed text; the
        // next check keeps the comparison from passing with both sides empty.
        EXPECT_EQ (DisplayForTests::alertMessage (*warning), LumovanceAudioProcessor::choosePresetFile (typed).reason);
        EXPECT_FALSE (DisplayForTests::alertMessage (*warning).isEmpty());
        answer ("OK");
    }

    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesOutsideBefore);
    EXPECT_FALSE (outside.getChildFile ("x.xml").exists());
    // The shown name staying "Default" shows that the refused save changed nothing.
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");
}

TEST_F (EditorDialogTest, ASaveThatCannotBeWrittenSaysSoAndChangesNothing)
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();

    {
        // A 10-byte limit on file size makes the preset write fail partway, as a full disk would.
        ScopedFileSizeLimit diskFull (10);
        savePresetAs ("Full Disk");
        expectAlert ("Save Preset", "Could not save preset \"Full Disk\".", { "OK" });
    }

    // The limit's scope has ended, so answering and the checks below run under normal file limits.
    answer ("OK");
    // No partial file may remain after the failed write.
    EXPECT_FALSE (presetFile ("Full Disk.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");
}

TEST_F (EditorDialogTest, AKeyboardWithNoRootChosenSavesTheLastRootInstead)
{
    auto* keyboard = findChild<NoteSetKeyboardComponent> (*editor);
    auto* rootBox = findChild<juce::ComboBox> (*keyboard);
    ASSERT_NE (rootBox, nullptr);
    // Id 0 clears the selection without notifying anyone, leaving the keyboard with no root (index
    // -1).
    rootBox->setSelectedId (0, juce::dontSendNotification);
    ASSERT_EQ (keyboard->selectedRootIndex(), -1);

    savePresetAs ("No Root");

    const auto saved = juce::parseXML (presetFile ("No Root.xml"));
    ASSERT_NE (saved, nullptr);
    // The file is expected to hold root "0" rather than an empty or negative value.
    EXPECT_EQ (saved->getStringAttribute ("root"), "0");
}

TEST_F (EditorDialogTest, LoadingAPresetBringsTheWholeEditorInLineWithoutTouchingTheSettingsFile)
{
    // The browser's load callback is called directly rather than through a click.
    presetBrowser().onLoad ("Champagne");

    EXPECT_TRUE (engine.processor.getBallCollisions());
    EXPECT_EQ (editorButton ("Collide").getButtonText(), "ON");
    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xffe6e6fa));
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Add9");
    EXPECT_EQ (patternBrowser().getActivePatternName(), "Add9");
    EXPECT_EQ (presetNameButton().getButtonText(), "Champagne");
    // Loading must not write the colour into the settings file; the check passes when the file is
    // absent or lacks the colour key.
    EXPECT_FALSE (SettingsFile::getFile().existsAsFile() &&
                  SettingsFile::getFile().loadFileAsString().contains (SettingsFile::selectedUiColourKey));

    // The version label follows the preset's colour.
    auto* version = findChild<juce::Label> (*editor, [] (juce::Label& l) { return l.getText() == "Rebounda v1.0.0"; });
    // The label takes the preset's colour, the same 0xffe6e6fa the editor reports.
    EXPECT_EQ (version->findColour (juce::Label::textColourId), juce::Colour (0xffe6e6fa));
    expectNoDialog();
}

TEST_F (EditorDialogTest, RenamingAPresetMovesItsFileAndRefusesATakenName)
{
    // The rename dialog's field is named "name"; the spaces typed around the new name must not
    // reach the file name.
    presetBrowser().onRename ("Space");
    expectAlert ("Rename Preset", "Enter a new name:", { "Rename", "Cancel" });
    enter ("name", "  Outer Space ", "Rename");

    EXPECT_TRUE (presetFile ("Outer Space.xml").existsAsFile());
    EXPECT_FALSE (presetFile ("Space.xml").exists());
    EXPECT_EQ (presetNameButton().getButtonText(), "Outer Space");

    // Renaming to a taken name leaves the file in place and shows a separate "Preset Exists"
    // dialog.
    presetBrowser().onRename ("Outer Space");
    enter ("name", "Horror", "Rename");
    expectAlert ("Preset Exists", "A preset with that name already exists.", { "OK" });
    answer ("OK");
    EXPECT_TRUE (presetFile ("Outer Space.xml").existsAsFile());
}

TEST_F (EditorDialogTest, ARenameOrDeleteThatFailsSaysSoAndLeavesTheBrowserAsItWas)
{
    presetFile ("Wonder.xml").deleteFile(); // gone behind the browser's back

    presetBrowser().onRename ("Wonder");
    enter ("name", "Marvel", "Rename");
    expectAlert ("Rename Preset", "Could not rename preset \"Wonder\" to \"Marvel\".", { "OK" });
    answer ("OK");
    // A failed rename keeps the shown preset name as it was.
    EXPECT_EQ (presetNameButton().getButtonText(), "Default");

    presetBrowser().onDelete ("Wonder");
    expectAlert ("Delete Preset", "Delete preset \"Wonder\"?", { "Delete", "Cancel" });
    // Confirming the delete of a missing file must lead to a second dialog that reports the
    // failure.
    answer ("Delete");
    expectAlert ("Delete Preset", "Could not delete preset \"Wonder\".", { "OK" });
}

TEST_F (EditorDialogTest, DeletingAPresetAsksAndRemovesItsFile)
{
    presetBrowser().onDelete ("Popcorn");
    // answer asserts that a dialog with this button is on top, so the question must have appeared;
    // Cancel must leave the file.
    answer ("Cancel");
    EXPECT_TRUE (presetFile ("Popcorn.xml").existsAsFile());

    presetBrowser().onDelete ("Popcorn");
    answer ("Delete");
    EXPECT_FALSE (presetFile ("Popcorn.xml").exists());
    expectNoDialog();
}

//==============================================================================
// Accent colour.

TEST_F (EditorDialogTest, APaletteChoiceIsStoredAtOnceAndRecoloursTheEditor)
{
    clickButton (editorButton ("Colours"));
    // The palette sits inside a CallOutBox that the Colours button places as a child of the
    // editor.
    auto* palette = findChild<PalettePopupComponent> (*findChild<juce::CallOutBox> (*editor));
    ASSERT_NE (palette, nullptr);
    // Written for a person to look at; nothing here checks the picture.
    writeComponentPng (*editor, "Editor-palette-open.png");

    SyntheticMouse (*palette).click (PalettePopupComponent::cellBounds (6).getCentre().toFloat()); // deepskyblue

    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xff00bfff));
    // The choice is stored as eight hex digits, alpha first, without a leading "#".
    EXPECT_EQ (SettingsFile::readValue (engine.processor.getSettingsFile(), SettingsFile::selectedUiColourKey, {}),
               "ff00bfff");
    // Found by its text, so this lookup must follow any change to the version string.
    auto* version = findChild<juce::Label> (*editor, [] (juce::Label& l) { return l.getText() == "Rebounda v1.0.0"; });
    EXPECT_EQ (version->findColour (juce::Label::textColourId), juce::Colour (0xff00bfff));

    // A new editor starts from the stored choice, even after a preset brought its own colour.
    presetBrowser().onLoad ("Champagne");
    // A new editor must start from the stored palette choice even though the preset just loaded
    // brought 0xffe6e6fa.
    closeEditor();
    openEditor();
    EXPECT_EQ (editor->getUiColour(), juce::Colour (0xff00bfff));
}

TEST_F (EditorTest, AStoredColourThatWouldBeInvisibleIsReadAsAVisibleOne)
{
    // Each case pairs the stored text with the colour the editor must show: unparsable text gives
    // 0xff20b2aa, and six hex digits gain full alpha, so "00bfff" shows as 0xff00bfff.
    const struct
    {
        const char* stored;
        juce::uint32 shown;
    } cases[] = { { "#zz-top", 0xff20b2aa }, { "00bfff", 0xff00bfff }, { "ffe6e6fa", 0xffe6e6fa } };

    for (const auto& c : cases)
    {
        // The stored value is written between closing and reopening, because the test expects it
        // to take effect in the newly opened editor.
        closeEditor();
        SettingsFile::setValueAndSave (engine.processor.getSettingsFile(), SettingsFile::selectedUiColourKey, c.stored);
        openEditor();
        EXPECT_EQ (editor->getUiColour(), juce::Colour (c.shown)) << c.stored;
    }
}

//==============================================================================
// Patterns.

TEST_F (EditorDialogTest, NotesPlayedDuringPatternEntryBecomeTheCustomPattern)
{
    clickButton (editorButton ("Patterns"));
    ASSERT_TRUE (patternBrowser().isVisible());
    clickButton (*findTextButton (patternBrowser(), "New"));

    // The MIDI Entry toggle is found by its component name inside the builder, not by any text it
    // shows.
    auto* midiEntry = findChild<juce::Button> (patternBrowser().builder,
                                               [] (juce::Button& b) { return b.getName() == "MIDI Entry"; });
    ASSERT_NE (midiEntry, nullptr);
    clickButton (*midiEntry);
    ASSERT_TRUE (engine.processor.isPatternEntryActive());

    for (const int key : { 60, 64 })
    {
        // Each note runs through the engine as its own block; pumping afterwards lets the editor
        // take in the change.
        engine.run ({ E::noteOn (1, key, 100, 0) });
        DisplayForTests::pumpMessages (20);
    }

    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Custom");
    // The expected steps are each key's distance from the first key: 60 and 64 give 0 and 4.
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
    // Selecting a pattern in the browser already changes the processor's pattern, before any load.
    patternBrowser().onPatternSelected ("Fifth");
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Fifth");

    clickButton (*findTextButton (patternBrowser(), "X"));
    // Closing without a load must restore the earlier pattern's name, steps and button text.
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12 }));
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (editorButton ("Patterns")).getButtonText(), "Major Triad Oct");

    clickButton (editorButton ("Patterns"));
    patternBrowser().onPatternSelected ("Fifth");
    // After a load, closing the browser keeps the loaded pattern.
    patternBrowser().onLoadPattern ("Fifth");
    clickButton (*findTextButton (patternBrowser(), "X"));
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Fifth");
}

TEST_F (EditorDialogTest, RenamingAPatternToATakenNameShowsWhy)
{
    clickButton (editorButton ("Patterns"));
    patternBrowser().onRenamePattern ("Fifth");
    expectAlert ("Rename Pattern", "Enter a new name for \"Fifth\":", { "Rename", "Cancel" });
    // The rename to "Fourth" is expected to fail, and "Fifth" must stay in the library.
    enter ("newName", "Fourth", "Rename");

    expectAlert ("Rename Pattern",
                 "Could not rename \"Fifth\" to \"Fourth\".\n\nA pattern with that name may already exist.", { "OK" });
    answer ("OK");
    EXPECT_GE (engine.processor.getPatternLibrary().findPattern ("Fifth"), 0);
}

TEST_F (EditorDialogTest, RenamingTheCurrentPatternKeepsItsStepsUnderTheNewName)
{
    clickButton (editorButton ("Patterns"));
    patternBrowser().onLoadPattern ("Fifth");

    patternBrowser().onRenamePattern ("Fifth");
    enter ("newName", "Power", "Rename");

    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Power");
    // Steps are compared with the library's copy under the new name, so the rename must keep them
    // unchanged.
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
    // "Octave" is loaded first so that deleting it removes the current pattern and triggers the
    // fallback.
    patternBrowser().onLoadPattern ("Octave");
    patternBrowser().onDeletePattern ("Octave");
    // No expectAlert here: answer alone checks that a dialog with a Delete button is on top.
    answer ("Delete");
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
    EXPECT_EQ (engine.processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12, 16 }));
}

TEST_F (EditorDialogTest, SavingAPatternStoresItWithoutPlayingIt)
{
    clickButton (editorButton ("Patterns"));
    // The steps must be stored exactly as given, the -99 included.
    patternBrowser().onSavePattern ("Riff", { 0, 7, -99, 12 });

    // The pattern save dialog is a DialogWindow rather than an AlertWindow, so waitForAlert and
    // answer do not apply; its Save button is inside the content component.
    auto* window = dynamic_cast<juce::DialogWindow*> (DisplayForTests::topModalComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Save Pattern");
    clickButton (*findTextButton (*window->getContentComponent(), "Save"));
    DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 0; });

    EXPECT_EQ (engine.processor.getPatternLibrary().getPattern ("Riff")->steps,
               (std::vector<int32_t> { 0, 7, -99, 12 }));
    EXPECT_EQ (patternBrowser().getActivePatternName(), "Riff");
    // Saving adds the pattern to the library and marks it in the browser, but leaves the
    // processor's current pattern as it was.
    EXPECT_EQ (engine.processor.getCurrentPatternName(), "Major Triad Oct");
}

TEST_F (EditorDialogTest, APatternSaveThatCannotBeWrittenSaysSo)
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();

    clickButton (editorButton ("Patterns"));
    patternBrowser().onSavePattern ("Riff", { 0, 7 });
    auto* window = dynamic_cast<juce::DialogWindow*> (DisplayForTests::topModalComponent());
    ASSERT_NE (window, nullptr);

    {
        ScopedFileSizeLimit diskFull (10);
        // The click falls inside the limit's scope, so the pattern file cannot be written.
        clickButton (*findTextButton (*window->getContentComponent(), "Save"));
        expectAlert ("Save Pattern", "Could not save pattern \"Riff\".", { "OK" });
    }

    answer ("OK");
    // A failed save must not mark "Riff" as the browser's active pattern.
    EXPECT_NE (patternBrowser().getActivePatternName(), "Riff");
}

//==============================================================================
// Dialogs and the editor's lifetime; the web page.

TEST_F (EditorDialogTest, ClosingTheEditorClosesItsDialogsAndTheirAnswersGoNowhere)
{
    clickButton (editorButton ("Save"));
    ASSERT_NE (waitForAlert(), nullptr);
    clickButton (editorButton ("Patterns"));
    patternBrowser().onSavePattern ("Riff", { 0, 7 });
    // Two dialogs are open at once: the preset save alert and the pattern save window.
    EXPECT_EQ (DisplayForTests::modalComponentCount(), 2);

    // Closing the editor with dialogs open must dismiss them without acting on either.
    closeEditor();

    EXPECT_TRUE (DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 0; }));
    EXPECT_FALSE (presetFile ("Default.xml").getLastModificationTime() > juce::Time::getCurrentTime());
    // "Riff" never reaching the library shows that the save window's answer went nowhere.
    EXPECT_EQ (engine.processor.getPatternLibrary().findPattern ("Riff"), -1);
}

TEST_F (EditorDialogTest, TheHelpButtonOffersTheWebsiteAndOpensItOnlyOnYes)
{
    // The button named "Tool Tips" is the one that offers the website.
    clickButton (editorButton ("Tool Tips"));
    expectAlert ("Rebounda Website", "Visit the Rebounda website now?", { "Yes", "Cancel" });
    answer ("Cancel");
    // openedPages collects each page the editor asked to open; after Cancel it must be empty.
    EXPECT_TRUE (openedPages.isEmpty());

    clickButton (editorButton ("Tool Tips"));
    answer ("Yes");
    EXPECT_EQ (openedPages, juce::StringArray { "https://www.brightfold.com/brightfold/rebounda.html" });
}

TEST_F (EditorDialogTest, ThePresetBrowserOpenOverTheEditor)
{
    // The preset-name button opens the preset browser over the editor.
    clickButton (presetNameButton());
    ASSERT_TRUE (presetBrowser().isVisible());
    // Written for a person to look at; the assertion above is the only check.
    writeComponentPng (*editor, "Editor-presets-open.png");
}
