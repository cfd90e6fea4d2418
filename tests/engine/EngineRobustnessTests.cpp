/*
 * Stress and host-conformance tests for the engine. A seeded random performance, fed block by
 * block through EngineHarness::run, must end with no balls left and no stuck notes, which
 * findStuckNotes checks over the collected output. Direct processBlock calls must keep every note
 * event inside its block and write exactly zero audio, across several sample rates, several block
 * sizes and changing block sizes that include zero. A second thread runs the audio loop while the
 * main thread writes every host parameter, and the test asks only that both sides finish.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace
{
using E = MidiEvent;
using Events = std::vector<MidiEvent>;

/** Plays a seeded random performance: held keys, note-offs, mono switched on and off, the mod wheel
    moving the walls; then releases everything and lets the balls run out. Returns all output. */
Events playRandomPerformance (EngineHarness& engine, unsigned seed)
{
    std::mt19937 random (seed);
    // True when a draw taken modulo 100 is below percent, so chance (20) holds for the 20 draws 0
    // to 19.
    auto chance = [&random] (int percent) { return (int) (random() % 100) < percent; };

    Events all;
    // Holds the (channel, key) pairs that are down, so note-offs only go to held keys and the end
    // can release each of them; a set also merges a key pressed twice.
    std::set<std::pair<int, int>> held;

    auto runBlock = [&] (const Events& input)
    {
        for (const auto& e : engine.run (input))
            all.push_back (e);
    };

    engine.setParameter ("mod", 2);

    for (int block = 0; block < 1500; ++block)
    {
        Events input;

        // Runs at blocks 0, 200, …, 1400, so mono is set to a random state eight times.
        if (block % 200 == 0)
            engine.processor.setMonoMode (chance (50));

        if (chance (20))
        {
            // Channel is 1 or 2, key falls in 48 to 71, and the sample lies in 0 to blockSize - 1,
            // so every event sits inside its block.
            const auto channel = 1 + (int) (random() % 2);
            const auto key = 48 + (int) (random() % 24);
            // Drawn one by one: the order in which a call's arguments are worked out is the compiler's.
            const auto velocity = 1 + (int) (random() % 127u);
            const auto sample = (int) (random() % (unsigned) engine.blockSize);
            input.push_back (E::noteOn (channel, key, velocity, sample));
            held.insert ({ channel, key });
        }

        if (! held.empty() && chance (15))
        {
            auto it = held.begin();
            // The remainder is in 0 to size - 1, so advance never moves past the last held key.
            std::advance (it, (long) (random() % held.size()));
            input.push_back (E::noteOff (it->first, it->second, (int) (random() % (unsigned) engine.blockSize)));
            held.erase (it);
        }

        if (chance (10))
            input.push_back (E::controller (1, 1, (int) (random() % 128), 0));

        // A stable sort keeps push order at equal positions, so a note-on and a note-off at the
        // same sample stay on before off.
        std::stable_sort (input.begin(), input.end(), [] (auto& a, auto& b) { return a.sample < b.sample; });
        runBlock (input);
    }

    Events releaseAll;

    // Every key still down is released at sample 0 of one block.
    for (const auto& [channel, key] : held)
        releaseAll.push_back (E::noteOff (channel, key, 0));

    runBlock (releaseAll);

    // A minute of silence is far longer than any ball lives.
    for (int block = 0; block < 6000 && ! engine.flow().getBalls().empty(); ++block)
        runBlock ({});

    // Fifty more empty blocks after the balls are gone also capture whatever the engine writes
    // after the last removal.
    for (int block = 0; block < 50; ++block)
        runBlock ({});

    return all;
}
} // namespace

class NoStuckNotes : public ::testing::TestWithParam<unsigned>
{
};

TEST_P (NoStuckNotes, EveryNoteEndsOnceTheKeysAreReleased)
{
    EngineHarness engine (48000.0, 256);
    // Even seeds run with collisions and odd seeds without, so each setting gets eight of the 16
    // seeds.
    engine.processor.setBallCollisions (GetParam() % 2 == 0);

    const auto output = playRandomPerformance (engine, GetParam());

    // More than 200 events shows the performance actually played, so an empty findStuckNotes
    // result means something.
    EXPECT_GT (output.size(), 200u) << "the performance played notes";
    EXPECT_TRUE (engine.flow().getBalls().empty());
    EXPECT_EQ (findStuckNotes (output), "");
}

// Range is half-open, so the seeds run from 1 to 16, with names such as Seed2WithBallCollisions.
INSTANTIATE_TEST_SUITE_P (Seeds, NoStuckNotes, ::testing::Range (1u, 17u),
                          [] (const ::testing::TestParamInfo<unsigned>& testCase)
                          {
                              return "Seed" + std::to_string (testCase.param) +
                                     (testCase.param % 2 == 0 ? "WithBallCollisions" : "WithoutBallCollisions");
                          });

//==============================================================================
struct PlayConfig
{
    double sampleRate;
    int blockSize;
};

