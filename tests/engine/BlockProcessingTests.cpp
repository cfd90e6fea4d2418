/*
 * Drives the audio processor block by block through EngineHarness, checking the MIDI each block
 * emits, the audio it leaves and the state of its balls and physics world. Each test feeds a list
 * of MidiEvents to run(), which processes one block and returns that block's output events.
 * BounceFixture freezes the world so that a test forces each counted bounce with bounce() before
 * the next run(). Parameterised suites cover release lengths, arpeggiator modes, bounce limits,
 * split gating, wall rebuilds and mod wheel targets, and each suite's name lambda labels its
 * instances.
 */
#include "support/EngineHarness.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using E = MidiEvent;
using Events = std::vector<MidiEvent>;

// Keeps only the note-ons, in their original order, so a test can compare the notes played without
// the note-offs that come before or end them.
Events noteOnsOf (const Events& events)
{
    Events ons;

    for (const auto& e : events)
        if (e.isNoteOn())
            ons.push_back (e);

    return ons;
}

/** A frozen engine whose bounces a test makes one at a time, with every pitch allowed. */
class BounceFixture : public ::testing::Test
{
protected:
    // Runs before every fixture test body, so no bounce happens unless a test calls bounce(), and
    // the expected pitches are not affected by a narrower note set.
    BounceFixture()
    {
        engine.freezeWorld();
        engine.allowEveryPitch();
    }

    /** Launches one ball with key 60 and returns the launch block's output. */
    Events launch (int key = 60, int velocity = 100) { return engine.run ({ E::noteOn (1, key, velocity, 0) }); }

    /** Makes n counted bounces of the first ball, one per block, and returns the bounce notes played. */
    std::vector<int> bounceNotes (int n)
    {
        // Each pass forces exactly one bounce and runs one block. A bounce that sounds nothing,
        // such as a rest or a ball's last bounce, adds no entry, so the result can be shorter than
        // n; MaxBounces depends on that.
        std::vector<int> notes;

        for (int i = 0; i < n; ++i)
        {
            engine.bounce();

            for (const auto& e : noteOnsOf (engine.run()))
                notes.push_back (e.data1);
        }

        return notes;
    }

    // Default construction; other tests' numbers (a 512-sample hold and a 1200-sample minimum of
    // 25 ms) show this is 48 kHz with 512-sample blocks.
    EngineHarness engine;
};
} // namespace

//==============================================================================
TEST (BlockProcessing, EmptyBlockOnFreshEngineIsSilentAndEmpty)
{
    EngineHarness engine;
    engine.audio.clear();
    // A nonzero sample is written first, so a zero magnitude afterwards shows that the block
    // cleared the buffer rather than leaving it untouched.
    engine.audio.setSample (0, 3, 0.5f);

    EXPECT_TRUE (engine.run().empty());
    EXPECT_EQ (engine.audio.getMagnitude (0, engine.audio.getNumSamples()), 0.0f);
}

TEST (BlockProcessing, NoteOnLaunchesBallAndPlaysLaunchNoteAfterItsNoteOff)
{
    EngineHarness engine;

    const auto out = engine.run ({ E::noteOn (1, 60, 100, 10) });

    // The launch note-on at sample 10 comes with a note-off for the same channel and key one
    // sample earlier, at 9.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 9), E::noteOn (1, 60, 100, 10) }));
    EXPECT_EQ (engine.flow().getBalls().size(), 1u);
}

TEST (BlockProcessing, LaunchNoteIsSnappedToTheNoteSet)
{
    EngineHarness engine;
    engine.processor.setNoteMask (1); // C only: 66 lies 6 from 60 and from 72, the lower wins

    const auto out = engine.run ({ E::noteOn (1, 66, 90, 0) });

    // At sample 0 the note-off cannot move one sample earlier, so the note-off and the note-on
    // share sample 0.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0), E::noteOn (1, 60, 90, 0) }));
}

TEST (BlockProcessing, NoteOnPastTheBlockEndIsSentAtTheLastSample)
{
    EngineHarness engine (48000.0, 256);

    const auto out = engine.run ({ E::noteOn (1, 60, 100, 1000) });

    // A 256-sample block has its last sample at 255, so the note-on at 1000 is clamped there and
    // its note-off lands one sample before, at 254.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 254), E::noteOn (1, 60, 100, 255) }));
}

TEST (BlockProcessing, LaunchNotesTakeSuccessiveChannels)
{
    EngineHarness engine;

    // Two launches in the same block take channels 1 and 2 in input order.
    const auto out = noteOnsOf (engine.run ({ E::noteOn (1, 60, 100, 0), E::noteOn (1, 64, 100, 5) }));

    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].channel(), 1);
    EXPECT_EQ (out[1].channel(), 2);
}

TEST (BlockProcessing, AllowedChannelsOneAndThreeAlternate)
{
    EngineHarness engine;
    // Bits 0 and 2 are set, which these results map to channels 1 and 3. Four launches in separate
    // blocks cycle through them as 1, 3, 1, 3.
    engine.processor.setAllowedChannelMask (0b101);

    std::vector<int> channels;

    for (int i = 0; i < 4; ++i)
        for (const auto& e : noteOnsOf (engine.run ({ E::noteOn (1, 60 + 2 * i, 100, 0) })))
            channels.push_back (e.channel());

    EXPECT_EQ (channels, (std::vector<int> { 1, 3, 1, 3 }));
}

