/*
 * Splits one header row from the right into fixed-width slots for the four browser buttons,
 * separated by 6-pixel gaps.
 */
#include "ui/style/BrowserHeaderLayout.h"

juce::Rectangle<int> placeBrowserHeaderButtons (juce::Rectangle<int> header, juce::Component& loadButton,
                                                juce::Component& renameButton, juce::Component& deleteButton,
                                                juce::Component& closeButton)
{
    constexpr int headerGap = 6;

    // Widths 28 + 70 + 76 + 62 plus three gaps take 254 pixels; a narrower header leaves Load,
    // then Rename, with less or no room.
    closeButton.setBounds (header.removeFromRight (28));
    header.removeFromRight (headerGap);
    deleteButton.setBounds (header.removeFromRight (70));
    header.removeFromRight (headerGap);
    renameButton.setBounds (header.removeFromRight (76));
    header.removeFromRight (headerGap);
    loadButton.setBounds (header.removeFromRight (62));
    return header;
}
