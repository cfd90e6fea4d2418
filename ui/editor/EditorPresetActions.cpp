// The editor's preset actions: the preset name button and browser, saving, loading, renaming and deleting presets.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "ui/editor/QuotedText.h"

namespace
{
/** The preset the editor shows as current: a processor that has loaded none plays the Default one. */
juce::String currentPresetNameOrDefault (const LumovanceAudioProcessor& processor)
{
    const auto name = processor.getCurrentPresetName();
    // A processor with no preset name shows as "Default".
    return name.isNotEmpty() ? name : juce::String ("Default");
}
} // namespace

void LumovanceAudioProcessorEditor::setUpPresetBrowser()
{
    // A host may close and reopen the editor after a preset was loaded: the header names that one.
    presetNameButton.setButtonText (currentPresetNameOrDefault (processor));
    addAndMakeVisible (presetNameButton);
    // Added hidden; togglePresetBrowser shows and hides it.
    addChildComponent (presetBrowser);
    presetBrowser.setPresetFolder (LumovanceAudioProcessor::getPresetFolder());
    presetBrowser.setSelectedPreset (currentPresetNameOrDefault (processor));
    presetNameButton.setLookAndFeel (&buttonStyle);
    presetNameButton.onClick = [this] { togglePresetBrowser(); };

    presetBrowser.onLoad = [this] (const juce::File& file) { applyPresetFile (file); };
    // Closing only hides the browser. Nothing is reverted, because a preset is applied only
    // through onLoad.
    presetBrowser.onClose = [this] { presetBrowser.setVisible (false); };
    presetBrowser.onDelete = [this] (const juce::File& file) { showDeletePresetDialog (file); };
    presetBrowser.onRename = [this] (const juce::File& file) { showRenamePresetDialog (file); };
}

void LumovanceAudioProcessorEditor::togglePresetBrowser()
{
    // A second click on the name button hides the browser.
    if (presetBrowser.isVisible())
    {
        presetBrowser.setVisible (false);
        return;
    }

    presetBrowser.setVisible (true);
    // The list is rebuilt each time the browser opens, so preset files added or removed since then
    // appear. The selection then follows the current preset.
    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (currentPresetNameOrDefault (processor));
    presetBrowser.toFront (true);
}

// The chosen file is returned unchanged. When the choice has none, a warning showing its reason is
// shown over this editor, so callers only need to check has_value.
std::optional<juce::File> LumovanceAudioProcessorEditor::presetFileOrWarn (const PresetFileChoice& choice,
                                                                           const juce::String& dialogTitle)
{
    if (! choice.file.has_value())
        dialogs.showWarning (dialogTitle, choice.reason, this);

    return choice.file;
}

void LumovanceAudioProcessorEditor::showSavePresetDialog()
{
    auto window =
        std::make_unique<juce::AlertWindow> ("Save Preset", "Enter a preset name:", juce::MessageBoxIconType::NoIcon);
    // The field starts with the current name or "Default", so pressing Save straight away leads to
    // the overwrite question for the current preset.
    window->addTextEditor ("presetNameField", currentPresetNameOrDefault (processor), "Name:");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    dialogs.show (std::move (window),
                  whileOpen ([] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.confirmOverwritePreset (result, shown); }));
}

void LumovanceAudioProcessorEditor::confirmOverwritePreset (int result, juce::AlertWindow& window)
{
    auto* field = window.getTextEditor ("presetNameField");

    // Cancel, Escape, a dialog closed along with the editor (all 0) and a missing field all end
    // here.
    if (result != 1 || field == nullptr)
        return;

    auto name = field->getText().trim();

    // One trailing ".xml" in any case is cut: "Bass.XML" becomes "Bass" and "Bass.xml.xml" becomes
    // "Bass.xml". A name typed as just ".xml" is then empty and stops at the next check.
    if (name.endsWithIgnoreCase (".xml"))
        name = name.dropLastCharacters (4);

    if (name.isEmpty())
        return;

    const auto file = presetFileOrWarn (LumovanceAudioProcessor::choosePresetFile (name), "Save Preset");

    if (! file.has_value())
        return;

    // A new name is written at once; an existing file is only written after the user confirms.
    if (! file->exists())
    {
        writePresetNamed (name);
        return;
    }

    // Overwrite gives 1; Cancel or a dialog closed along with the editor gives 0 and writes
    // nothing.
    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Overwrite Preset",
                            "A preset named " + quoted (name) + " already exists.\n\nOverwrite it?",
                            { "Overwrite", "Cancel" }, this,
                            whileOpen (
                                [name] (LumovanceAudioProcessorEditor& editor, int answer)
                                {
                                    if (answer == 1)
                                        editor.writePresetNamed (name);
                                }));
}