TEST (BlockProcessing, MonoEndsTheSoundingBallAtTheNextNoteOn)
{
    EngineHarness engine;
    engine.processor.setMonoMode (true);

    const auto out = engine.run ({ E::noteOn (1, 60, 100, 0), E::noteOn (1, 64, 100, 20) });

    // The first ball's launch note gets two note-offs at the second note-on (its note entry and its
    // current note), then the second launch note follows on the next channel.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0), E::noteOn (1, 60, 100, 0), E::noteOff (2, 64, 19),
                              E::noteOff (1, 60, 20), E::noteOff (1, 60, 20), E::noteOn (2, 64, 100, 20) }));
    // Only the second ball is left after the mono note-on.
    EXPECT_EQ (engine.flow().getBalls().size(), 1u);
}

TEST (BlockProcessing, NoteOffEndsTheLaunchNoteAtItsSample)
{
    EngineHarness engine;
    engine.run ({ E::noteOn (1, 60, 100, 0) });

    // The key's note-off at sample 33 ends the launch note at exactly that sample.
    EXPECT_EQ (engine.run ({ E::noteOff (1, 60, 33) }), (Events { E::noteOff (1, 60, 33) }));
    EXPECT_TRUE (engine.run ({ E::noteOff (1, 60, 0) }).empty()) << "a second note-off finds no ball";
}

// Pairs a sample rate with the release length expected when a key is released in the block that
// launched it.
struct ReleaseCase
{
    double sampleRate;
    // Both values are 25 ms of samples with the fraction dropped: 44100 × 0.025 = 1102.5 gives
    // 1102, and 48000 × 0.025 = 1200.
    int expectedReleaseSamples;
};

/** How ctest lists the case. */
static void PrintTo (const ReleaseCase& c, std::ostream* os)
{
    *os << (int) c.sampleRate << " Hz: " << c.expectedReleaseSamples << " samples";
}

class ReleaseLength : public ::testing::TestWithParam<ReleaseCase>
{
};

TEST_P (ReleaseLength, KeyReleasedInItsLaunchBlockGetsTheMinimumLength)
{
    // Note-on at sample 0 and note-off at sample 100 of the same 512-sample block: a 100-sample
    // hold, far below the minimum, so the minimum is what gets stored.
    EngineHarness engine (GetParam().sampleRate, 512);

    engine.run ({ E::noteOn (1, 60, 100, 0), E::noteOff (1, 60, 100) });

    ASSERT_EQ (engine.flow().getBalls().size(), 1u);
    EXPECT_EQ (engine.flow().getBalls()[0]->releaseSamples, GetParam().expectedReleaseSamples);
}

// Each instance is named by its whole-number rate, for example "44100Hz".
INSTANTIATE_TEST_SUITE_P (SampleRates, ReleaseLength,
                          ::testing::Values (ReleaseCase { 44100.0, 1102 }, ReleaseCase { 48000.0, 1200 }),
                          [] (const ::testing::TestParamInfo<ReleaseCase>& testCase)
                          { return std::to_string ((int) testCase.param.sampleRate) + "Hz"; });

TEST (BlockProcessing, ReleaseLengthFollowsHowLongTheKeyWasHeld)
{
    EngineHarness engine (48000.0, 512);
    engine.run ({ E::noteOn (1, 60, 100, 0) });
    engine.run();
    engine.run();
    engine.run ({ E::noteOff (1, 60, 0) });

    ASSERT_EQ (engine.flow().getBalls().size(), 1u);
    // The key is held through the launch block and two empty blocks and released at sample 0 of
    // the fourth, so it is held 3 × 512 = 1536 samples. That is above the 1200-sample minimum, so
    // the hold length itself becomes the release length.
    EXPECT_EQ (engine.flow().getBalls()[0]->releaseSamples, 3 * 512);
}

//==============================================================================
TEST (BlockProcessing, AHalfStepBlockCarriesItsRemainderToTheNextBlock)
{
    EngineHarness engine (48000.0, 512);
    engine.setParameter ("time", 1.0f);
    engine.run();

    // 512 samples at 48 kHz are 10.67 ms: one 8.33 ms step and about 2.33 ms carried over.
    const auto timeScale = (double) engine.processor.getTimeScale();
    ASSERT_NEAR (timeScale, 1.0, 1.0e-6);
    // With a step of 1/120 s, the carried remainder is the block's duration times the time scale
    // minus one step: 0.0106667 − 0.0083333 ≈ 0.0023333 s.
    EXPECT_NEAR (engine.flow().getStepAccumulator(), 512.0 / 48000.0 * timeScale - 1.0 / 120.0, 1e-12);
}

