/*
 * Tests the MIDI channel selector only through its child buttons. The fixture sizes the selector
 * and records every mask passed to onMaskChanged. Tests click the channel, "All" and "None"
 * buttons, then compare the recorded masks, channelMask() and the toggles' own state. Bit n-1 of
 * the 16-bit mask stands for channel n. setChannelMask is expected to change the toggles silently,
 * while clicks report. Other tests check button bounds at two widths and write PNG snapshots.
 */
#include "ui/settings/MidiChannelSelectorComponent.h"

#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MidiChannelSelectorTest : public ::testing::Test
{
protected:
    MidiChannelSelectorTest()
    {
        // The bounds in the layout test assume this 372 x 98 size.
        selector.setSize (372, 98);
        // Masks are kept in call order, so a test can compare the whole sequence of reports.
        selector.onMaskChanged = [this] (juce::uint16 mask) { reported.push_back (mask); };
    }

    juce::TextButton& button (const juce::String& text)
    {
        auto* found = findTextButton (selector, text);
        EXPECT_NE (found, nullptr) << text;
        return *found;
    }

    /** The mask as the toggles show it, read from the buttons themselves. */
    juce::uint16 shownMask()
    {
        juce::uint16 mask = 0;

        for (int channel = 1; channel <= 16; ++channel)
            if (button (juce::String (channel)).getToggleState())
                mask = (juce::uint16) (mask | (1u << (channel - 1)));

        return mask;
    }

    MidiChannelSelectorComponent selector;
    std::vector<juce::uint16> reported;
};
} // namespace

TEST_F (MidiChannelSelectorTest, StartsWithEveryChannelOn)
{
    EXPECT_EQ (selector.channelMask(), 0xffff);
    EXPECT_EQ (shownMask(), 0xffff);
    EXPECT_NE (
        findChild<juce::Label> (selector, [] (juce::Label& l) { return l.getText() == "Allowed MIDI Channels"; }),
        nullptr);
}

TEST_F (MidiChannelSelectorTest, SetChannelMaskShowsTheMaskWithoutReporting)
{
    // 5 is binary 101, so only channels 1 and 3 are on.
    selector.setChannelMask (5);

    EXPECT_EQ (selector.channelMask(), 5);
    EXPECT_EQ (shownMask(), 5);
    EXPECT_TRUE (button ("1").getToggleState());
    EXPECT_FALSE (button ("2").getToggleState());
    EXPECT_TRUE (button ("3").getToggleState());
    EXPECT_TRUE (reported.empty());
}

TEST_F (MidiChannelSelectorTest, ClickingAChannelFlipsItsBitAndReportsTheNewMask)
{
    clickButton (button ("2"));
    clickButton (button ("16"));
    clickButton (button ("2"));

    // 0xffff with channel 2 (bit 1) cleared is 0xfffd. Clearing channel 16 (bit 15) then gives
    // 0x7ffd. Setting channel 2 again gives 0x7fff.
    EXPECT_EQ (reported, (std::vector<juce::uint16> { 0xfffd, 0x7ffd, 0x7fff }));
    EXPECT_EQ (selector.channelMask(), 0x7fff);
}

TEST_F (MidiChannelSelectorTest, AllAndNoneSetEveryToggleAndReport)
{
    struct Case
    {
        juce::uint16 startMask;
        const char* buttonText;
        juce::uint16 expected;
    };

    const Case cases[] = {
        { 0xffff, "None", 0x0000 }, { 0x0005, "None", 0x0000 }, { 0x0000, "None", 0x0000 },
        { 0x0000, "All", 0xffff },  { 0x1234, "All", 0xffff },  { 0xffff, "All", 0xffff },
    };

    for (const auto& c : cases)
    {
        // Tags each case with its button and start mask in hex, so a failure names the case.
        SCOPED_TRACE (juce::String (c.buttonText) + " from " + juce::String::toHexString ((int) c.startMask));
        selector.setChannelMask (c.startMask);
        // Cleared after setChannelMask, so the vector holds only the click's report.
        reported.clear();

        clickButton (button (c.buttonText));

        // Exactly one report is expected even when the mask is already the target, as with None
        // from 0x0000.
        EXPECT_EQ (reported, std::vector<juce::uint16> { c.expected });
        EXPECT_EQ (shownMask(), c.expected);
    }
}

TEST_F (MidiChannelSelectorTest, AChannelClickedAfterNoneIsTheOnlyOneOn)
{
    clickButton (button ("None"));
    clickButton (button ("10"));

    // 0x0200 is bit 9, which is channel 10 alone.
    EXPECT_EQ (reported, (std::vector<juce::uint16> { 0x0000, 0x0200 }));
}

TEST_F (MidiChannelSelectorTest, ClicksWithoutAListenerStillFlipTheToggles)
{
    selector.onMaskChanged = nullptr;

    clickButton (button ("4"));

    // 0xfff7 is every bit but bit 3, so only channel 4 is off.
    EXPECT_EQ (selector.channelMask(), 0xfff7);
}

TEST_F (MidiChannelSelectorTest, LaysOutHeaderAndTwoRowsOfEight)
{
    struct Case
    {
        const char* buttonText;
        juce::Rectangle<int> bounds;
    };

    // Header buttons sit at y 8. Channel rows sit at y 40 and y 67, with columns 45 px apart: 8 +
    // 7 * 45 = 323.
    const Case cases[] = {
        { "All", { 242, 8, 52, 24 } }, { "None", { 298, 8, 62, 24 } }, { "1", { 8, 40, 41, 23 } },
        { "8", { 323, 40, 41, 23 } },  { "9", { 8, 67, 41, 23 } },     { "16", { 323, 67, 41, 23 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (button (c.buttonText).getBounds(), c.bounds) << c.buttonText;

    auto* label = findChild<juce::Label> (selector);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (6, 6, 234, 28));
}

TEST_F (MidiChannelSelectorTest, UnevenWidthsGiveTheRemainderToLaterColumns)
{
    // Inner width 100: columns 12, 12, 12, 12, 13, 13, 13, 13.
    selector.setSize (112, 98);

    // These are the column cells. Each button is inset 2 px on both sides, hence the +2 on x and
    // the -4 on width. 100 / 8 = 12 remainder 4, so the last four columns get 13.
    const int expectedX[] = { 6, 18, 30, 42, 54, 67, 80, 93 };
    const int expectedWidth[] = { 12, 12, 12, 12, 13, 13, 13, 13 };

    for (int column = 0; column < 8; ++column)
    {
        const auto bounds = button (juce::String (column + 1)).getBounds();
        EXPECT_EQ (bounds.getX(), expectedX[column] + 2) << column;
        EXPECT_EQ (bounds.getWidth(), expectedWidth[column] - 4) << column;
    }
}

TEST_F (MidiChannelSelectorTest, TinySizesNeverGiveNegativeBounds)
{
    // 10 x 10 is smaller than the margins alone.
    selector.setSize (10, 10);

    for (auto* child : selector.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }
}

TEST_F (MidiChannelSelectorTest, RendersToPng)
{
    EXPECT_TRUE (writeComponentPng (selector, "MidiChannelSelector-all.png").existsAsFile());

    // 0x0f0f lights channels 1-4 and 9-12.
    selector.setChannelMask (0x0f0f);
    EXPECT_TRUE (writeComponentPng (selector, "MidiChannelSelector-mixed.png").existsAsFile());
}
