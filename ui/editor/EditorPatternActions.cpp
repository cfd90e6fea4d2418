// The editor's pattern actions: the pattern browser, note entry, and choosing, saving, renaming, deleting patterns.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "ui/editor/QuotedText.h"
#include "ui/patterns/SavePatternDialogComponent.h"

namespace
{
/** The Patterns button's text for the pattern playing. */
juce::String patternsButtonText (const juce::String& patternName)
{
    // An empty name shows as "Major Triad" on the button rather than as a blank label.
    return patternName.isNotEmpty() ? patternName : juce::String ("Major Triad");
}
} // namespace

void LumovanceAudioProcessorEditor::setUpPatternBrowser()
{
    // Added hidden: only openPatternBrowser shows it, and onPatternBrowserClosed hides it again.
    addChildComponent (patternBrowser);
    patternBrowser.setSelectedPattern ("Major Triad");
    // This replaces the "Major Triad" selection just made with the processor's current pattern, so
    // a reopened editor shows what is playing.
    refreshPatternDisplay();

    patternBrowser.onRenamePattern = [this] (const juce::String& name) { showRenamePatternDialog (name); };
    patternBrowser.onDeletePattern = [this] (const juce::String& name) { showDeletePatternDialog (name); };
    patternBrowser.onClose = [this] { onPatternBrowserClosed(); };
    patternBrowser.onPatternSelected = [this] (const juce::String& name) { onPatternSelected (name); };
    patternBrowser.onLoadPattern = [this] (const juce::String& name) { onLoadPattern (name); };
    // A save request with no steps is dropped here, so the save dialog never opens for an empty
    // pattern.
    patternBrowser.onSavePattern = [this] (const juce::String& name, const std::vector<int>& steps)
    {
        if (! steps.empty())
            showSavePatternDialog (name, steps);
    };
    patternBrowser.onPatternEdited = [this] (const juce::String& name, const std::vector<int>& steps)
    { onPatternEdited (name, steps); };
    // Turning note entry on only tells the processor; the notes it then sends come back through
    // onPatternEntryNote.
    patternBrowser.onMidiEntryToggled = [this] (bool on) { processor.setPatternEntryActive (on); };

    // The processor looks the receiver up on the message thread when it delivers, and the destructor
    // empties it, so a note posted for a closed editor goes nowhere.
    processor.setOnPatternEntryNote ([this] (int note) { onPatternEntryNote (note); });
}

void LumovanceAudioProcessorEditor::openPatternBrowser()
{
    // Snapshot of the pattern playing when the browser opens. onPatternBrowserClosed puts it back
    // unless a load or an edit set changed, so clicking through the list only previews patterns.
    pendingPattern.name = processor.getCurrentPatternName();
    pendingPattern.steps = processor.getCurrentPatternSteps();
    pendingPattern.hasPending = true;
    pendingPattern.changed = false;

    // The list is rebuilt from the library each time the browser opens, so patterns saved, renamed
    // or deleted since then are shown.
    refreshPatternList();
    patternBrowser.setSelectedPattern (pendingPattern.name);
    patternBrowser.loadPatternIntoBuilder (pendingPattern.name, pendingPattern.steps);
    keyboard.setPatternSteps (pendingPattern.steps);

    patternBrowser.setVisible (true);
    patternBrowser.toFront (true);
}

void LumovanceAudioProcessorEditor::refreshPatternDisplay()
{
    const auto name = processor.getCurrentPatternName();
    const auto steps = processor.getCurrentPatternSteps();

    patternsButton.setButtonText (patternsButtonText (name));
    patternBrowser.setSelectedPattern (name);
    patternBrowser.loadPatternIntoBuilder (name, steps);
    keyboard.setPatternSteps (steps);
}

void LumovanceAudioProcessorEditor::refreshPatternList()
{
    // Each library entry is copied into a name and steps pair, and the browser is given the whole
    // list at once.
    std::vector<PatternListEntry> entries;
    processor.getPatternLibrary().forEachEntry (
        [&entries] (const PatternEntry& entry) {
            entries.push_back ({ entry.name, entry.steps });
        });
    patternBrowser.setPatterns (std::move (entries));
}

