/*
 * Shows the library's patterns as a grid of coloured tiles above a pattern builder, and turns
 * every click into a callback to its owner. Two names drive the tile highlight:
 * selectedPatternName is the tile chosen in the grid, and activePatternName is the pattern the
 * owner reports as playing; the active name is used only while no tile is chosen. Every change
 * that reaches the builder goes through markCustom, which drops the grid choice and reports the
 * steps as "Custom". customEditPending marks an edit that has not been reported yet, and Close
 * reports it through commitCustomEdit before onClose runs. resized places fixed rows at the top
 * and lays the tiles out six per row inside the scrolling viewport.
 */
#include "ui/patterns/PatternBrowserComponent.h"

#include "ui/patterns/PatternComplexity.h"
#include "ui/style/BrowserHeaderLayout.h"

namespace
{
// The same 16-step cap as the builder's, checked here before asking the builder to append, so that
// a refused append marks nothing as custom.
constexpr int maxSteps = 16;

const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);
const juce::Colour darkSlateGrey (0xff2f4f4f);

// The panel keeps its own fixed accent; it does not follow the user's accent colour.
const juce::Colour panelAccent (0xff20b2aa);

constexpr int margin = 12;
constexpr int headerHeight = 28;
constexpr int titleRowHeight = 24;
constexpr int titleButtonHeight = 22;
constexpr int editButtonWidth = 54;
constexpr int builderHeight = 180;
constexpr int tilesPerRow = 6;
constexpr int tileGap = 8;
constexpr int tileHeight = 36;
// Row pitch is tileHeight 36 plus tileGap 8, so rows are spaced by the same 8 px gap as columns.
constexpr int rowStride = 44;
// Width kept free for the viewport's vertical scroll bar, so the tiles never sit under it.
constexpr int scrollBarAllowance = 18;
constexpr int minContentWidth = 100;

// Used only on New, Undo, Skip, Save and the help button; the header buttons keep the default
// look.
void styleEditButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, darkSlateGrey.withAlpha ((juce::uint8) 217));
    button.setColour (juce::TextButton::buttonOnColourId, panelAccent.withAlpha ((juce::uint8) 178));
    button.setColour (juce::TextButton::textColourOffId, white.withAlpha ((juce::uint8) 217));
    button.setColour (juce::TextButton::textColourOnId, black);
}
} // namespace

const char* const PatternBrowserComponent::helpTitle = "Pattern Builder";

const char* const PatternBrowserComponent::helpText =
    "Click Edit to modify the current pattern, or New to start a new one.\n\n"
    "Add notes by clicking on the next available column on the piano roll, or tap the keyboard icon and enter "
    "notes in sequence using your MIDI device.The first note becomes the root of the pattern (the played "
    "note).The following notes define the shape of the pattern around that root. Long tap a note to delete it. "
    "Short tap coverts it to a rest note (orange dot). Replace a note by clicking a different note in the "
    "column.\n\n"
    "Undo removes the last note. Skip adds a rest. Save stores the pattern, either as a new pattern or by "
    "overwriting an existing one.";

