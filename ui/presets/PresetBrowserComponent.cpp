/*
 * Lists the .xml files of one folder as coloured tiles in a scrolling grid, sorted by colour text
 * and then by name, with a divider before each new colour group. refreshPresetList fills entries,
 * rebuildPresetButtons turns entries into tiles, dividers and gridItems, and resized lays
 * gridItems out in order. gridItems holds raw pointers into tiles and dividers, so the three are
 * always rebuilt together. selectedPresetName drives the buttons and the tile ring, and
 * activePresetName is ringed only while nothing is selected.
 */
#include "ui/presets/PresetBrowserComponent.h"

#include "engine/StoredColour.h"
#include "ui/style/BrowserHeaderLayout.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 defaultColour = StoredColour::defaultAccent;

// Layout in pixels. rowStride is one more than tileHeight, which leaves a one pixel gap between
// tile rows. scrollBarAllowance keeps the last column clear of the vertical scroll bar.
constexpr int margin = 12;
constexpr int headerHeight = 28;
constexpr int gapBelowHeader = 8;
constexpr int scrollBarAllowance = 18;
constexpr int minContentWidth = 100;
constexpr int columnStride = 130;
constexpr int tileGap = 8;
constexpr int tileHeight = 36;
constexpr int rowStride = 37;
constexpr int dividerHeight = 2;

/** Grouping and sorting use the colour as text, never as a number. */
juce::String colourKey (juce::uint32 argb)
{
    // The cast to int64 keeps the value positive, so the text has no minus sign. Two entries share
    // a group exactly when their texts match.
    return juce::String::toHexString ((juce::int64) argb);
}
} // namespace

