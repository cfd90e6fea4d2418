/*
 * Lays the palette out as a grid of five 72-pixel columns and 54-pixel rows, hit-tests the mouse
 * against that grid, highlights the hovered cell and reports a click through onColourChosen.
 * hoverIndex is the only state the mouse handlers share with paint; -1 means no cell. A click also
 * closes the enclosing CallOutBox when there is one.
 */
#include "ui/style/PalettePopupComponent.h"

namespace
{
constexpr int columns = 5;
constexpr int width = 360;
constexpr int columnWidth = 72;
constexpr int rowHeight = 54;
constexpr int topMargin = 10;
constexpr int extraHeight = 20;

/** The mouse position truncated, not rounded, so that a cell's last pixel column still belongs to it. */
juce::Point<int> truncatedPosition (const juce::MouseEvent& event)
{
    return event.position.toInt();
}
} // namespace

PalettePopupComponent::PalettePopupComponent (std::vector<PaletteEntry>&& paletteEntries,
                                              ColourChosenCallback&& colourChosen)
    : entries (std::move (paletteEntries))
    , onColourChosen (std::move (colourChosen))
{
    // Rows are rounded up: 25 entries give (25 + 4) / 5 = 5 rows and a height of 5 * 54 + 20 =
    // 290.
    const auto rows = ((int) entries.size() + columns - 1) / columns;
    setSize (width, juce::jmax (0, rows * rowHeight + extraHeight));
}

PalettePopupComponent::~PalettePopupComponent() = default;

juce::Rectangle<int> PalettePopupComponent::cellBounds (int index)
{
    const auto column = index % columns;
    const auto row = index / columns;
    // Index 7 lands in column 2, row 1, at (148, 68), 64 by 46.
    return { 4 + columnWidth * column, 14 + rowHeight * row, 64, 46 };
}

juce::Rectangle<float> PalettePopupComponent::swatchBounds (int index)
{
    const auto cell = cellBounds (index);
    // The 22-pixel swatch is centred in its cell: 21 + 22 + 21 = 64 across, 12 + 22 + 12 = 46
    // down.
    return { (float) cell.getX() + 21.0f, (float) cell.getY() + 12.0f, 22.0f, 22.0f };
}

int PalettePopupComponent::indexAt (juce::Point<int> position) const
{
    if (position.y < topMargin)
        return -1;

    // The hit grid spans whole 72 by 54 steps from y = 10, so the gaps between drawn cells count
    // toward a neighbouring cell; (150, 70) gives column 2, row 1, index 7.
    const auto column = position.x / columnWidth;

    if (column < 0 || column >= columns)
        return -1;

    const auto row = (position.y - topMargin) / rowHeight;
    const auto index = column + columns * row;

    // Positions past the last entry of a short final row return -1.
    return index >= 0 && index < (int) entries.size() ? index : -1;
}

void PalettePopupComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto index = indexAt (truncatedPosition (event));

    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void PalettePopupComponent::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void PalettePopupComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto index = indexAt (truncatedPosition (event));

    if (index < 0)
        return;

    const auto& entry = entries[(size_t) index];

    if (onColourChosen)
        onColourChosen (entry.name, entry.colour);

    // Outside a CallOutBox the popup stays open after a pick.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void PalettePopupComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xf0000000));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 7.0f, 1.0f);

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        if (i == hoverIndex)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle (cellBounds (i).toFloat(), 5.0f);
        }

        const auto swatch = swatchBounds (i);
        g.setColour (entries[(size_t) i].colour);
        g.fillEllipse (swatch);

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
        g.drawEllipse (swatch, 1.0f);
    }
}