TEST (BlockProcessing, AOneSecondBlockTakesSixteenStepsAndKeepsLessThanOneStep)
{
    EngineHarness engine (48000.0, 512);
    // With the walls hidden, the ball meets nothing while it falls, so its speed depends only on
    // gravity and the number of steps.
    engine.processor.setWallsHidden (true);
    // The second argument makes this one block 48000 samples long, a full second at 48 kHz.
    engine.run ({ E::noteOn (1, 60, 100, 0) }, 48000);

    // A free ball's vertical speed grows by g x dt per step, so it counts the steps taken.
    const auto* body = engine.flow().getPhysics().getWorld()->GetBodyList();
    ASSERT_NE (body, nullptr);
    // Starting from rest, sixteen steps of 1/120 s give a vertical speed of −g × 16/120.
    EXPECT_NEAR (body->GetLinearVelocity().y, -engine.processor.getGravity() * 16.0f / 120.0f, 1e-3f);
    EXPECT_GE (engine.flow().getStepAccumulator(), 0.0);
    // However long the block, whatever is left over stays in [0, 1/120), less than one step.
    EXPECT_LT (engine.flow().getStepAccumulator(), 1.0 / 120.0);
}

TEST (BlockProcessing, ZeroSampleRateKeepsTheWorldStill)
{
    EngineHarness engine (48000.0, 512);
    // Setting the sample rate to 0 must leave the step accumulator at exactly 0, even across a
    // launch block and an empty block.
    engine.processor.setPlayConfigDetails (0, 2, 0.0, 512);

    engine.run ({ E::noteOn (1, 60, 100, 0) });
    engine.run();

    EXPECT_EQ (engine.flow().getStepAccumulator(), 0.0);
}

//==============================================================================
TEST_F (BounceFixture, EachCountedBounceEndsTheNoteAndStartsTheNextStepAtSampleEight)
{
    launch();
    // Offsets are semitones from the launch key, so in Up mode the first counted bounce plays 60 +
    // 4 = 64.
    engine.processor.applyPattern ("Test", { 0, 4, 7, 12 });
    engine.setParameter ("arp_type", 1);

    engine.bounce();
    const auto out = engine.run();

    // The Default preset's decay 0.84 of 100 is 84; the bounce note moves to a free channel only when its key is busy.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0), E::noteOff (1, 64, 7), E::noteOn (1, 64, 84, 8) }));
}

TEST_F (BounceFixture, ARepeatedPitchMovesToAnotherFreeChannel)
{
    launch();
    engine.processor.applyPattern ("Test", { 0 });

    engine.bounce();
    const auto out = engine.run();

    // With a one-step pattern the bounce repeats key 60, and that note's note-off and note-on go
    // out on channel 2 while the launch note's note-off stays on channel 1.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0), E::noteOff (2, 60, 7), E::noteOn (2, 60, 84, 8) }));
}

TEST_F (BounceFixture, ABounceInAShortBlockStaysInsideTheBlock)
{
    launch();
    engine.processor.applyPattern ("Test", { 0, 7 });
    engine.setParameter ("arp_type", 1);

    engine.bounce();
    const auto out = engine.run ({}, 4);

    // In a 4-sample block the bounce note cannot start at sample 8. It is placed on the last
    // sample, 3, with its note-off at 2.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0), E::noteOff (1, 67, 2), E::noteOn (1, 67, 84, 3) }));
}

// One arpeggiator case: the mode index, a pattern of semitone offsets from the launch key, and the
// notes expected from successive counted bounces.
struct ArpCase
{
    const char* name;
    int arpType;
    std::vector<int> pattern;
    std::vector<int> expected; // the notes of the counted bounces that sound, base 60
    int bounces = 0;           // counted bounces to make; 0: one per expected note
};

/** How ctest lists the case. */
static void PrintTo (const ArpCase& c, std::ostream* os)
{
    *os << c.name;
}

class Arpeggiator : public BounceFixture, public ::testing::WithParamInterface<ArpCase>
{
};

TEST_P (Arpeggiator, WalksThePatternFromTheBaseNote)
{
    const auto& c = GetParam();
    // Max-bounces index 8 ends a ball only at bounce 100 (see the MaxBounces table), and decay 1.0
    // keeps the launch velocity. So no ball ends during any case's bounce count.
    engine.setParameter ("arp_type", (float) c.arpType);
    engine.setParameter ("max_bounces", 8);
    engine.processor.setDecayFactor (1.0f);
    engine.processor.applyPattern ("Test", c.pattern);
    launch();

    EXPECT_EQ (bounceNotes (c.bounces > 0 ? c.bounces : (int) c.expected.size()), c.expected);
}

// In the downward modes the pattern's last step sounds as the base note; a rest has no pitch, so the
// last step that sounds takes its place.
INSTANTIATE_TEST_SUITE_P (
    Modes, Arpeggiator,
    ::testing::Values (ArpCase { "None", 0, { 0, 4, 7, 12 }, { 60, 60, 60 } },
                       ArpCase { "Up", 1, { 0, 4, 7, 12 }, { 64, 67, 72, 60, 64, 67, 72, 60 } },
                       ArpCase { "Down", 2, { 0, 4, 7, 12 }, { 55, 52, 48, 60, 55, 52, 48, 60 } },
                       ArpCase { "UpDown", 3, { 0, 4, 7, 12 }, { 64, 67, 72, 67, 64, 60, 64, 67 } },
                       ArpCase { "DownUp", 4, { 0, 4, 7, 12 }, { 55, 52, 48, 52, 55, 60, 55, 52 } },
                       ArpCase { "UpUp", 5, { 0, 4, 7, 12 }, { 64, 67, 72, 72, 76, 79, 84, 84 } },
                       ArpCase { "DownDown", 6, { 0, 4, 7, 12 }, { 55, 52, 48, 48, 43, 40, 36, 36 } },
                       ArpCase { "Up2Down1", 7, { 0, 4, 7, 12 }, { 64, 67, 64, 67, 72, 60, 72, 60 } },
                       ArpCase { "UpUpOneStep", 5, { 0 }, { 72, 84, 60, 72 } },
                       ArpCase { "DownWithALastRest", 2, { 0, 4, -99 }, { 60, 56 }, 3 },
                       ArpCase { "DownUpWithALastRest", 4, { 7, -99 }, { 60, 60 }, 3 },
                       ArpCase { "DownDownWithALastRest", 6, { 0, 5, -99 }, { 60, 55, 48 }, 4 }),
    [] (const ::testing::TestParamInfo<ArpCase>& testCase) { return std::string (testCase.param.name); });

