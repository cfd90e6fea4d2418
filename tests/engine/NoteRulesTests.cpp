/*
 * Unit tests for NoteRules on its own: note and channel masks, snapping a pitch to the note set,
 * round-robin and free-channel choice, the queued note events written into a MidiBuffer, the split
 * flags, the arpeggio walk and velocity decay. Queued notes reach the buffer only through
 * writeNoteEvents, and a key counts as busy from the moment it is queued until its note-off is
 * written, so several tests depend on the order of these calls.
 */
#include "engine/NoteRules.h"

#include <gtest/gtest.h>

TEST (NoteRules, NoteMaskIsNeverEmptyAndKeepsTwelveBits)
{
    NoteRules rules;

    struct Case
    {
        int given, stored;
    };

    // 0 becomes 1 so the mask is never empty. 0x1FFF loses bit 12 and becomes 4095. 0x1000 has
    // only bit 12 set, leaves nothing and falls back to 1. 2741 already fits and is kept.
    for (auto c : { Case { 0, 1 }, Case { 0x1FFF, 4095 }, Case { 0x1000, 1 }, Case { 2741, 2741 } })
    {
        rules.setNoteMask (c.given);
        EXPECT_EQ (rules.getNoteMask(), c.stored) << c.given;
    }
}

TEST (NoteRules, SnapsToTheNearestPitchOfTheSetPreferringTheLowerOne)
{
    NoteRules rules;

    struct Case
    {
        int mask, note, expected;
    };

    const Case cases[] = {
        { 1, 66, 60 },       // C only: 60 and 72 both 6 away, the lower wins
        { 1, 67, 72 },       //
        { 2741, 61, 60 },    // C major: C# lies between C and D, the lower wins
        { 2741, 66, 65 },    // F# -> F
        { 0xFFF, 130, 127 }, // clamped into the MIDI range
        { 0xFFF, -5, 0 },    //
        { 1, 127, 127 },     // 132 is nearest and is clamped after the search
        { 1 << 11, 0, 0 },   // B only: -1 is nearest, clamped to 0
    };

    for (const auto& c : cases)
    {
        rules.setNoteMask (c.mask);
        EXPECT_EQ (rules.snapToNoteMask (c.note), c.expected) << "mask " << c.mask << " note " << c.note;
    }
}

TEST (NoteRules, ChannelMaskZeroMeansAllChannels)
{
    NoteRules rules;
    rules.setAllowedChannelMask (0);
    // Reading back 0 as 0xFFFF shows that all 16 channels are allowed.
    EXPECT_EQ (rules.getAllowedChannelMask(), 0xFFFF);

    rules.setAllowedChannelMask (0b100);
    // Channels count from 1, with channel n on bit n - 1, so 0b100 allows only channel 3, and 0
    // and 17 fall outside.
    EXPECT_FALSE (rules.isChannelAllowed (1));
    EXPECT_TRUE (rules.isChannelAllowed (3));
    EXPECT_FALSE (rules.isChannelAllowed (0));
    EXPECT_FALSE (rules.isChannelAllowed (17));
}

TEST (NoteRules, RoundRobinSkipsChannelsThatAreNotAllowed)
{
    NoteRules rules;
    rules.setAllowedChannelMask (0x8002); // channels 2 and 16

    std::vector<int> channels;

    for (int i = 0; i < 5; ++i)
        channels.push_back (rules.nextRoundRobinChannel());

    // The round robin cycles through the allowed channels only, from lowest to highest, and wraps
    // round.
    EXPECT_EQ (channels, (std::vector<int> { 2, 16, 2, 16, 2 }));
}

TEST (NoteRules, BusyKeyMovesABounceNoteToTheLowestFreeAllowedChannel)
{
    NoteRules rules;
    rules.setAllowedChannelMask (0b111);
    rules.queueNoteOn (1, 1, 60, 100, 0);

    EXPECT_TRUE (rules.isNoteBusy (1, 60)) << "queued in this block";
    // Key 60 is taken on channel 1, so the lowest allowed channel where it is free is 2.
    EXPECT_EQ (rules.findFreeChannel (1, 60), 2);

    juce::MidiBuffer out;
    rules.writeNoteEvents (out);
    EXPECT_TRUE (rules.isNoteBusy (1, 60)) << "sounding after the block";

    rules.queueNoteOff (1, 1, 60, 0);
    EXPECT_TRUE (rules.isNoteBusy (1, 60)) << "a queued note-off frees the key only when written";
    rules.writeNoteEvents (out);
    EXPECT_FALSE (rules.isNoteBusy (1, 60));
}

TEST (NoteRules, ABounceNoteBusyEverywhereKeepsItsPreferredChannel)
{
    NoteRules rules;
    rules.setAllowedChannelMask (0b011);
    rules.queueNoteOn (1, 1, 60, 100, 0);
    rules.queueNoteOn (2, 2, 60, 100, 0);

    // Both allowed channels hold key 60 before the mask narrows, so no channel is free and the
    // preferred channel is returned.
    rules.setAllowedChannelMask (0b010);
    EXPECT_EQ (rules.findFreeChannel (1, 60), 1) << "kept though channel 1 is no longer allowed";
}