void LumovanceAudioProcessorEditor::writePresetNamed (const juce::String& name)
{
    // A keyboard with nothing selected has no index to store; the preset keeps the last one.
    if (const auto root = keyboard.selectedRootIndex(); root >= 0)
        processor.setRootIndex (root);

    if (const auto scale = keyboard.selectedScaleIndex(); scale >= 0)
        processor.setScaleIndex (scale);

    // The editor's UI colour is stored with the preset as an ARGB value.
    if (! processor.savePreset (name, uiColour.getARGB()))
    {
        dialogs.showWarning ("Save Preset", "Could not save preset " + quoted (name) + ".", this);
        return;
    }

    // The browser list, its selection and the header change only after a successful save.
    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (name);
    presetNameButton.setButtonText (name);
}

void LumovanceAudioProcessorEditor::applyPresetFile (const juce::File& file)
{
    // A failed load leaves the editor as it was and shows no warning.
    if (! processor.loadPresetFile (file))
        return;

    // The name is read back from the processor rather than taken from the file.
    const auto name = processor.getCurrentPresetName();
    presetBrowser.setSelectedPreset (name);
    presetNameButton.setButtonText (name);

    syncTogglesFromParameters();
    settingsPanel.syncFromParameters();

    // The keyboard gets root, scale, note mask and the custom-scale flag from the processor, which
    // now holds the loaded preset.
    keyboard.setState (processor.getRootIndex(), processor.getScaleIndex(), processor.getNoteMask(),
                       processor.isCustomScale());

    // The preset's colour for this editor only: the palette choice stays the user's.
    uiColour = juce::Colour (processor.getPresetUiColour());
    settingsPanel.setUiColour (uiColour);
    applyUiColour();

    const auto patternName = processor.getCurrentPatternName();
    patternBrowser.setSelectedPattern (patternName);
    patternBrowser.updateButtonStates();
    // The button gets the pattern name as it stands, without the fallback used by
    // refreshPatternDisplay.
    patternsButton.setButtonText (patternName);

    const auto steps = processor.getCurrentPatternSteps();
    patternBrowser.loadPatternIntoBuilder (patternName, steps);
    keyboard.setPatternSteps (steps);

    // A full repaint redraws the walls and the marker in the preset's colour.
    repaint();
}

void LumovanceAudioProcessorEditor::showRenamePresetDialog (const juce::File& file)
{
    auto window =
        std::make_unique<juce::AlertWindow> ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    // The field starts with the name taken from the file.
    window->addTextEditor ("name", PresetFile::getPresetName (file), "Name:");
    window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    dialogs.show (std::move (window),
                  whileOpen ([file] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.renamePresetConfirmed (result, shown, file); }));
}

void LumovanceAudioProcessorEditor::renamePresetConfirmed (int result, juce::AlertWindow& window,
                                                           const juce::File& oldFile)
{
    auto* field = window.getTextEditor ("name");

    // As in the save dialog, only Rename (1) with a field present continues.
    if (result != 1 || field == nullptr)
        return;

    const auto oldName = PresetFile::getPresetName (oldFile);
    const auto newName = field->getText().trim();

    if (newName.isEmpty() || newName == oldName)
        return;

    // The name the user typed is the tile's name afterwards, ".xml" ending and all: "Foo" renamed
    // to "Foo.xml" is the file "Foo.xml.xml", not "Foo"'s own file.
    const auto newFile = presetFileOrWarn (LumovanceAudioProcessor::choosePresetFileNamed (newName), "Rename Preset");

    if (! newFile.has_value())
        return;

    // The rename is refused if the target file already exists, before the processor is called.
    if (newFile->exists())
    {
        dialogs.showWarning ("Preset Exists", "A preset with that name already exists.");
        return;
    }

    // The processor gets the typed name, not the file that was just chosen.
    if (! processor.renamePresetFile (oldFile, newName))
    {
        dialogs.showWarning ("Rename Preset",
                             "Could not rename preset " + quoted (oldName) + " to " + quoted (newName) + ".", this);
        return;
    }

    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (newName);
    presetNameButton.setButtonText (newName);
}

void LumovanceAudioProcessorEditor::showDeletePresetDialog (const juce::File& file)
{
    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Delete Preset",
                            "Delete preset " + quoted (PresetFile::getPresetName (file)) + "?", { "Delete", "Cancel" },
                            this,
                            whileOpen ([file] (LumovanceAudioProcessorEditor& editor, int result)
                                       { editor.deletePresetConfirmed (result, file); }));
}

void LumovanceAudioProcessorEditor::deletePresetConfirmed (int result, const juce::File& file)
{
    // Only Delete (1) deletes; Cancel and a dialog closed along with the editor give 0.
    if (result != 1)
        return;

    if (! processor.deletePresetFile (file))
    {
        dialogs.showWarning ("Delete Preset",
                             "Could not delete preset " + quoted (PresetFile::getPresetName (file)) + ".", this);
        return;
    }

    // Only the list is rebuilt; the header text and the processor's state stay as they were.
    presetBrowser.refreshPresetList();
}