TEST_F (BounceFixture, RandomModeStaysInsideThePattern)
{
    engine.setParameter ("arp_type", 8);
    engine.processor.setDecayFactor (1.0f);
    engine.processor.applyPattern ("Test", { 0, 4, 7 });
    launch();

    // Mode 8 is given 30 bounces, and every note played must be one of the pattern's pitches above
    // 60.
    for (auto note : bounceNotes (30))
        EXPECT_TRUE (note == 60 || note == 64 || note == 67) << note;
}

TEST_F (BounceFixture, ARestEndsTheNoteAndStartsNone)
{
    engine.setParameter ("arp_type", 1);
    engine.processor.applyPattern ("Test", { 0, -99 });
    launch();

    engine.bounce();
    // In Up mode the first counted bounce lands on the rest at offset −99. It only ends the launch
    // note and starts nothing.
    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 60, 0) }));
    EXPECT_EQ (engine.flow().getBalls().size(), 1u) << "a rest keeps the ball";
}

// Maps a max_bounces parameter index to the counted bounce at which the ball ends: index 0 ends at
// bounce 2, 6 at 8, and 8 at 100.
struct MaxBouncesCase
{
    int maxBouncesIndex;
    int countedBouncesToEnd;
};

/** How ctest lists the case. */
static void PrintTo (const MaxBouncesCase& c, std::ostream* os)
{
    *os << "index " << c.maxBouncesIndex << ": ends at bounce " << c.countedBouncesToEnd;
}

class MaxBounces : public BounceFixture, public ::testing::WithParamInterface<MaxBouncesCase>
{
};

TEST_P (MaxBounces, BallEndsAtItsLastCountedBounce)
{
    engine.setParameter ("max_bounces", (float) GetParam().maxBouncesIndex);
    engine.processor.setDecayFactor (1.0f);
    launch();

    const auto bounces = GetParam().countedBouncesToEnd;
    // Every counted bounce before the last must sound, so exactly bounces − 1 notes are expected.
    // Index 8 runs 99 blocks here.
    const auto notes = bounceNotes (bounces - 1);

    EXPECT_EQ ((int) notes.size(), bounces - 1);
    ASSERT_EQ (engine.flow().getBalls().size(), 1u);
    // Once only the final bounce is left, the ball is flagged lastBounce before that bounce
    // happens.
    EXPECT_TRUE (engine.flow().getBalls()[0]->lastBounce);

    engine.bounce();
    const auto last = engine.run();
    EXPECT_TRUE (noteOnsOf (last).empty());
    EXPECT_FALSE (last.empty()) << "the sounding note ends";
    // The final bounce plays no note-on, but it sends the note-off for the sounding note and
    // removes the ball.
    EXPECT_TRUE (engine.flow().getBalls().empty());
}

INSTANTIATE_TEST_SUITE_P (Table, MaxBounces,
                          ::testing::Values (MaxBouncesCase { 0, 2 }, MaxBouncesCase { 6, 8 },
                                             MaxBouncesCase { 8, 100 }),
                          [] (const ::testing::TestParamInfo<MaxBouncesCase>& testCase)
                          {
                              // Builds names such as "Index6EndsAt8".
                              return "Index" + std::to_string (testCase.param.maxBouncesIndex) + "EndsAt" +
                                     std::to_string (testCase.param.countedBouncesToEnd);
                          });

TEST_F (BounceFixture, VelocityDecaysUntilTheBallFallsSilent)
{
    // A decay factor of 0.5 halves the velocity at each counted bounce, from a launch velocity of
    // 10.
    engine.processor.setDecayFactor (0.5f);
    launch (60, 10);

    // 10 -> 5 -> 2 -> 1: the third bounce's velocity is below 1.1 and ends the ball.
    std::vector<int> velocities;

    for (int i = 0; i < 3; ++i)
    {
        engine.bounce();

        for (const auto& e : noteOnsOf (engine.run()))
            velocities.push_back (e.data2);
    }

    // Three bounces give only two note-ons, because the third bounce's velocity ends the ball
    // instead of sounding.
    EXPECT_EQ (velocities, (std::vector<int> { 5, 2 }));
    EXPECT_TRUE (engine.flow().getBalls().empty());
}

