/*
 * Paints text buttons from the toggle state and the accent colour alone, with hover and press only
 * shading the fill.
 */
#include "ui/style/ButtonCustomStyle.h"

ButtonCustomStyle::ButtonCustomStyle (const juce::Colour* accentColourToUse)
    : accentColour (accentColourToUse)
{
}

void ButtonCustomStyle::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& /*backgroundColour*/,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto accent = *accentColour;
    // Inset by half a pixel so the 1- or 1.5-pixel rim falls inside the button and is not clipped
    // at its edges.
    const juce::Rectangle<float> bounds (0.5f, 0.5f, juce::jmax ((float) button.getWidth() - 1.0f, 0.0f),
                                         juce::jmax ((float) button.getHeight() - 1.0f, 0.0f));
    const auto on = button.getToggleState();

    // Fill alpha 0xbf (about 75%) when on and 0x1f (about 12%) when off; hover brightens it and a
    // press darkens it on top.
    auto fill = accent.withAlpha ((juce::uint8) (on ? 0xbf : 0x1f));

    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.12f);

    if (shouldDrawButtonAsDown)
        fill = fill.darker (0.15f);

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 3.0f);

    if (on)
    {
        g.setColour (accent.brighter (0.45f));
        g.drawRoundedRectangle (bounds, 3.0f, 1.5f);
    }
    else
    {
        // The off rim is a thinner, half-transparent accent (0x73, about 45%), against the on
        // state's brightened 1.5-pixel rim.
        g.setColour (accent.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle (bounds, 3.0f, 1.0f);
    }
}

void ButtonCustomStyle::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool /*shouldDrawButtonAsHighlighted*/, bool shouldDrawButtonAsDown)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // Black text when on, to stand out against the strong fill; three-quarter-alpha accent when
    // off.
    auto textColour =
        button.getToggleState() ? juce::Colour (0xff000000) : accentColour->withAlpha ((juce::uint8) 0xbf);

    // isEnabled() also answers for the parents, so a disabled panel dims its buttons too.
    if (! button.isEnabled())
        textColour = textColour.withMultipliedAlpha (0.4f);
    else if (shouldDrawButtonAsDown)
        textColour = textColour.withMultipliedAlpha (0.75f);

    g.setColour (textColour);
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                      1);
}