void LumovanceAudioProcessorEditor::onPatternSelected (const juce::String& name)
{
    const auto entry = processor.getPatternLibrary().getPattern (name);

    // An unknown name, such as one deleted since the list was built, does nothing.
    if (! entry.has_value())
        return;

    patternBrowser.loadPatternIntoBuilder (entry->name, entry->steps);
    // Selecting plays the pattern at once but leaves changed false: it is a preview that closing
    // the browser undoes.
    processor.applyPattern (entry->name, entry->steps);
    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::onLoadPattern (const juce::String& name)
{
    const auto entry = processor.getPatternLibrary().getPattern (name);

    if (! entry.has_value())
        return;

    // Loading marks a change, so closing keeps this pattern instead of restoring the one that
    // played when the browser opened.
    pendingPattern.changed = true;
    processor.applyPattern (entry->name, entry->steps);
    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::onPatternEdited (const juce::String& name, const std::vector<int>& steps)
{
    if (steps.empty())
        return;

    // An edit is also a change that survives closing the browser.
    pendingPattern.changed = true;
    processor.applyPattern (name, steps);

    // The builder already shows the edit and keeps its undo history: it is not loaded again.
    patternsButton.setButtonText (patternsButtonText (name));
    patternBrowser.setSelectedPattern (name);
    keyboard.setPatternSteps (steps);
}

void LumovanceAudioProcessorEditor::onPatternBrowserClosed()
{
    // Note entry is switched off in both the builder and the processor, so no notes are requested
    // while the browser is hidden.
    patternBrowser.builder.setMidiEntryOff();
    processor.setPatternEntryActive (false);

    // hasPending is set only by openPatternBrowser. Example: open on "A", select "B", close: "A"
    // is applied again; load "B" instead and "B" stays.
    if (pendingPattern.hasPending && ! pendingPattern.changed)
    {
        processor.applyPattern (pendingPattern.name, pendingPattern.steps);
        refreshPatternDisplay();
    }

    // Cleared so that a later close without reopening restores nothing.
    pendingPattern = {};
    patternBrowser.setVisible (false);
}

void LumovanceAudioProcessorEditor::onPatternEntryNote (int note)
{
    // Notes that arrive while the browser is hidden are dropped.
    if (patternBrowser.isVisible())
        patternBrowser.appendMidiEntryNote (note);
}

void LumovanceAudioProcessorEditor::showRenamePatternDialog (const juce::String& name)
{
    // With no pattern named, no dialog opens.
    if (name.isEmpty())
        return;

    auto window = std::make_unique<juce::AlertWindow> ("Rename Pattern", "Enter a new name for " + quoted (name) + ":",
                                                       juce::MessageBoxIconType::QuestionIcon);
    // The field starts with the old name; renamePatternConfirmed reads it back by the same
    // "newName" key.
    window->addTextEditor ("newName", name, "New name:");
    window->addButton ("Rename", 1);
    window->addButton ("Cancel", 0);

    // The window is handed to the callback as shown and lives until the callback returns, so its
    // text field can still be read there.
    dialogs.show (std::move (window),
                  whileOpen ([name] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.renamePatternConfirmed (result, name, shown); }));
}

void LumovanceAudioProcessorEditor::renamePatternConfirmed (int result, const juce::String& oldName,
                                                            juce::AlertWindow& window)
{
    // Only Rename (1) continues; Cancel and a dialog closed along with the editor both give 0.
    if (result != 1)
        return;

    auto* field = window.getTextEditor ("newName");
    // The text is trimmed, so "  Bass  " becomes "Bass"; a missing field counts as empty.
    const auto newName = field != nullptr ? field->getText().trim() : juce::String();

    // An empty name or an unchanged one ends here without calling the library.
    if (newName.isEmpty() || newName == oldName)
        return;

    if (! processor.getPatternLibrary().renamePattern (oldName, newName))
    {
        // The library took up what the file holds, whatever the outcome.
        refreshPatternList();
        dialogs.showWarning ("Rename Pattern", "Could not rename " + quoted (oldName) + " to " + quoted (newName) +
                                                   ".\n\nA pattern with that name may already exist.");
        return;
    }

    refreshPatternList();

    // If the renamed pattern is the one playing, it is applied again under the new name with the
    // same steps, so the processor and the button carry the new name. Otherwise the browser's
    // selection is set back to the pattern that is playing.
    if (processor.getCurrentPatternName() == oldName)
    {
        processor.applyPattern (newName, processor.getCurrentPatternSteps());
        refreshPatternDisplay();
    }
    else
    {
        patternBrowser.setSelectedPattern (processor.getCurrentPatternName());
    }
}

void LumovanceAudioProcessorEditor::showDeletePatternDialog (const juce::String& name)
{
    // Delete is the first button and gives 1; Cancel gives 0.
    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Delete Pattern",
                            "Delete pattern " + quoted (name) + "?\n\nThis cannot be undone.", { "Delete", "Cancel" },
                            this,
                            whileOpen ([name] (LumovanceAudioProcessorEditor& editor, int result)
                                       { editor.deletePatternConfirmed (result, name); }));
}

