/*
 * Tests requestAllNotesOff on a frozen engine. A request ends every sounding note at sample 0 of
 * the next block and is used up there. It drops the queued note-offs of the notes it ends and
 * spares notes that arrive in that same block. One test sends requests from another thread while
 * blocks run.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace
{
using E = MidiEvent;
using Events = std::vector<MidiEvent>;

/** A frozen engine whose bounces the test makes, with every pitch allowed. */
class AllNotesOff : public ::testing::Test
{
protected:
    AllNotesOff()
    {
        engine.freezeWorld();
        engine.allowEveryPitch();
    }

    EngineHarness engine;
};
} // namespace

TEST_F (AllNotesOff, AHeldLaunchNoteEndsAtTheStartOfTheNextBlock)
{
    engine.run ({ E::noteOn (1, 60, 100, 0) });
    EXPECT_TRUE (engine.run().empty()); // held: nothing ends on its own

    engine.processor.requestAllNotesOff();

    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 60, 0) }));
    EXPECT_TRUE (engine.run().empty());                           // the request is used up
    EXPECT_TRUE (engine.run ({ E::noteOff (1, 60, 0) }).empty()); // nothing is left to end on release
}

TEST_F (AllNotesOff, AReleasedBallsBounceNoteEndsNowAndItsQueuedNoteOffIsDropped)
{
    engine.run ({ E::noteOn (1, 60, 100, 0) });
    engine.run ({ E::noteOff (1, 60, 0) }); // the bounce note will get a 1200-sample release
    engine.bounce();
    ASSERT_EQ (engine.run(), (Events { E::noteOff (1, 64, 7), E::noteOn (1, 64, 84, 8) })); // decay 0.84

    engine.processor.requestAllNotesOff();

    // The bounce note's release would have ended it later; the request ends it at sample 0
    // instead, and the four blocks below show that its queued note-off never arrives.
    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 64, 0) }));

    for (int block = 0; block < 4; ++block)
        EXPECT_TRUE (engine.run().empty()) << "block " << block;
}

TEST_F (AllNotesOff, ANotePlayedInTheSameBlockKeepsSounding)
{
    engine.run ({ E::noteOn (1, 60, 100, 0) });
    engine.processor.requestAllNotesOff();

    const auto out = engine.run ({ E::noteOn (1, 67, 90, 10) });

    // Three events come out: the request's note-off for key 60 at sample 0, then key 67's own
    // note-off before its note-on at sample 10, on whatever channel the engine picks.
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0], E::noteOff (1, 60, 0));
    EXPECT_TRUE (out[1].isNoteOff() && out[1].data1 == 67);
    EXPECT_EQ (out[2], E::noteOn (out[2].channel(), 67, 90, 10)); // its own restart, then it sounds on
}

TEST (ThreadSafetyAllNotesOff, RequestsFromTheMessageThreadWhileBlocksRunEndEverySoundingKey)
{
    EngineHarness engine (48000.0, 64);
    auto& processor = engine.processor;
    std::atomic<bool> stop { false };
    Events stream;

    std::thread audio (
        [&]
        {
            // Runs at least 300 blocks and keeps going until the requests stop, with a cap past
            // 20000 blocks so the loop ends even if the flag is never seen.
            for (int block = 0; ! stop.load() || block < 300; ++block)
            {
                Events input;

                // Every third block starts a note and every seventh ends one, over four channels
                // and 48 keys, at offsets within the 64-sample block.
                if (block % 3 == 0)
                    input.push_back (E::noteOn (1 + block % 4, 36 + block % 48, 20 + block % 100, block % 64));

                if (block % 7 == 0)
                    input.push_back (E::noteOff (1 + block % 4, 36 + (block + 30) % 48, 10));

                for (const auto& e : engine.run (input, 64))
                    stream.push_back (e);

                if (block > 20000)
                    break;
            }
        });

    for (int i = 0; i < 2000; ++i)
    {
        processor.requestAllNotesOff();
        std::this_thread::yield();
    }

    stop.store (true);
    audio.join();

    // What sounds now must all end in the first block after one more request.
    std::map<std::pair<int, int>, bool> sounding;

    // Replays the stream so that each channel and key is left with the state of its last note
    // event.
    for (const auto& e : stream)
        if (e.isNoteOn() || e.isNoteOff())
            sounding[{ e.channel(), e.data1 }] = e.isNoteOn();

    processor.requestAllNotesOff();
    const auto out = engine.run ({}, 64);

    for (const auto& [key, on] : sounding)
    {
        if (! on)
            continue;

        EXPECT_NE (std::find (out.begin(), out.end(), E::noteOff (key.first, key.second, 0)), out.end())
            << "channel " << key.first << " key " << key.second;
    }
}