PatternBrowserComponent::PatternBrowserComponent()
{
    statusLabel.setText ("Pattern: none", juce::dontSendNotification);
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setFont (juce::Font (12.0f, juce::Font::bold));
    statusLabel.setColour (juce::Label::textColourId, white);

    titleLabel.setText ("Pattern Builder", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setColour (juce::Label::textColourId, white.withAlpha ((juce::uint8) 115));

    // The viewport does not take ownership of listContent, so the destructor has to detach it.
    viewport.setViewedComponent (&listContent, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setWantsKeyboardFocus (false);

    for (auto* button : { &newButton, &undoButton, &skipButton, &saveButton, &helpButton })
        styleEditButton (*button);

    // Children added later sit above earlier ones, so this order is the starting z-order;
    // updateButtonStates and resized raise some of them again afterwards.
    for (auto* child : std::initializer_list<juce::Component*> {
             &newButton, &undoButton, &skipButton, &saveButton, &closeButton, &helpButton, &builder, &titleLabel,
             &statusLabel, &loadButton, &renameButton, &deleteButton, &viewport })
        addAndMakeVisible (child);

    newButton.onClick = [this] { startNewPattern(); };
    undoButton.onClick = [this] { undoLastEdit(); };
    skipButton.onClick = [this] { addRest(); };

    // Both arguments are fresh copies, so an owner that changes the selection or the builder while
    // answering cannot alter what it was handed. Saving does not clear customEditPending.
    saveButton.onClick = [this]
    {
        if (onSavePattern)
            onSavePattern (juce::String (selectedPatternName), std::vector<int> (builder.getPattern()));
    };

    // The pending custom edit is reported before onClose, so the owner has the final steps before
    // the panel goes away.
    closeButton.onClick = [this]
    {
        commitCustomEdit();

        if (onClose)
            onClose();
    };

    helpButton.onClick = [this] { showHelp(); };
    loadButton.onClick = [this] { loadChosenPattern(); };

    renameButton.onClick = [this]
    {
        // Rename and Delete act only on a tile chosen in the grid, never on the active pattern.
        if (selectedPatternName.isNotEmpty() && onRenamePattern)
            onRenamePattern (juce::String (selectedPatternName));
    };

    deleteButton.onClick = [this]
    {
        if (selectedPatternName.isNotEmpty() && onDeletePattern)
            onDeletePattern (juce::String (selectedPatternName));
    };

    // Mouse edits in the builder arrive here; the builder's own appends, undo and reset do not
    // call this, so the methods below mark those edits themselves.
    builder.onPatternChanged = [this]
    {
        markCustom();
        updateButtonStates();
    };

    builder.onMidiEntryToggled = [this] (bool on)
    {
        // Turning MIDI entry on counts as a custom edit even before any note is played; turning it
        // off changes nothing.
        if (on)
            markCustom();

        if (onMidiEntryToggled)
            onMidiEntryToggled (on);

        updateButtonStates();
    };

    // With no steps and no grid choice yet, this leaves Load, Rename, Delete, Undo and Save
    // disabled.
    updateButtonStates();
}

PatternBrowserComponent::~PatternBrowserComponent()
{
    // listContent is destroyed before viewport (members go in reverse order of declaration), so
    // the viewport must let go of it first.
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void PatternBrowserComponent::setPatterns (std::vector<PatternListEntry> newEntries)
{
    entries = std::move (newEntries);
    // The rebuild creates tiles without bounds; resized then places them.
    rebuildPatternButtons();
    resized();
    repaint();
}

void PatternBrowserComponent::setSelectedPattern (const juce::String& patternName)
{
    activePatternName = patternName;
    // This changes the highlight only while no tile is chosen in the grid.
    updateButtonHighlight();
    updateButtonStates();
}

void PatternBrowserComponent::loadPatternIntoBuilder (const juce::String& patternName, const std::vector<int>& steps)
{
    selectedPatternName = patternName;
    // The builder now shows a named pattern, so no custom edit is pending; builder.setPattern also
    // empties the builder's undo history.
    customEditPending = false;
    statusLabel.setText (patternName.isEmpty() ? juce::String ("Pattern: none") : "Pattern: " + patternName,
                         juce::dontSendNotification);
    builder.setPattern (steps);
    updateButtonHighlight();
    updateButtonStates();
    repaint();
}

void PatternBrowserComponent::appendMidiEntryNote (int midiNote)
{
    // The size is compared before and after because the builder's append does not call
    // onPatternChanged; only a step that was really added is reported as custom.
    const auto before = builder.getPattern().size();

    if (before < (size_t) maxSteps)
        builder.appendMidiEntryNote (midiNote);

    if (builder.getPattern().size() != before)
        markCustom();

    updateButtonStates();
    repaint();
}

void PatternBrowserComponent::showHelp()
{
    // No callback is passed; the box only informs the user.
    dialogs.showMessageBox (juce::MessageBoxIconType::InfoIcon, helpTitle, helpText, { TRANS ("OK") }, nullptr);
}

//==============================================================================
void PatternBrowserComponent::markCustom()
{
    // The grid choice is cleared so the highlight falls back to activePatternName.
    customEditPending = true;
    selectedPatternName.clear();
    statusLabel.setText ("Pattern: Custom", juce::dontSendNotification);

    // An empty pattern is never reported: undoing down to zero steps leaves the flag set and the
    // owner keeps the last steps it was sent.
    if (! builder.getPattern().empty() && onPatternEdited)
        onPatternEdited ("Custom", std::vector<int> (builder.getPattern()));

    updateButtonHighlight();
    updateButtonStates();
    repaint();
}

void PatternBrowserComponent::startNewPattern()
{
    selectedPatternName.clear();
    // A fresh pattern is not counted as an edit, so closing straight after New reports nothing.
    // builder.newPattern keeps the builder's undo history.
    customEditPending = false;
    statusLabel.setText ("Pattern: New Pattern", juce::dontSendNotification);
    builder.newPattern();
    updateButtonHighlight();
    updateButtonStates();
    repaint();
}

void PatternBrowserComponent::undoLastEdit()
{
    const auto before = builder.getPattern();
    builder.undoStep();

    // The whole vector is compared because an undo of a replaced column keeps the length; with an
    // empty history nothing changes and nothing is reported.
    if (builder.getPattern() != before)
        markCustom();

    updateButtonStates();
}

void PatternBrowserComponent::addRest()
{
    const auto before = builder.getPattern().size();

    // Skip is refused at 16 steps here as well as in the builder, and only a rest that was really
    // added is reported.
    if (before < (size_t) maxSteps)
        builder.appendRest();

    if (builder.getPattern().size() != before)
        markCustom();

    updateButtonStates();
}

void PatternBrowserComponent::loadChosenPattern()
{
    if (selectedPatternName.isEmpty())
        return;

    // The flag is cleared before onClose, so a custom edit still pending when a pattern is loaded
    // is dropped rather than reported.
    customEditPending = false;
    activePatternName = selectedPatternName;

    // The owner's answer shows the loaded pattern here, which changes the selection: hand it a copy.
    if (onLoadPattern)
        onLoadPattern (juce::String (selectedPatternName));

    // The choice is cleared only after the owner has answered, and the highlight then follows
    // activePatternName, which was set to the loaded name just above.
    selectedPatternName.clear();
    updateButtonHighlight();
    updateButtonStates();

    if (onClose)
        onClose();
}

void PatternBrowserComponent::commitCustomEdit()
{
    // An empty pattern is never reported, so its pending flag stays set.
    if (! customEditPending || builder.getPattern().empty())
        return;

    // With activePatternName set to "Custom", no tile is highlighted unless one is named "Custom".
    activePatternName = "Custom";

    if (onPatternEdited)
        onPatternEdited ("Custom", std::vector<int> (builder.getPattern()));

    customEditPending = false;
}

const PatternListEntry* PatternBrowserComponent::findEntry (const juce::String& patternName) const
{
    // A linear search that returns the first entry with that name when names repeat.
    for (const auto& entry : entries)
        if (entry.name == patternName)
            return &entry;

    return nullptr;
}

void PatternBrowserComponent::updateButtonStates()
{
    // Load, Rename and Delete need a grid choice; Undo and Save need at least one step; Skip is
    // off once the 16-step cap is reached.
    const auto stepCount = builder.getPattern().size();
    const auto hasSelection = selectedPatternName.isNotEmpty();

    loadButton.setEnabled (hasSelection);
    undoButton.setEnabled (stepCount >= 1);
    skipButton.setEnabled (stepCount < (size_t) maxSteps);
    saveButton.setEnabled (stepCount >= 1);
    renameButton.setEnabled (hasSelection);
    deleteButton.setEnabled (hasSelection);
    newButton.setEnabled (true);
    closeButton.setEnabled (true);
    helpButton.setEnabled (true);

    for (auto* button : { &loadButton, &undoButton, &skipButton, &saveButton, &renameButton, &deleteButton, &newButton,
                          &closeButton, &helpButton })
        button->setVisible (true);

    // New and help are raised above their siblings each time the states change.
    newButton.toFront (false);
    helpButton.toFront (false);
}

void PatternBrowserComponent::updateButtonHighlight()
{
    // The chosen tile wins over the playing pattern; with both names empty, no tile matches a
    // non-empty tile text and none is lit.
    const auto& key = selectedPatternName.isNotEmpty() ? selectedPatternName : activePatternName;

    for (auto& tile : patternButtons)
    {
        tile->isSelected = tile->getButtonText() == key;
        tile->repaint();
    }
}

void PatternBrowserComponent::selectTile (juce::String patternName)
{
    selectedPatternName = patternName;

    // The owner hears of a single click only when the name is still in the entries it handed over.
    if (findEntry (patternName) != nullptr && onPatternSelected)
        onPatternSelected (patternName);

    updateButtonHighlight();
    updateButtonStates();
    repaint();
}

void PatternBrowserComponent::selectTileAndLoad (juce::String patternName)
{
    selectedPatternName = patternName;
    updateButtonHighlight();
    updateButtonStates();
    repaint();

    // A double click reports the choice without checking the entries, then loads the pattern and
    // closes the panel through loadChosenPattern.
    if (onPatternSelected)
        onPatternSelected (patternName);

    loadChosenPattern();
}

void PatternBrowserComponent::rebuildPatternButtons()
{
    // Children are removed before the tiles are freed, so listContent never holds a pointer to a
    // deleted tile.
    listContent.removeAllChildren();
    patternButtons.clear();

    for (const auto& entry : entries)
    {
        auto tile = std::make_unique<PatternButton> (entry.name);
        // The tile's colour comes from the pattern's steps, so two patterns with the same steps
        // get the same colour.
        tile->colour = patternTileColour (entry.steps).getARGB();
        tile->repaint();

        const auto name = entry.name;
        // The name is captured by value, so the handlers do not depend on the entries vector that
        // the next setPatterns replaces.
        tile->onClick = [this, name] { selectTile (name); };
        tile->onDoubleClick = [this, name] { selectTileAndLoad (name); };

        listContent.addAndMakeVisible (*tile);
        patternButtons.push_back (std::move (tile));
    }

    updateButtonHighlight();
    updateButtonStates();
}

//==============================================================================
void PatternBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (black.withAlpha ((juce::uint8) 235));

    g.setColour (panelAccent.withAlpha ((juce::uint8) 204));
    // Inset by one pixel so the 1.5 px outline stays inside the bounds; jmax keeps the size from
    // going negative on a tiny panel.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0),
                            8.0f, 1.5f);
}

void PatternBrowserComponent::resized()
{
    auto area = getLocalBounds().reduced (margin);
    const auto innerWidth = area.getWidth();

    const auto header = area.removeFromTop (headerHeight);
    // placeBrowserHeaderButtons places the four header buttons and the status label takes the
    // rectangle it returns.
    statusLabel.setBounds (placeBrowserHeaderButtons (header, loadButton, renameButton, deleteButton, closeButton));

    area.removeFromTop (4);
    auto titleRow = area.removeFromTop (titleRowHeight);
    const auto buttonHeight = juce::jmin (titleButtonHeight, titleRow.getHeight());
    titleLabel.setBounds (titleRow.removeFromLeft (90));
    titleRow.removeFromLeft (6);

    // 274 px holds four 54 px buttons, three 6 px gaps, a 12 px gap and the 28 px help button: 216
    // + 18 + 12 + 28 = 274.
    auto editButtons = titleRow.removeFromLeft (274);
    const auto placeEditButton = [&editButtons, buttonHeight] (juce::Component& button, int width)
    { button.setBounds (editButtons.removeFromLeft (width).withHeight (buttonHeight)); };

    placeEditButton (newButton, editButtonWidth);
    editButtons.removeFromLeft (6);
    placeEditButton (undoButton, editButtonWidth);
    editButtons.removeFromLeft (6);
    placeEditButton (skipButton, editButtonWidth);
    editButtons.removeFromLeft (6);
    placeEditButton (saveButton, editButtonWidth);
    editButtons.removeFromLeft (12);
    placeEditButton (helpButton, 28);

    area.removeFromTop (6);
    builder.setBounds (area.removeFromTop (builderHeight));
    area.removeFromTop (10);
    viewport.setBounds (area);

    const auto contentWidth = juce::jmax (innerWidth - scrollBarAllowance, minContentWidth);
    // The 40 px is the five 8 px gaps between six tiles. For a 600 px panel: inner 576, content
    // 576 - 18 = 558, tile width (558 - 40) / 6 = 86, so the sixth tile spans 470 to 556.
    const auto tileWidth = (contentWidth - 40) / tilesPerRow;

    for (size_t k = 0; k < patternButtons.size(); ++k)
    {
        const auto column = (int) (k % tilesPerRow);
        const auto row = (int) (k / tilesPerRow);
        patternButtons[k]->setBounds (column * (tileWidth + tileGap), row * rowStride, tileWidth, tileHeight);
    }

    const auto tileCount = (int) patternButtons.size();
    const auto fullRows = tileCount / tilesPerRow;
    const auto partRow = tileCount % tilesPerRow != 0;
    // A partial last row adds a full tile row (48 = 44 + 4); full rows only add 4 px. For 13
    // tiles: 2 full rows plus a partial one gives 88 + 48 = 136; for exactly 12 tiles it gives 88
    // + 4 = 92.
    const auto usedHeight = rowStride * fullRows + (partRow ? 48 : 4);
    // The content is at least as tall as the viewport, so short lists still fill the visible area.
    listContent.setBounds (0, 0, contentWidth, juce::jmax (viewport.getHeight(), usedHeight));

    for (auto* child :
         std::initializer_list<juce::Component*> { &builder, &loadButton, &undoButton, &skipButton, &saveButton,
                                                   &renameButton, &deleteButton, &closeButton, &helpButton })
        child->toFront (false);
}
