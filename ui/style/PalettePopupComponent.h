#pragma once

#include "ui/style/PaletteEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A grid of colour swatches, five to a row, shown in a call-out box. A press on a swatch reports the
    entry's name and colour and closes the box around it; the palette draws no text.
*/
class PalettePopupComponent final : public juce::Component
{
public:
    using ColourChosenCallback = std::function<void (const juce::String& name, juce::Colour colour)>;

    /** Takes over the entries and the callback (which may be empty) and sizes itself to fit them. */
    PalettePopupComponent (std::vector<PaletteEntry>&& paletteEntries, ColourChosenCallback&& colourChosen);
    ~PalettePopupComponent() override;

    /** The index of the entry whose hit cell holds the point, or -1. The hit cells tile the palette from
        x 0 and y 10, so a press in the margin around a drawn cell still picks that cell's entry. */
    int indexAt (juce::Point<int> position) const;

    /** The drawn cell of entry i, and the bounding square of its swatch. */
    static juce::Rectangle<int> cellBounds (int index);
    static juce::Rectangle<float> swatchBounds (int index);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    std::vector<PaletteEntry> entries;
    ColourChosenCallback onColourChosen;
    int hoverIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PalettePopupComponent)
};