TEST_F (BounceFixture, DecayAfterReleaseKeepsTheVelocityWhileTheKeyIsHeld)
{
    engine.setParameter ("decay_after_release", 1);
    launch (60, 100);

    engine.bounce();
    // With decay_after_release on, a bounce while the key is still held plays at the launch
    // velocity of 100.
    EXPECT_EQ (noteOnsOf (engine.run()).at (0).data2, 100);

    engine.run ({ E::noteOff (1, 60, 0) });
    engine.bounce();
    // After the key's note-off, decay applies again: 100 × 0.84 = 84.
    EXPECT_EQ (noteOnsOf (engine.run()).at (0).data2, 84);
}

// A split-gate case: which walls may sound, and whether each of the first four forced bounces
// produces a note-on.
struct SplitCase
{
    bool left;
    bool right;
    // In the table, right alone sounds on bounces 1 and 3 and left alone on 2 and 4. So the forced
    // bounces alternate walls, starting with the one the right flag gates.
    std::vector<bool> soundsAtBounce; // bounces 1, 2, 3, 4
};

/** How ctest lists the case. */
static void PrintTo (const SplitCase& c, std::ostream* os)
{
    *os << "left " << (c.left ? "on" : "off") << ", right " << (c.right ? "on" : "off");
}

class SplitGate : public BounceFixture, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P (SplitGate, LetsOnlyTheChosenWallsPlay)
{
    engine.processor.setSplitLeft (GetParam().left);
    engine.processor.setSplitRight (GetParam().right);
    engine.processor.setDecayFactor (1.0f);
    launch();

    std::vector<bool> sounded;

    for (int i = 0; i < 4; ++i)
    {
        engine.bounce();
        const auto out = engine.run();
        // A bounce that sounds is one with at least one note-on in its block's output.
        sounded.push_back (! noteOnsOf (out).empty());

        if (noteOnsOf (out).empty())
        {
            // A gated bounce must produce no events at all, not even a note-off.
            EXPECT_TRUE (out.empty()) << "a held-back bounce leaves the previous note sounding";
        }
    }

    EXPECT_EQ (sounded, GetParam().soundsAtBounce);
}

INSTANTIATE_TEST_SUITE_P (Flags, SplitGate,
                          ::testing::Values (SplitCase { true, true, { true, true, true, true } },
                                             SplitCase { true, false, { false, true, false, true } },
                                             SplitCase { false, true, { true, false, true, false } },
                                             // both off is never stored: left comes back on
                                             SplitCase { false, false, { false, true, false, true } }),
                          [] (const ::testing::TestParamInfo<SplitCase>& testCase) {
                              return std::string (testCase.param.left ? "Left" : "NoLeft") +
                                     (testCase.param.right ? "Right" : "NoRight");
                          });

TEST_F (BounceFixture, NoteAfterReleaseEndsAfterTheReleaseLength)
{
    launch();
    engine.run ({ E::noteOff (1, 60, 0) }); // held 512 samples: the 25 ms minimum, 1200, wins

    engine.bounce();
    EXPECT_EQ (noteOnsOf (engine.run()), (Events { E::noteOn (1, 64, 84, 8) }));
    // The release length, fixed when the key went up, is still 1200 once the bounce note has
    // started.
    ASSERT_EQ (engine.flow().getBalls().at (0)->releaseSamples, 1200);

    // The count starts in the block that made the note: 1200 - 512 - 512 is still above 0, the next
    // block's count reaches it and the note ends at that block's last sample.
    EXPECT_TRUE (engine.run().empty());
    // The note-off goes on the last sample, 511, of the block whose countdown reaches 0.
    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 64, 511) }));
}

//==============================================================================
TEST (BlockProcessing, PatternEntryHandsNotesToTheEditorAndPassesThemThrough)
{
    EngineHarness engine;
    std::vector<int> received;
    engine.processor.setOnPatternEntryNote ([&received] (int note) { received.push_back (note); });
    engine.processor.setPatternEntryActive (true);

    const Events input { E::noteOn (3, 61, 90, 4), E::noteOff (3, 61, 40) };
    // In pattern-entry mode the input comes back unchanged and launches no ball.
    EXPECT_EQ (engine.run (input), input);
    EXPECT_TRUE (engine.flow().getBalls().empty());

    engine.processor.deliverPatternEntryNotes();
    // Notes reach the receiver only when deliverPatternEntryNotes runs, and only the note-on's
    // key, 61, is handed over; the note-off adds nothing.
    EXPECT_EQ (received, (std::vector<int> { 61 }));

    engine.processor.setOnPatternEntryNote (nullptr);
    // Pattern entry is switched on again because emptying the receiver switches it off, as the
    // next test checks.
    engine.processor.setPatternEntryActive (true);
    engine.run ({ E::noteOn (1, 50, 90, 0) });
    engine.processor.deliverPatternEntryNotes(); // an emptied receiver is simply not called
    EXPECT_EQ (received, (std::vector<int> { 61 }));
}