void LumovanceAudioProcessorEditor::deletePatternConfirmed (int result, const juce::String& name)
{
    // 0 covers Cancel, Escape and a dialog closed along with the editor; any other result deletes.
    if (result == 0)
        return;

    if (! processor.getPatternLibrary().deletePattern (name))
    {
        refreshPatternList();
        dialogs.showWarning ("Delete Pattern", "Could not delete pattern " + quoted (name) + ".");
        return;
    }

    refreshPatternList();

    // Deleting a pattern that is not playing leaves playback alone.
    if (processor.getCurrentPatternName() != name)
        return;

    // The playing pattern is gone. "Major Triad Oct" is used if the library has it, otherwise a
    // pattern named "Custom" with steps 0, 4, 7 and 12.
    if (const auto fallback = processor.getPatternLibrary().getPattern ("Major Triad Oct"))
        processor.applyPattern (fallback->name, fallback->steps);
    else
        processor.applyPattern ("Custom", { 0, 4, 7, 12 });

    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::showSavePatternDialog (const juce::String& name, const std::vector<int>& steps)
{
    // The dialog's window can outlive this editor: both functions find the editor gone then, and the
    // dialog asks nothing of the plug-in.
    auto dialog = std::make_unique<SavePatternDialogComponent> (
        [safe = juce::Component::SafePointer<LumovanceAudioProcessorEditor> (this)] (const juce::String& candidate)
        { return safe != nullptr && safe->processor.getPatternLibrary().findPattern (candidate) >= 0; },
        name, steps,
        whileOpen ([] (LumovanceAudioProcessorEditor& editor, const juce::String& savedName,
                       const std::vector<int>& savedSteps, bool overwrite)
                   { editor.patternSaved (savedName, savedSteps, overwrite); }));

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Save Pattern";
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    // The launched window takes ownership of the content component.
    options.content.setOwned (dialog.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    // launchAsync returns the window at once. Tracking it lets dialogs close it when the editor
    // goes away.
    dialogs.track (options.launchAsync());
}

void LumovanceAudioProcessorEditor::patternSaved (const juce::String& name, const std::vector<int>& steps,
                                                  bool overwrite)
{
    if (! processor.getPatternLibrary().addOrReplacePattern (name, steps, overwrite))
    {
        // As after a failed rename, the list is rebuilt before the warning appears.
        refreshPatternList();
        dialogs.showWarning ("Save Pattern", "Could not save pattern " + quoted (name) + ".");
        return;
    }

    refreshPatternList();
    // The saved pattern goes into the builder and the keyboard, but applyPattern is not called:
    // playback, the Patterns button and the pending snapshot are left unchanged.
    patternBrowser.loadPatternIntoBuilder (name, steps);
    patternBrowser.setSelectedPattern (name);
    keyboard.setPatternSteps (steps);
}
