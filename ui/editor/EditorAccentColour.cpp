// The editor's accent colour: the stored one restored, the palette, and the colour applied to icons and controls.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "engine/SettingsFile.h"
#include "engine/StoredColour.h"
#include "ui/style/PaletteEntry.h"
#include "ui/style/PalettePopupComponent.h"

void LumovanceAudioProcessorEditor::restoreAccentColour()
{
    const auto storedColour =
        SettingsFile::readValue (processor.getSettingsFile(), SettingsFile::selectedUiColourKey, {});

    if (storedColour.isNotEmpty())
        uiColour = juce::Colour (StoredColour::parse (storedColour));

    applyUiColour();
}

void LumovanceAudioProcessorEditor::showColourPalette()
{
    auto palette = std::make_unique<PalettePopupComponent> (
        paletteColourNames(), whileOpen ([] (LumovanceAudioProcessorEditor& editor, const juce::String& name,
                                             juce::Colour colour) { editor.setUiColourFromPalette (name, colour); }));

    // A child of the editor, so it goes with it.
    juce::CallOutBox::launchAsynchronously (std::move (palette), coloursButton.getBounds(), this);
}

void LumovanceAudioProcessorEditor::setUiColourFromPalette (const juce::String&, juce::Colour colour)
{
    uiColour = colour;
    SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::selectedUiColourKey,
                                   StoredColour::toText (uiColour.getARGB()));
    applyUiColour();
    repaint();
}

void LumovanceAudioProcessorEditor::applyUiColour()
{
    recolourIcon (coloursButton, paletteIcon);
    recolourIcon (helpButton, helpIcon);
    recolourIcon (updateButton, updateIcon);
    recolourIcon (saveButton, saveIcon);
    recolourIcon (setupButton, setupIcon);
    versionLabel.setColour (juce::Label::textColourId, uiColour);
    keyboard.setUiColour (uiColour);

    // The knob style takes the thumb colour from the accent as it draws; giving it now as well keeps
    // the first frame after a change from showing the old colour.
    for (auto* knob : { &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob })
        knob->setColour (juce::Slider::thumbColourId, uiColour);

    repaint();
}

void LumovanceAudioProcessorEditor::recolourIcon (juce::DrawableButton& button, const juce::String& svgText)
{
    const auto xml = juce::parseXML (svgText);

    if (xml == nullptr)
        return;

    auto drawable = juce::Drawable::createFromSVG (*xml);

    if (drawable == nullptr)
        return;

    drawable->replaceColour (juce::Colours::white, uiColour);
    button.setImages (drawable.get());
    button.repaint();
}