TEST (BlockProcessing, EmptyingThePatternEntryReceiverEndsPatternEntry)
{
    // The editor empties the receiver when it closes; the plug-in must not go on launching nothing.
    EngineHarness engine;
    engine.processor.setOnPatternEntryNote ([] (int) {});
    engine.processor.setPatternEntryActive (true);
    // While pattern entry is on, the note-on passes through alone, with no generated note-off
    // before it.
    EXPECT_TRUE (engine.run ({ E::noteOn (1, 61, 90, 0) }) == (Events { E::noteOn (1, 61, 90, 0) }));

    engine.processor.setOnPatternEntryNote (nullptr);

    EXPECT_FALSE (engine.processor.isPatternEntryActive());
    // With pattern entry off, the same kind of note-on launches a ball again, with its usual
    // preceding note-off.
    EXPECT_EQ (engine.run ({ E::noteOn (1, 62, 90, 0) }), (Events { E::noteOff (1, 62, 0), E::noteOn (1, 62, 90, 0) }));
    EXPECT_EQ (engine.flow().getBalls().size(), 1u);
}

//==============================================================================
namespace
{
// A named action that rebuilds the walls, or prepares the processor again, in the middle of a
// test.
struct RebuildCase
{
    const char* name;
    std::function<void (EngineHarness&)> rebuild;
};

/** How ctest lists the case. */
static void PrintTo (const RebuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class HiddenWalls : public ::testing::TestWithParam<RebuildCase>
{
};
} // namespace

TEST_P (HiddenWalls, StayHiddenThroughARebuild)
{
    EngineHarness engine;
    // Setting the panic parameter and running one block hides the walls by turning them into
    // sensors.
    engine.setParameter ("panic", 1.0f);
    engine.run();
    ASSERT_TRUE (engine.flow().getPhysics().areWallsSensors());

    GetParam().rebuild (engine);
    engine.run();

    EXPECT_TRUE (engine.flow().getPhysics().areWallsSensors());
    // Both the physics world and the processor's own flag must still report hidden walls after the
    // rebuild.
    EXPECT_TRUE (engine.processor.getWallsHidden());

    // A ball flies through the walls nobody sees: its launch note is all it plays.
    size_t noteOns = 0;

    // A single launch in block 0, then 59 empty blocks; any bounce off a wall would add a note-on.
    for (int block = 0; block < 60; ++block)
        for (const auto& e : engine.run (block == 0 ? Events { E::noteOn (1, 60, 100, 0) } : Events {}))
            noteOns += e.isNoteOn() ? 1u : 0u;

    EXPECT_EQ (noteOns, 1u);
}

INSTANTIATE_TEST_SUITE_P (
    Rebuilds, HiddenWalls,
    ::testing::Values (RebuildCase { "ModWheelTopWall",
                                     [] (EngineHarness& e)
                                     {
                                         // Mod target 1 moves the top wall; a controller 1 value
                                         // of 100 drives it.
                                         e.setParameter ("mod", 1);
                                         e.run ({ E::controller (1, 1, 100, 0) });
                                     } },
                       RebuildCase { "ModWheelBottomWall",
                                     [] (EngineHarness& e)
                                     {
                                         // Mod target 2 moves the bottom wall, here with
                                         // controller value 30.
                                         e.setParameter ("mod", 2);
                                         e.run ({ E::controller (1, 1, 30, 0) });
                                     } },
                       RebuildCase { "WallDrag", [] (EngineHarness& e) { e.processor.setTopWidth (4.0f); } },
                       RebuildCase { "BottomWallDrag", [] (EngineHarness& e) { e.processor.setBottomWidth (2.0f); } },
                       RebuildCase { "SecondPrepare", [] (EngineHarness& e)
                                     { e.processor.prepareToPlay (e.sampleRate, e.blockSize); } }),
    [] (const ::testing::TestParamInfo<RebuildCase>& testCase) { return std::string (testCase.param.name); });

TEST (BlockProcessing, APresetShowsTheWallsAndSaysSoInThePanicParameter)
{
    ScopedTestHome home;
    EngineHarness engine;
    engine.setParameter ("panic", 1.0f);
    engine.run();
    ASSERT_TRUE (engine.flow().getPhysics().areWallsSensors());

    // "Romantic" must load; loading it shows the walls again.
    ASSERT_TRUE (engine.processor.loadPreset ("Romantic"));
    engine.run();

    EXPECT_FALSE (engine.processor.getWallsHidden());
    EXPECT_FALSE (engine.flow().getPhysics().areWallsSensors());
    // The raw value of the panic parameter falls back to 0, so the parameter agrees with the
    // visible walls.
    EXPECT_EQ (engine.processor.getParameterState().getRawParameterValue ("panic")->load(), 0.0f);
}

//==============================================================================
TEST (BlockProcessing, ATimeChangeInsideABlockCannotSplitItsSteppingDecision)
{
    // The mod wheel's time target changes the time scale in the middle of a block: after the block's
    // start, where it decides whether the world steps and so whether collision filters may change,
    // and before the stepping. Both must go by the same time scale: a ball refiltered in a block that
    // then does not step, and destroyed before the next step, leaves Box2D a stale proxy that
    // crashes a later step.
    EngineHarness engine (48000.0, 512);
    // Mod target 5 is Time in modWheelTargetNames, so the wheel drives the time parameter.
    engine.setParameter ("mod", 5);
    engine.setParameter ("time", 0.1f);
    engine.run ({ E::noteOn (1, 60, 100, 0) }); // at time 0.1 this block does not step
    ASSERT_EQ (engine.flow().getBalls().size(), 1u);

    auto& ball = *engine.flow().getPhysics().getWorld()->GetBodyList();
    const auto launchedAt = ball.GetPosition();

    engine.processor.setBallCollisions (true);
    engine.setParameter ("time", 1.0f);

    // At time 1.0 the block steps, so its start gives the ball ball-to-ball collisions; the wheel,
    // at its lowest, then sets time 0.1, at which the block would not step.
    engine.run ({ E::controller (1, 1, 0, 0) });
    // Controller value 0, the wheel's lowest point, sets a time scale of 0.1.
    EXPECT_NEAR (engine.processor.getTimeScale(), 0.1f, 1.0e-6f);

    // The ball's mask includes the ball category bit, so the collision setting reached the ball in
    // this block.
    ASSERT_EQ (ball.GetFixtureList()->GetFilterData().maskBits,
               PhysicsWorld::wallCategoryMask | PhysicsWorld::ballCategoryBit);
    // A change of position shows the world really stepped in the block that changed the filters.
    EXPECT_NE (ball.GetPosition().x, launchedAt.x) << "the filters changed in a block that did not step";
}

TEST_F (BounceFixture, PatternEntryLetsBouncesEndNotesButStartNone)
{
    launch();
    engine.processor.setPatternEntryActive (true);

    engine.bounce();
    // While pattern entry is on, a bounce only ends the launch note and starts no note.
    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 60, 0) }));
}

