#pragma once

#include "ui/editor/EditorDialogs.h"
#include "ui/patterns/PatternBuilderComponent.h"
#include "ui/patterns/PatternButton.h"
#include "ui/patterns/PatternListEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The pattern panel: a status line with Load, Rename, Delete and X; a title row with New, Undo, Skip,
    Save and "i"; the pattern builder; and a scrolling grid with one tile per library pattern,
    coloured by the pattern's harmonic complexity.

    The browser never touches the engine or the library. It keeps the copy of the library's entries
    that its owner hands it and reports every user action through the callbacks. Message thread only.
*/
class PatternBrowserComponent final : public juce::Component
{
public:
    PatternBrowserComponent();
    ~PatternBrowserComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The library's entries, in library order. */
    void setPatterns (std::vector<PatternListEntry> newEntries);

    /** The pattern the engine plays, as the owner last saw it. */
    void setSelectedPattern (const juce::String& patternName);

    /** Shows another pattern in the builder, forgetting the builder's undo history. Not for the
        owner's answer to onPatternEdited: the builder already shows that pattern. */
    void loadPatternIntoBuilder (const juce::String& patternName, const std::vector<int>& steps);

    /** A note played while MIDI entry is on. */
    void appendMidiEntryNote (int midiNote);

    void updateButtonHighlight();
    void updateButtonStates();

    /** Shows how the builder works, in the framework's asynchronous message box. The box closes with
        the browser, so it never outlives the editor. */
    void showHelp();

    /** The pattern chosen in the grid; empty when none. */
    const juce::String& getSelectedPatternName() const noexcept { return selectedPatternName; }

    /** The pattern that decides the highlight while nothing is chosen. */
    const juce::String& getActivePatternName() const noexcept { return activePatternName; }

    /** The builder's pattern was changed and not yet reported with steps. */
    bool isCustomEditPending() const noexcept { return customEditPending; }

    const std::vector<PatternListEntry>& getEntries() const noexcept { return entries; }
    const std::vector<std::unique_ptr<PatternButton>>& getTiles() const noexcept { return patternButtons; }

    /** The help box's title and text. */
    static const char* const helpTitle;
    static const char* const helpText;

    std::function<void (bool)> onMidiEntryToggled;
    std::function<void (const juce::String&)> onLoadPattern;
    std::function<void (const juce::String&)> onRenamePattern;
    std::function<void (const juce::String&)> onDeletePattern;
    std::function<void (const juce::String&, const std::vector<int>&)> onPatternEdited;
    std::function<void()> onClose;
    std::function<void (const juce::String&)> onPatternSelected;
    std::function<void (const juce::String&, const std::vector<int>&)> onSavePattern;

    /** The owner switches MIDI entry off through it when the panel closes. */
    PatternBuilderComponent builder;

private:
    void markCustom();
    void startNewPattern();
    void undoLastEdit();
    void addRest();
    void loadChosenPattern();
    void commitCustomEdit();
    // The name is taken by value: an owner that rebuilds the tiles while answering would otherwise
    // leave it pointing into the deleted tile's handler.
    void selectTile (juce::String patternName);
    void selectTileAndLoad (juce::String patternName);
    void rebuildPatternButtons();
    const PatternListEntry* findEntry (const juce::String& patternName) const;

    bool customEditPending = false;
    juce::TextButton newButton { "New" };
    juce::TextButton undoButton { "Undo" };
    juce::TextButton skipButton { "Skip" };
    juce::TextButton saveButton { "Save" };
    juce::TextButton closeButton { "X" };
    juce::TextButton helpButton { "i" };
    juce::Label titleLabel;
    juce::String activePatternName;
    juce::String selectedPatternName;
    std::vector<PatternListEntry> entries;
    std::vector<std::unique_ptr<PatternButton>> patternButtons;
    juce::Label statusLabel;
    juce::TextButton loadButton { "Load" };
    juce::TextButton renameButton { "Rename" };
    juce::TextButton deleteButton { "Delete" };
    juce::Viewport viewport;
    juce::Component listContent;

    // Last, so the help box closes first when the browser goes.
    EditorDialogs dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternBrowserComponent)
};
