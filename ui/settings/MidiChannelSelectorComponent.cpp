/*
 * Sixteen toggle buttons in two rows of eight, plus All and None beside the title, whose on states
 * are read as a 16-bit channel mask. Every click, whether on a channel or on All or None, ends in
 * reportMask, which hands the current mask to onMaskChanged. setChannelMask changes the toggles
 * without any report.
 */
#include "ui/settings/MidiChannelSelectorComponent.h"

MidiChannelSelectorComponent::MidiChannelSelectorComponent()
{
    titleLabel.setText ("Allowed MIDI Channels", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);

    for (size_t i = 0; i < channelButtons.size(); ++i)
    {
        auto& button = channelButtons[i];
        button.setButtonText (juce::String ((int) i + 1));
        button.setClickingTogglesState (true);
        // Every channel starts on, so a fresh selector's mask is 0xffff.
        button.setToggleState (true, juce::dontSendNotification);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff555555));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffffffff));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
        addAndMakeVisible (button);

        // The click has already flipped the toggle, so the report includes it.
        button.onClick = [this] { reportMask(); };
    }

    addAndMakeVisible (allButton);
    addAndMakeVisible (noneButton);

    allButton.onClick = [this]
    {
        // setAllChannels sends no notifications, so the mask is reported once here rather than
        // sixteen times.
        setAllChannels (true);
        reportMask();
    };

    noneButton.onClick = [this]
    {
        setAllChannels (false);
        reportMask();
    };
}

juce::uint16 MidiChannelSelectorComponent::channelMask() const
{
    juce::uint16 mask = 0;

    for (size_t i = 0; i < channelButtons.size(); ++i)
        if (channelButtons[i].getToggleState())
            mask = (juce::uint16) (mask | (1u << i));

    return mask;
}

void MidiChannelSelectorComponent::setChannelMask (juce::uint16 mask)
{
    for (size_t i = 0; i < channelButtons.size(); ++i)
        channelButtons[i].setToggleState ((mask & (1u << i)) != 0, juce::dontSendNotification);
}

void MidiChannelSelectorComponent::setAllChannels (bool shouldBeOn)
{
    for (auto& button : channelButtons)
        button.setToggleState (shouldBeOn, juce::dontSendNotification);
}

void MidiChannelSelectorComponent::reportMask()
{
    if (onMaskChanged)
        onMaskChanged (channelMask());
}

void MidiChannelSelectorComponent::paintPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xe0));
    g.fillRoundedRectangle (area, 10.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (area, 10.0f, 1.5f);
}

void MidiChannelSelectorComponent::paint (juce::Graphics& g)
{
    paintPanel (g, getLocalBounds().toFloat().reduced (2.0f));
}

void MidiChannelSelectorComponent::resized()
{
    auto area = getLocalBounds().reduced (6);
    const auto width = area.getWidth();

    auto header = area.removeFromTop (28);
    // The title takes all but 126 pixels, at least 120 and never more than the whole width. At
    // width 300 that gives the title 174, then All 56 and None 66.
    titleLabel.setBounds (header.removeFromLeft (juce::jmin (juce::jmax (120, width - 126), width)));
    allButton.setBounds (header.removeFromLeft (56).reduced (2));
    noneButton.setBounds (header.removeFromLeft (66).reduced (2));

    area.removeFromTop (4);
    std::array<juce::Rectangle<int>, 2> rows;
    // Channels 1 to 8 go in the top half and 9 to 16 in the bottom. An odd height gives the extra
    // pixel to the bottom row.
    rows[0] = area.removeFromTop (area.getHeight() / 2);
    rows[1] = area;

    // Successive division spreads the remainder of an uneven width over the later columns.
    std::array<int, 8> columnX {};
    std::array<int, 8> columnWidth {};
    auto left = width;
    auto x = rows[0].getX();

    // Example: width 100 gives columns of 12, 12, 12, 12, 13, 13, 13, 13, which sum to 100.
    for (int column = 0; column < 8; ++column)
    {
        const auto take = left / (8 - column);
        columnX[(size_t) column] = x;
        columnWidth[(size_t) column] = take;
        x += take;
        left -= take;
    }

    for (size_t i = 0; i < channelButtons.size(); ++i)
    {
        // i / 8 picks the row and i % 8 the column, and each cell is inset by 2 pixels.
        const auto& row = rows[i / 8];
        const auto column = i % 8;
        channelButtons[i].setBounds (
            juce::Rectangle<int> (columnX[column], row.getY(), columnWidth[column], row.getHeight()).reduced (2));
    }
}