TEST (BlockProcessing, MalformedNoteMessagesAreDropped)
{
    EngineHarness engine;
    juce::MidiBuffer midi;
    // Raw bytes go straight into a juce::MidiBuffer, so the processor sees messages whose data
    // bytes are out of range or too short.
    const uint8_t keyTooHigh[] = { 0x90, 200, 100 };
    const uint8_t offTooHigh[] = { 0x80, 130, 0 };
    const uint8_t truncated[] = { 0x90, 60 };
    midi.addEvent (keyTooHigh, 3, 0);
    midi.addEvent (offTooHigh, 3, 1);
    midi.addEvent (truncated, 2, 2);

    engine.processor.processBlock (engine.audio, midi);

    // All three messages are removed from the buffer and none of them launches a ball.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (engine.flow().getBalls().empty());
}

TEST (BlockProcessing, OtherMessagesPassThroughBeforeGeneratedNotes)
{
    EngineHarness engine;
    // A pitch bend on channel 1 at sample 10, with a centred value.
    const auto pitchBend = MidiEvent { 10, 0xE0, 0x00, 0x40 };

    const auto out = engine.run ({ pitchBend, E::noteOn (1, 60, 100, 10) });

    // Output is ordered by sample. At sample 10 the passed-through pitch bend comes before the
    // generated note-on, while the generated note-off at 9 comes first.
    EXPECT_EQ (out, (Events { E::noteOff (1, 60, 9), pitchBend, E::noteOn (1, 60, 100, 10) }));
}

//==============================================================================
struct ModWheelCase
{
    int target;
    const char* parameterId; // nullptr for the wall targets
};

// Indexed by target number, in the order the cases use; PrintTo and the name lambda both read it.
const char* const modWheelTargetNames[] = { "Off", "WallTop", "WallBottom", "Gravity", "Decay", "Time" };

/** How ctest lists the case. */
static void PrintTo (const ModWheelCase& c, std::ostream* os)
{
    *os << modWheelTargetNames[c.target];
}

class ModWheel : public ::testing::TestWithParam<ModWheelCase>
{
};