PresetBrowserComponent::PresetBrowserComponent()
{
    titleLabel.setText ("PRESETS", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (titleLabel);

    // false: the viewport does not delete content, which is a member of this panel.
    viewport.setViewedComponent (&content, false);
    // Vertical scroll bar only; resized fits the grid to the viewport's width.
    viewport.setScrollBarsShown (true, false);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    // Load is disabled without a selection. Even so, onClose runs whether or not a file is found,
    // so a click always closes the panel.
    loadButton.onClick = [this]
    {
        if (const auto file = getSelectedFile(); file.has_value() && onLoad)
            onLoad (*file);

        if (onClose)
            onClose();
    };

    renameButton.onClick = [this]
    {
        if (const auto file = getSelectedFile(); file.has_value() && onRename)
            onRename (*file);
    };

    deleteButton.onClick = [this]
    {
        if (const auto file = getSelectedFile(); file.has_value() && onDelete)
            onDelete (*file);
    };

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    addAndMakeVisible (loadButton);
    addAndMakeVisible (renameButton);
    addAndMakeVisible (deleteButton);
    addAndMakeVisible (closeButton);
    // Nothing is selected yet, so Load, Rename and Delete start disabled.
    updateButtonStates();
}

PresetBrowserComponent::~PresetBrowserComponent()
{
    // content is declared after viewport, so it is destroyed first. Detaching it here keeps the
    // viewport from holding a pointer to a destroyed component.
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void PresetBrowserComponent::setPresetFolder (const juce::File& folder)
{
    presetFolder = folder;
    refreshPresetList();
}

void PresetBrowserComponent::setSelectedPreset (const juce::String& presetName)
{
    activePresetName = presetName;

    // The owner's preset may have been deleted or renamed since it was loaded.
    if (selectedPresetName.isEmpty() && hasTile (presetName))
        selectedPresetName = presetName;

    updateSelectionMarks();
    updateButtonStates();
}

juce::uint32 PresetBrowserComponent::readPresetColour (const juce::File& file)
{
    // Checked before parsing, so an oversized file is never read in full.
    if (file.getSize() > maxColourFileSize)
        return defaultColour;

    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return defaultColour;

    const auto* element = xml.get();

    // The attribute is read from the root when the root is PARAMETERS, from its PARAMETERS child
    // otherwise, and from the root itself when there is no such child.
    if (! element->getTagName().equalsIgnoreCase ("PARAMETERS"))
        if (const auto* parameters = element->getChildByName ("PARAMETERS"))
            element = parameters;

    const auto text = element->getStringAttribute ("ui_colour");

    if (text.isEmpty())
        return defaultColour;

    // The tile shows the colour that loading the preset gives the editor.
    return StoredColour::parse (text);
}

bool PresetBrowserComponent::comparePresetEntries (const PresetEntry& a, const PresetEntry& b)
{
    // Compares the colours' hex text rather than their numeric values, then the names ignoring
    // case. Equal colours therefore sit next to each other, and rebuildPresetButtons relies on
    // this to open one group per run of equal keys.
    const auto keyA = colourKey (a.colour);
    const auto keyB = colourKey (b.colour);

    if (keyA != keyB)
        return keyA.compare (keyB) < 0;

    return a.name.compareIgnoreCase (b.name) < 0;
}

void PresetBrowserComponent::refreshPresetList()
{
    entries.clear();

    // A folder that does not exist leaves entries empty, so the grid empties and the selection is
    // cleared.
    if (presetFolder.isDirectory())
    {
        // Not recursive, and .xml files only. Each file is opened once here to read its colour.
        for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
            entries.push_back ({ file.getFileNameWithoutExtension(), file, readPresetColour (file) });
    }

    std::sort (entries.begin(), entries.end(), comparePresetEntries);

    rebuildPresetButtons();
    // Lays out the new gridItems at once, since the panel's size may not change.
    resized();
    repaint();
}

void PresetBrowserComponent::rebuildPresetButtons()
{
    // gridItems is cleared together with tiles and dividers, because its pointers would dangle
    // otherwise.
    tiles.clear();
    dividers.clear();
    gridItems.clear();
    content.removeAllChildren();

    juce::String previousKey;

    for (const auto& entry : entries)
    {
        const auto key = colourKey (entry.colour);

        // previousKey is empty only before the first entry, so the grid never opens with a
        // divider. A divider goes before each entry whose key differs from the one before it.
        if (previousKey.isNotEmpty() && previousKey != key)
        {
            auto divider = std::make_unique<ColourDividerComponent>();
            content.addAndMakeVisible (*divider);
            gridItems.push_back ({ PresetGridItem::Kind::divider, divider.get() });
            dividers.push_back (std::move (divider));
        }

        previousKey = key;

        auto tile = std::make_unique<PresetButton> (entry.name);
        tile->colour = entry.colour;

        // These are copies, not references into entries, so the handlers stay valid after a later
        // refresh clears entries.
        const auto name = entry.name;
        const auto file = entry.file;
        tile->onClick = [this, name] { selectPreset (name); };
        tile->onDoubleClick = [this, name, file] { selectAndLoad (name, file); };

        content.addAndMakeVisible (*tile);
        gridItems.push_back ({ PresetGridItem::Kind::tile, tile.get() });
        tiles.push_back (std::move (tile));
    }

    // A selection whose file has gone would let Load, Rename and Delete act on a missing preset.
    if (! hasTile (selectedPresetName))
        selectedPresetName.clear();

    updateSelectionMarks();
    updateButtonStates();
}

bool PresetBrowserComponent::hasTile (const juce::String& presetName) const
{
    // Matches the tile's shown text, case-sensitively. An empty name never counts as a tile.
    return presetName.isNotEmpty() &&
           std::any_of (tiles.begin(), tiles.end(),
                        [&presetName] (const auto& tile) { return tile->getButtonText() == presetName; });
}

std::optional<juce::File> PresetBrowserComponent::getSelectedFile() const
{
    // Tile names are unique: each is its file's name without the ".xml" that every listed file has.
    for (const auto& entry : entries)
        if (selectedPresetName.isNotEmpty() && entry.name == selectedPresetName)
            return entry.file;

    return std::nullopt;
}

void PresetBrowserComponent::selectPreset (const juce::String& presetName)
{
    selectedPresetName = presetName;
    updateSelectionMarks();
    updateButtonStates();
}

void PresetBrowserComponent::selectAndLoad (juce::String presetName, juce::File file)
{
    // presetName and file are copies, so they outlive the tile even if onLoad refreshes the list.
    selectPreset (presetName);

    if (onLoad)
        onLoad (file);

    if (onClose)
        onClose();
}

void PresetBrowserComponent::updateSelectionMarks()
{
    // The selection wins. With none, the preset reported as current is ringed, so a fresh panel
    // marks the "Default" tile when one exists.
    const auto& key = selectedPresetName.isNotEmpty() ? selectedPresetName : activePresetName;

    for (auto& tile : tiles)
    {
        tile->isSelected = tile->getButtonText() == key;
        tile->repaint();
    }
}

void PresetBrowserComponent::updateButtonStates()
{
    const auto hasSelection = selectedPresetName.isNotEmpty();

    loadButton.setEnabled (hasSelection);
    renameButton.setEnabled (hasSelection);
    // The "Default" preset, in any letter case, can be loaded and renamed but not deleted from
    // here.
    deleteButton.setEnabled (hasSelection && ! selectedPresetName.equalsIgnoreCase ("Default"));
}

//==============================================================================
void PresetBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x80));

    // A fixed outline colour: the panel does not follow the user's accent colour.
    g.setColour (juce::Colour (0xff20b2aa).withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 8.0f, 1.5f);
}

