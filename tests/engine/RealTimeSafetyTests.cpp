#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
size_t allocationsOfOneBlock (EngineHarness& engine, juce::MidiBuffer& midi)
{
    const ScopedAllocationCounter counter;
    engine.processor.processBlock (engine.audio, midi);
    return counter.count();
}
} // namespace

TEST (RealTimeSafety, TheCounterSeesHeapAllocations)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "sanitizer builds own malloc";

    const ScopedAllocationCounter counter;
    auto vector = std::make_unique<std::vector<int>> (100);
    EXPECT_EQ (counter.count(), 2u);
}

TEST (RealTimeSafety, BlocksWithoutALaunchAllocateNothing)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "sanitizer builds own malloc";

    EngineHarness engine (48000.0, 64);
    engine.processor.setBallCollisions (true);
    engine.processor.setDecayFactor (0.95f);
    engine.setParameter ("max_bounces", 8);
    engine.setParameter ("mod", 1);

    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    constexpr int warmUpBlocks = 3000;
    size_t measuredBlocks = 0, blocksThatAllocated = 0, notesStarted = 0, mostBalls = 0;

    // A steady crowd: a launch every 20 blocks, a release of each key 300 blocks later, the mod wheel
    // moving the top wall. Every block without a launch is measured once everything has grown.
    for (int block = 0; block < 3 * warmUpBlocks; ++block)
    {
        midi.clear();
        const auto launches = block % 20 == 0;
        const auto key = (uint8_t) (40 + (block / 20) % 40);

        if (launches)
        {
            const uint8_t on[] = { 0x90, key, (uint8_t) (60 + block % 60) };
            midi.addEvent (on, 3, block % 64);
        }

        if (block % 20 == 10)
        {
            const uint8_t off[] = { 0x80, (uint8_t) (40 + (block / 20 + 25) % 40), 0 };
            midi.addEvent (off, 3, 3);
        }

        const uint8_t cc[] = { 0xB0, 1, (uint8_t) (60 + (block / 8) % 20) };
        midi.addEvent (cc, 3, 0);

        const auto idsBefore = engine.processor.getNoteRules().peekNextNoteId();
        const auto allocations = allocationsOfOneBlock (engine, midi);

        if (block >= warmUpBlocks && ! launches)
        {
            ++measuredBlocks;
            notesStarted += (size_t) (engine.processor.getNoteRules().peekNextNoteId() - idsBefore);
            mostBalls = std::max (mostBalls, engine.processor.getBalls().size());

            if (allocations > 0)
                ++blocksThatAllocated;
        }
    }

    EXPECT_GT (notesStarted, 500u) << "the measured blocks played bounce notes";
    EXPECT_GT (mostBalls, 10u) << "with a crowd of balls";
    EXPECT_EQ (blocksThatAllocated, 0u) << "of " << measuredBlocks << " blocks";
}

TEST (RealTimeSafety, ALaunchAllocatesOnlyTheBallItself)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "sanitizer builds own malloc";

    EngineHarness engine (48000.0, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (int i = 0; i < 3; ++i)
    {
        midi.clear();
        const uint8_t on[] = { 0x90, (uint8_t) (60 + i), 100 };
        midi.addEvent (on, 3, 0);
        engine.processor.processBlock (engine.audio, midi);
    }

    midi.clear();
    const uint8_t on[] = { 0x90, 70, 100 };
    midi.addEvent (on, 3, 0);

    // The ball record; Box2D takes the body and fixture from its own block allocator, which asks
    // the heap only when its pool runs dry.
    EXPECT_EQ (allocationsOfOneBlock (engine, midi), 1u);
}