TEST_P (ModWheel, PassesThroughAndDrivesItsTarget)
{
    EngineHarness engine;
    engine.setParameter ("mod", (float) GetParam().target);
    const auto cc = E::controller (5, 1, 127, 3);

    // The controller message passes through unchanged, whatever the target.
    EXPECT_EQ (engine.run ({ cc }), (Events { cc }));

    auto& physics = engine.flow().getPhysics();

    switch (GetParam().target)
    {
        case 0:
            // Target Off leaves both widths at their defaults of 5 and 1.2.
            EXPECT_FLOAT_EQ (physics.getTopWidth(), 5.0f);
            EXPECT_FLOAT_EQ (physics.getBottomWidth(), 1.2f);
            break;
        case 1:
            // The top-wall target at value 127 sets the top width to 7.2.
            EXPECT_FLOAT_EQ (physics.getTopWidth(), 7.2f);
            // leftTopX is 3.2 minus half the top width: 3.2 − 2.5 = 0.7 before the next block, and
            // 3.2 − 3.6 = −0.4 after it.
            EXPECT_FLOAT_EQ (physics.getWallGeometry().leftTopX, 0.7f) << "the walls move at the next block";
            engine.run();
            EXPECT_FLOAT_EQ (physics.getWallGeometry().leftTopX, 3.2f - 3.6f);
            break;
        case 2:
            // The bottom-wall target at value 127 sets the top width to 7.2 and the bottom width
            // to 3.4.
            EXPECT_FLOAT_EQ (physics.getTopWidth(), 7.2f);
            EXPECT_FLOAT_EQ (physics.getBottomWidth(), 3.4f);
            break;
        default:
        {
            auto* parameter = engine.processor.getParameterState().getParameter (GetParam().parameterId);
            // For the parameter targets, controller value 127 gives a normalised value of 1, and
            // value 0 gives 0.
            EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f);
            engine.run ({ E::controller (1, 1, 0, 0) });
            EXPECT_FLOAT_EQ (parameter->getValue(), 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Targets, ModWheel,
                          ::testing::Values (ModWheelCase { 0, nullptr }, ModWheelCase { 1, nullptr },
                                             ModWheelCase { 2, nullptr }, ModWheelCase { 3, "gravity" },
                                             ModWheelCase { 4, "decay" }, ModWheelCase { 5, "time" }),
                          [] (const ::testing::TestParamInfo<ModWheelCase>& testCase)
                          { return std::string (modWheelTargetNames[testCase.param.target]); });

//==============================================================================
TEST (BlockProcessing, WorldChangesFromTheMessageThreadArriveWithTheNextBlock)
{
    EngineHarness engine;
    auto* world = engine.flow().getPhysics().getWorld();
    const auto before = world->GetGravity().y;

    engine.processor.setGravity (20.0f);
    // The gravity set from outside a block is held back, so the live world keeps its old value
    // until a block runs.
    EXPECT_FLOAT_EQ (world->GetGravity().y, before) << "nothing touches the live world between blocks";

    engine.run();
    // The world's gravity is stored pointing down, so a setting of 20 shows up as −20.
    EXPECT_FLOAT_EQ (world->GetGravity().y, -20.0f);
}

TEST (BlockProcessing, BallsBounceOffTheRealWallsAndPlayNotes)
{
    EngineHarness engine;
    engine.run ({ E::noteOn (1, 60, 100, 0) });

    Events all;

    // The world is not frozen here. Up to 200 blocks run, stopping early once the ball has ended.
    for (int i = 0; i < 200 && ! engine.flow().getBalls().empty(); ++i)
        for (const auto& e : engine.run())
            all.push_back (e);

    EXPECT_GE (noteOnsOf (all).size(), 2u) << "the ball bounced off the walls at least twice";
}

TEST (BlockProcessing, ABallRemovedInItsLaunchBlockEndsItsNoteAfterItStarts)
{
    EngineHarness engine;

    // Velocity 1 is below the 1.1 at which a ball falls silent: it is removed at once.
    const auto out = engine.run ({ E::noteOn (1, 67, 1, 114) });

    // The removal note-off shares sample 114 with the note-on but comes after it, so the note
    // starts before it ends.
    EXPECT_EQ (out, (Events { E::noteOff (1, 67, 113), E::noteOn (1, 67, 1, 114), E::noteOff (1, 67, 114) }));
    EXPECT_TRUE (engine.flow().getBalls().empty());
}

TEST (BlockProcessing, CollisionFiltersChangeSafelyInBlocksThatDoNotStep)
{
    // 32-sample blocks step the world only every fifth block or so. Balls are made, given ball
    // collisions and destroyed in between (velocity 1 is below the silent limit, so such a ball
    // goes in its launch block), and collisions flip on and off: a proxy refiltered twice between
    // two steps and then destroyed used to leave a stale entry that crashed the next step.
    EngineHarness engine (48000.0, 32);
    // A decay factor of 1.0 keeps the velocity-100 balls alive, so balls pile up over the run.
    engine.processor.setDecayFactor (1.0f);

    for (int block = 0; block < 6000; ++block)
    {
        // Ball collisions turn on at blocks 0, 100, 200 and so on, and off at 50, 150 and so on.
        if (block % 50 == 0)
            engine.processor.setBallCollisions (block % 100 != 50);

        Events input;

        // Every 13th block launches a velocity-1 ball, which is removed in its launch block.
        if (block % 13 == 0)
            input.push_back (E::noteOn (1, 40 + block % 40, 1, 0));

        // Every 29th block launches a lasting velocity-100 ball on channel 2 at sample 1.
        if (block % 29 == 0)
            input.push_back (E::noteOn (2, 40 + block % 40, 100, 1));

        engine.run (input);
    }

    // The velocity-100 balls must still be there after all 6000 blocks.
    EXPECT_FALSE (engine.flow().getBalls().empty());
}

TEST (BlockProcessing, ABlockBeforePreparationIsSilentAndLaunchesNothing)
{
    // The processor is never prepared before processBlock is called.
    LumovanceAudioProcessor processor;
    juce::AudioBuffer<float> audio (2, 64);
    audio.setSample (1, 5, 0.3f);
    auto midi = toBuffer ({ MidiEvent::noteOn (1, 60, 100, 0) });

    processor.processBlock (audio, midi);

    // The sample written earlier is cleared, so the block leaves silence.
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (flowOf (processor).getBalls().empty());
}

TEST (BlockProcessing, ABlockBeforePreparationSendsNoMidi)
{
    // Neither the notes played nor the messages that would pass through once the engine runs.
    LumovanceAudioProcessor processor;
    juce::AudioBuffer<float> audio (2, 64);
    auto midi = toBuffer ({ MidiEvent::controller (1, 1, 90, 0), MidiEvent::noteOn (1, 60, 100, 3),
                            MidiEvent::noteOff (2, 64, 10), MidiEvent::controller (3, 7, 100, 20) });

    processor.processBlock (audio, midi);

    // The buffer comes back empty: no notes are generated and no input passes through.
    EXPECT_EQ (toEvents (midi), Events {});
}
