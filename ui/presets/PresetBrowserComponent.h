#pragma once

#include "ui/presets/ColourDividerComponent.h"
#include "ui/presets/PresetButton.h"
#include "ui/presets/PresetEntry.h"
#include "ui/presets/PresetGridItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The panel in which the user picks a preset: a header ("PRESETS", Load, Rename, Delete, X) above a
    scrolling grid with one tile per preset file of the folder, grouped by the preset's colour, each
    group starting on a new row.

    The panel reads the folder and each preset's colour itself; loading, renaming, deleting and
    closing are its owner's business, through the four callbacks. Load, Rename and Delete hand over
    the file that the tile was made from: a tile's name does not always lead back to its file (the
    file "x.xml.xml" shows as "x.xml", which is also the file of the tile "x"). Message thread only.
*/
class PresetBrowserComponent final : public juce::Component
{
public:
    PresetBrowserComponent();
    ~PresetBrowserComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Stores the folder and shows its presets. */
    void setPresetFolder (const juce::File& folder);

    /** Reads the folder again and rebuilds the grid. */
    void refreshPresetList();

    /** The preset the owner reports as the current one. It also becomes the selection while the user
        has selected nothing, when it has a tile: the buttons never act on a preset that is not there. */
    void setSelectedPreset (const juce::String& presetName);

    /** The preset the buttons act on; empty when none. */
    const juce::String& getSelectedPresetName() const noexcept { return selectedPresetName; }

    /** The presets in display order. */
    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }

    /** The tiles in display order. */
    const std::vector<std::unique_ptr<PresetButton>>& getTiles() const noexcept { return tiles; }

    /** The grid in display order, dividers included. */
    const std::vector<PresetGridItem>& getGridItems() const noexcept { return gridItems; }

    /** The colour of a preset file's ui_colour attribute, read by the stored-colour rule as loading
        the preset reads it; 0xff20b2aa when there is none to read. */
    static juce::uint32 readPresetColour (const juce::File& file);

    /** Files larger than this are not parsed for their colour: a preset is a few kilobytes, and a stray
        huge file must not stall the editor at every refresh. */
    static constexpr juce::int64 maxColourFileSize = 1024 * 1024;

    /** Each gets the preset's file. */
    std::function<void (const juce::File&)> onLoad;
    std::function<void (const juce::File&)> onRename;
    std::function<void (const juce::File&)> onDelete;
    std::function<void()> onClose;

private:
    static bool comparePresetEntries (const PresetEntry& a, const PresetEntry& b);

    void rebuildPresetButtons();
    bool hasTile (const juce::String& presetName) const;
    void selectPreset (const juce::String& presetName);

    /** The selected preset's file; none when nothing is selected. */
    std::optional<juce::File> getSelectedFile() const;

    // By value: an owner that refreshes the list while answering deletes the tile whose handler
    // holds the name and the file.
    void selectAndLoad (juce::String presetName, juce::File file);
    void updateSelectionMarks();
    void updateButtonStates();

    juce::Viewport viewport;
    juce::Component content;
    juce::File presetFolder;
    juce::String activePresetName { "Default" };
    juce::String selectedPresetName;
    std::vector<PresetEntry> entries;
    std::vector<std::unique_ptr<PresetButton>> tiles;
    std::vector<std::unique_ptr<ColourDividerComponent>> dividers;
    std::vector<PresetGridItem> gridItems;
    juce::Label titleLabel;
    juce::TextButton loadButton { "Load" };
    juce::TextButton renameButton { "Rename" };
    juce::TextButton deleteButton { "Delete" };
    juce::TextButton closeButton { "X" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserComponent)
};