/** How ctest lists the case. */
static void PrintTo (const PlayConfig& c, std::ostream* os)
{
    *os << (int) c.sampleRate << " Hz, blocks of " << c.blockSize;
}

class HostConformance : public ::testing::TestWithParam<PlayConfig>
{
};

TEST_P (HostConformance, PlaysNotesAndKeepsTheAudioSilent)
{
    const auto [sampleRate, blockSize] = GetParam();
    EngineHarness engine (sampleRate, blockSize);
    size_t noteOns = 0;

    for (int block = 0; block < 10; ++block)
    {
        // Whatever the host leaves in the buffer, the output is exactly zero.
        engine.audio.setSize (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (engine.audio.getWritePointer (ch), 0.25f, blockSize);

        // Key 60 + block at sample block % blockSize stays inside the block for every size listed
        // below.
        auto midi = toBuffer ({ E::noteOn (1, 60 + block, 100, block % blockSize) });
        engine.processor.processBlock (engine.audio, midi);

        for (const auto& e : toEvents (midi))
        {
            EXPECT_GE (e.sample, 0);
            EXPECT_LT (e.sample, blockSize);
            noteOns += e.isNoteOn() ? 1u : 0u;
        }

        EXPECT_EQ (engine.audio.getMagnitude (0, blockSize), 0.0f);
    }

    // Each of the 10 input note-ons should come back as at least one note-on.
    EXPECT_GE (noteOns, 10u) << "every note-on launched a ball and played its note";
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, HostConformance,
                          ::testing::ValuesIn (
                              []
                              {
                                  std::vector<PlayConfig> configs;
                                  // Three rates times five sizes gives 15 configurations, named
                                  // like "44100Hz_64".
                                  for (auto rate : { 44100.0, 48000.0, 96000.0 })
                                      for (auto size : { 64, 128, 256, 512, 1024 })
                                          configs.push_back ({ rate, size });
                                  return configs;
                              }()),
                          [] (const auto& testCase) {
                              return std::to_string ((int) testCase.param.sampleRate) + "Hz_" +
                                     std::to_string (testCase.param.blockSize);
                          });

TEST (HostConformanceBlocks, VariableBlockSizesIncludingZeroKeepEventsInsideTheBlock)
{
    // Prepared for 1024, the largest size in the list, so no block exceeds what the harness was
    // set up for.
    EngineHarness engine (48000.0, 1024);
    const int sizes[] = { 0, 1, 7, 64, 0, 333, 1024, 2, 9, 0, 500, 17, 1, 1024 };
    Events all;

    for (int round = 0; round < 40; ++round)
    {
        for (auto size : sizes)
        {
            Events input;

            if (round < 20)
                input.push_back (E::noteOn (1, 40 + (round * 7 + size) % 40, 100, size / 2));

            for (const auto& e : engine.run (input, size))
            {
                // For size 0 the bound is max (0, -1) = 0, so an event at sample 0 of an empty
                // block still passes.
                EXPECT_LE (e.sample, std::max (0, size - 1)) << e;
                all.push_back (e);
            }

            EXPECT_EQ (engine.audio.getMagnitude (0, size), 0.0f);
        }
    }

    EXPECT_GT (all.size(), 40u);
}

TEST (HostConformanceThreads, ParametersChangeWhileTheAudioThreadPlays)
{
    EngineHarness engine (48000.0, 32);
    auto& hostParameters = engine.processor.getParameters();
    std::atomic<bool> audioDone { false };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 32);
            juce::MidiBuffer midi;

            for (int block = 0; block < 500; ++block)
            {
                midi.clear();
                // These are MIDI note-on, note-off and controller 1 messages on channel 1. The
                // released key is 20 keys away, modulo 40, from the pressed one.
                const uint8_t on[] = { 0x90, (uint8_t) (40 + block % 40), 100 };
                const uint8_t off[] = { 0x80, (uint8_t) (40 + (block + 20) % 40), 0 };
                const uint8_t wheel[] = { 0xB0, 1, (uint8_t) (block % 128) };

                // A note-on comes every fourth block at sample block % 32, inside the 32-sample
                // buffer.
                if (block % 4 == 0)
                    midi.addEvent (on, 3, block % 32);

                midi.addEvent (off, 3, 5);
                midi.addEvent (wheel, 3, 6);
                engine.processor.processBlock (buffer, midi);
            }

            audioDone = true;
        });

    // Writes every parameter 500 times with normalized values (round * 7 + i * 3) % 100 / 99 in 0
    // to 1; round 1 and i = 2 give 13 / 99.
    for (int round = 0; round < 500; ++round)
        for (int i = 0; i < hostParameters.size(); ++i)
            hostParameters[i]->setValueNotifyingHost ((float) ((round * 7 + i * 3) % 100) / 99.0f);

    // join waits for the audio loop, and audioDone is set only after all 500 blocks have been
    // processed.
    audio.join();
    EXPECT_TRUE (audioDone);
}