void PresetBrowserComponent::resized()
{
    auto area = getLocalBounds().reduced (margin);

    const auto header = area.removeFromTop (headerHeight);
    // The header row holds the four buttons, and the rectangle that placeBrowserHeaderButtons
    // returns becomes the title's bounds.
    titleLabel.setBounds (placeBrowserHeaderButtons (header, loadButton, renameButton, deleteButton, closeButton));

    area.removeFromTop (gapBelowHeader);
    viewport.setBounds (area);

    // Example: a viewport 418 wide gives contentWidth 400 and columns 400 / 130 = 3. tileWidth is
    // then (400 - 24 + 8) / 3 = 128, so three tiles and two 8 pixel gaps fill exactly 400. Below
    // 130 the grid keeps one column.
    const auto contentWidth = juce::jmax (area.getWidth() - scrollBarAllowance, minContentWidth);
    const auto columns = juce::jmax (contentWidth / columnStride, 1);
    const auto tileWidth = (contentWidth - tileGap * columns + tileGap) / columns;

    int column = 0, x = 0, y = 0;

    for (const auto& item : gridItems)
    {
        if (item.kind == PresetGridItem::Kind::tile)
        {
            item.component->setBounds (x, y, tileWidth, tileHeight);

            if (++column == columns)
            {
                column = 0;
                x = 0;
                y += rowStride;
            }
            else
            {
                x += tileWidth + tileGap;
            }
        }
        else
        {
            // A new colour group always starts on a fresh row, just below the previous group.
            const auto dividerY = column == 0 ? y : y + rowStride;
            item.component->setBounds (0, dividerY, contentWidth, dividerHeight);
            column = 0;
            x = 0;
            y = dividerY + dividerHeight;
        }
    }

    // A part-filled last row still needs its full row height, and the 4 pixels pad the bottom.
    // content is never shorter than the viewport.
    const auto usedHeight = (column == 0 ? y : y + rowStride) + 4;
    content.setBounds (0, 0, contentWidth, juce::jmax (viewport.getHeight(), usedHeight));

    // Brings the header buttons to the front without giving them keyboard focus.
    loadButton.toFront (false);
    renameButton.toFront (false);
    deleteButton.toFront (false);
    closeButton.toFront (false);
}