TEST (NoteRules, EveryNoteOnIsPrecededByANoteOffOfItsKey)
{
    NoteRules rules;
    rules.queueNoteOn (1, 3, 64, 100, 0);
    rules.queueNoteOn (2, 4, 65, 200, 1);
    rules.queueNoteOn (3, 5, 66, 10, 9);

    juce::MidiBuffer out;
    rules.writeNoteEvents (out);

    std::vector<std::vector<int>> written;

    for (const auto m : out)
        written.push_back ({ m.samplePosition, m.data[0], m.data[1], m.data[2] });

    // Each note-on is preceded by a note-off of its key one sample earlier, clamped at 0: on at 0
    // gives off at 0, on at 1 gives off at 0, on at 9 gives off at 8. Status bytes carry channel -
    // 1 in the low nibble, and velocity 200 is capped at 127.
    EXPECT_EQ (written, (std::vector<std::vector<int>> { { 0, 0x82, 64, 0 },
                                                         { 0, 0x92, 64, 100 },
                                                         { 0, 0x83, 65, 0 },
                                                         { 1, 0x93, 65, 127 }, // velocity capped
                                                         { 8, 0x84, 66, 0 },
                                                         { 9, 0x94, 66, 10 } }));
    // Writing empties the queue.
    EXPECT_TRUE (rules.getNoteEvents().empty());
}

TEST (NoteRules, SwitchingOffTheOnlySplitFlagSwitchesTheOtherOn)
{
    NoteRules rules;

    // At least one split flag is always on: turning off the only one that is on switches the other
    // back on.
    rules.setSplitLeft (false);
    EXPECT_FALSE (rules.getSplitLeft());
    EXPECT_TRUE (rules.getSplitRight());

    rules.setSplitRight (false);
    EXPECT_TRUE (rules.getSplitLeft());
    EXPECT_FALSE (rules.getSplitRight());

    rules.setSplitLeft (false);
    EXPECT_FALSE (rules.getSplitLeft());
    EXPECT_TRUE (rules.getSplitRight());
}

TEST (NoteRules, ArpeggioIndexWalksTwoUpOneDown)
{
    std::vector<int> walk;

    for (int b = 0; b < 12; ++b)
        walk.push_back (NoteRules::arpeggioIndex (b, 100));

    // Each group of three steps goes up, up and back down one, so the index rises by two every
    // three bounces.
    EXPECT_EQ (walk, (std::vector<int> { 0, 1, 2, 1, 2, 3, 4, 3, 4, 5, 6, 5 }));
    // With 1 as the second argument the walk stays at 0.
    EXPECT_EQ (NoteRules::arpeggioIndex (7, 1), 0);
}

TEST (NoteRules, VelocityDecayTruncatesAndClamps)
{
    struct Case
    {
        float velocity;
        bool held, afterRelease;
        float factor, expected;
    };

    // The result is velocity times factor, truncated and clamped to 1 to 127, so 3 × 0.5 = 1.5
    // gives 1 and 200 gives 127. A held key keeps its velocity only after release.
    const Case cases[] = {
        { 100.0f, true, false, 0.7f, 70.0f },   { 100.0f, true, true, 0.7f, 100.0f }, // held keys keep it
        { 100.0f, false, true, 0.7f, 70.0f },   { 3.0f, false, false, 0.5f, 1.0f },   // 1.5 truncates to 1
        { 127.0f, false, false, 1.0f, 127.0f }, { 200.0f, false, false, 1.0f, 127.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoteRules::decayVelocity (c.velocity, c.held, c.afterRelease, c.factor), c.expected)
            << c.velocity << " x " << c.factor;
}

TEST (NoteRules, ANoteEndedInItsOwnBlockIsNeverSentBeforeItStarts)
{
    NoteRules rules;
    // Ended in the block it started, the note gets its leading note-off at 119, its note-on at 120
    // and its own note-off moved to 120, after the note-on. The older note's note-off stays at 0.
    rules.queueNoteOn (7, 1, 60, 100, 120);
    rules.queueNoteOff (7, 1, 60, 0); // e.g. the ball was removed in its launch block
    rules.queueNoteOff (3, 2, 61, 0); // an older note keeps its position

    juce::MidiBuffer out;
    rules.writeNoteEvents (out);

    std::vector<std::vector<int>> written;

    for (const auto m : out)
        written.push_back ({ m.samplePosition, m.data[0], m.data[1] });

    EXPECT_EQ (written, (std::vector<std::vector<int>> {
                            { 0, 0x81, 61 }, { 119, 0x80, 60 }, { 120, 0x90, 60 }, { 120, 0x80, 60 } }));
    // The key is free once its final note-off has been written.
    EXPECT_FALSE (rules.isNoteBusy (1, 60));
}
