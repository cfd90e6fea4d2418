#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>
#include <juce_box2d/juce_box2d.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
size_t allocationsOfOneBlock (EngineHarness& engine, juce::MidiBuffer& midi)
{
    const ScopedAllocationCounter counter;
    engine.processor.processBlock (engine.audio, midi);
    return counter.count();
}

/** The MIDI buffer that a host hands processBlock, as JUCE 7.0.5's plug-in wrappers make it: the
    same buffer every block, cleared and filled with the block's input by the host, and read back
    as the block's output. */
struct HostMidi
{
    const char* name;
    int reservedBytes; // 0: the host never reserves any
};

const HostMidi hostsMidi[] = {
    // juce_VST3_Wrapper.cpp, preparePlugin: midiBuffer.ensureSize (2048).
    { "Vst3Wrapper", 2048 },
    // juce_AudioProcessorPlayer.h, the standalone app's player: incomingMidi is never reserved.
    { "StandalonePlayer", 0 },
};

class RealTimeSafetyInHost : public ::testing::TestWithParam<HostMidi>
{
protected:
    void SetUp() override
    {
        if (! ScopedAllocationCounter::isAvailable())
            GTEST_SKIP() << "sanitizer builds own malloc";

        if (GetParam().reservedBytes > 0)
            midi.ensureSize ((size_t) GetParam().reservedBytes);
    }

    juce::MidiBuffer midi;
};

void PrintTo (const HostMidi& host, std::ostream* os)
{
    *os << host.name;
}

INSTANTIATE_TEST_SUITE_P (Hosts, RealTimeSafetyInHost, ::testing::ValuesIn (hostsMidi),
                          [] (const ::testing::TestParamInfo<HostMidi>& host)
                          { return std::string (host.param.name); });
} // namespace

namespace
{
/** One kind of heap work, and how many heap calls the counter must see for it. */
struct HeapWork
{
    const char* name;
    size_t heapCalls;
    void (*work)();
};

// Memory whose address is stored here escapes, so the compiler cannot drop an allocation and its free.
void* volatile escaped = nullptr;

template <typename Pointer>
Pointer escape (Pointer p)
{
    escaped = (void*) p;
    return p;
}

void* volatile noMemory = nullptr;

const uint8_t noteOn[] = { 0x90, 60, 100 };

const HeapWork heapWork[] = {
    { "NewAndDeleteOfAVectorOfAHundredInts", 4,
      []
      {
          auto vector = std::make_unique<std::vector<int>> (100);
          escape (vector.get());
          escape (vector->data());
      } },
    { "NewAndDeleteOfAnOverAlignedObject", 2,
      []
      {
          struct alignas (64) Block
          {
              char bytes[64];
          };
          delete escape (new Block);
      } },
    { "VectorOutgrowingItsReserve", 4,
      []
      {
          std::vector<int> vector;
          vector.reserve (2);

          for (int i = 0; i < 3; ++i)
              vector.push_back (i);

          escape (vector.data());
      } },
    { "MallocAndFree", 2, [] { std::free (escape (std::malloc (64))); } },
    { "CallocAndFree", 2, [] { std::free (escape (std::calloc (16, 4))); } },
    { "ReallocGrowingABlock", 3,
      []
      {
          auto* block = escape (std::malloc (16));
          std::free (escape (std::realloc (block, 1 << 20)));
      } },
    { "FreeOfNullIsNoHeapCall", 0, [] { std::free (noMemory); } },
    { "JuceMidiBufferTakingItsFirstEvent", 2,
      []
      {
          juce::MidiBuffer midi;
          midi.addEvent (noteOn, 3, 0);
          escape (midi.data.begin());
      } },
    { "JuceMidiBufferOutgrowingItsReserve", 3,
      []
      {
          juce::MidiBuffer midi;
          midi.ensureSize (16);

          for (int i = 0; i < 4; ++i)
              midi.addEvent (noteOn, 3, i);

          escape (midi.data.begin());
      } },
    { "Box2DAllocAndFree", 2, [] { b2Free (escape (b2Alloc (64))); } },
};

class RealTimeSafety : public ::testing::TestWithParam<HeapWork>
{
protected:
    void SetUp() override
    {
        if (! ScopedAllocationCounter::isAvailable())
            GTEST_SKIP() << "sanitizer builds own malloc";
    }
};

void PrintTo (const HeapWork& work, std::ostream* os)
{
    *os << work.name;
}

INSTANTIATE_TEST_SUITE_P (HeapCalls, RealTimeSafety, ::testing::ValuesIn (heapWork),
                          [] (const ::testing::TestParamInfo<HeapWork>& work)
                          { return std::string (work.param.name); });
} // namespace

TEST_P (RealTimeSafety, TheCounterSeesEveryHeapCall)
{
    const ScopedAllocationCounter counter;
    GetParam().work();
    EXPECT_EQ (counter.count(), GetParam().heapCalls);
}

TEST_P (RealTimeSafetyInHost, BlocksWithoutALaunchAllocateNothing)
{
    EngineHarness engine (48000.0, 64);
    engine.processor.setBallCollisions (true);
    engine.processor.setDecayFactor (0.95f);
    engine.setParameter ("max_bounces", 8);
    engine.setParameter ("mod", 1);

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

        const auto idsBefore = engine.flow().getNoteRules().peekNextNoteId();
        const auto allocations = allocationsOfOneBlock (engine, midi);

        if (block >= warmUpBlocks && ! launches)
        {
            ++measuredBlocks;
            notesStarted += (size_t) (engine.flow().getNoteRules().peekNextNoteId() - idsBefore);
            mostBalls = std::max (mostBalls, engine.flow().getBalls().size());

            if (allocations > 0)
                ++blocksThatAllocated;
        }
    }

    EXPECT_GT (notesStarted, 500u) << "the measured blocks played bounce notes";
    EXPECT_GT (mostBalls, 10u) << "with a crowd of balls";
    EXPECT_EQ (blocksThatAllocated, 0u) << "of " << measuredBlocks << " blocks";
}

TEST_P (RealTimeSafetyInHost, BlocksWithLaunchesAllocateNothingUpToAFullCrowd)
{
    // Balls that live long: no gravity, no loss at the walls, no decay, a hundred bounces each, and
    // launched at many heights and speeds with ball collisions on, so they meet.
    EngineHarness engine (48000.0, 64);
    engine.setParameter ("gravity", 0.0f);
    engine.setParameter ("bounce", 1.0f);
    engine.setParameter ("decay", 1.0f);
    engine.setParameter ("max_bounces", 8);
    engine.setParameter ("dynamic", 1.0f);
    engine.setParameter ("collision", 1.0f);

    constexpr size_t crowd = (size_t) BlockFlow::reservedBalls;
    size_t launches = 0, releases = 0, blocksThatAllocated = 0, mostBalls = 0, notesStarted = 0;
    int block = 0;

    for (; block < 4000 && mostBalls < crowd; ++block)
    {
        midi.clear();
        const auto live = engine.flow().getBalls().size();

        if (block % 3 == 0 && live < crowd)
        {
            // Between blocks, as a host would move a parameter.
            engine.processor.setLaunchPosition ((float) ((launches * 37) % 90 + 5) / 100.0f);

            const auto key = (uint8_t) (24 + launches % 80);
            const uint8_t on[] = { (uint8_t) (0x90 | (launches / 80) % 16), key,
                                   (uint8_t) (40 + (launches * 53) % 87) };
            midi.addEvent (on, 3, block % 64);
            ++launches;
        }

        if (block % 7 == 3 && launches > 40)
        {
            // Some keys go up again: their balls keep bouncing with their notes counting down.
            const auto earlier = launches - 40;
            const uint8_t off[] = { (uint8_t) (0x80 | (earlier / 80) % 16), (uint8_t) (24 + earlier % 80), 0 };
            midi.addEvent (off, 3, 5);
            ++releases;
        }

        const auto idsBefore = engine.flow().getNoteRules().peekNextNoteId();

        if (allocationsOfOneBlock (engine, midi) > 0)
            ++blocksThatAllocated;

        notesStarted += (size_t) (engine.flow().getNoteRules().peekNextNoteId() - idsBefore);
        mostBalls = std::max (mostBalls, engine.flow().getBalls().size());
    }

    EXPECT_EQ (mostBalls, crowd) << "live balls reached the crowd the flow reserves for";
    EXPECT_GT (notesStarted, launches + 500) << "the balls bounced and played notes";
    EXPECT_GT (releases, 50u);
    EXPECT_EQ (engine.flow().getBallRecords().capacity(), crowd) << "no record was made past the reserve";
    EXPECT_EQ (blocksThatAllocated, 0u) << "of " << block << " blocks, " << launches << " with a launch";
}

TEST_P (RealTimeSafetyInHost, AFullCrowdLaunchedAtOneSpotInOneBlockAllocatesNothing)
{
    // Every ball of a full crowd starts at the same point in the same block, with ball collisions on:
    // the broad phase pairs each new ball with every other one, and with each wall in reach. Then the
    // crowd flies, spreads and meets until it has left the funnel.
    struct Spot
    {
        const char* name;
        float launchPosition, bottomWidth;
    };

    const Spot spots[] = {
        { "half way up the default funnel, beside one wall", 0.5f, 1.2f },
        { "at the bottom of the narrowest funnel, beside both walls, moved in that block", 1.0f, 0.5f },
    };

    EngineHarness engine (48000.0, 512);
    engine.processor.setBallCollisions (true);
    engine.processor.setDynamicVelocity (true);
    constexpr int crowd = BlockFlow::reservedBalls;

    for (const auto& spot : spots)
    {
        SCOPED_TRACE (spot.name);

        // The world takes the collision switch in a block that steps, such as this long one. (Switched
        // on over balls that overlap, it makes every one of them collide with every other at once.)
        engine.processor.setLaunchPosition (spot.launchPosition);
        engine.processor.moveBottomWidth (spot.bottomWidth);
        juce::AudioBuffer<float> oneSecond (2, 48000);
        engine.processor.processBlock (oneSecond, midi);

        // The walls are rebuilt in the launch block, so they pair with the crowd too.
        engine.processor.moveBottomWidth (spot.bottomWidth);
        midi.clear();

        for (int i = 0; i < crowd; ++i)
        {
            const uint8_t on[] = { (uint8_t) (0x90 | (i / 128)), (uint8_t) (i % 128), (uint8_t) (20 + (i * 37) % 100) };
            midi.addEvent (on, 3, 0);
        }

        ASSERT_EQ (allocationsOfOneBlock (engine, midi), 0u) << "the block that launches the crowd";
        ASSERT_EQ (engine.flow().getBalls().size(), (size_t) crowd);

        size_t blocksThatAllocated = 0, mostBlockBytes = 0;
        int block = 1;

        for (; block < 2000 && ! engine.flow().getBalls().empty(); ++block)
        {
            midi.clear();

            if (allocationsOfOneBlock (engine, midi) > 0)
                ++blocksThatAllocated;

            mostBlockBytes = std::max (mostBlockBytes, (size_t) midi.data.size());
        }

        EXPECT_TRUE (engine.flow().getBalls().empty()) << "the crowd left within " << block << " blocks";
        EXPECT_EQ (blocksThatAllocated, 0u)
            << "of " << block << " blocks, the largest output " << mostBlockBytes << " bytes";
    }
}

TEST_P (RealTimeSafetyInHost, AfterOneOversizedBlockOrdinaryBlocksAllocateNothing)
{
    // Pass-through of a controller the engine does not read, spread over the block.
    const auto addControllers = [this] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const uint8_t expression[] = { 0xB0, 11, (uint8_t) (i % 128) };
            midi.addEvent (expression, 3, i % 64);
        }
    };

    EngineHarness engine (48000.0, 64);
    engine.allowEveryPitch();

    // An ordinary block lends the host's buffer the flow's storage: it launches a ball on every
    // channel for twelve keys, so 192 notes sound on as many keys.
    midi.clear();

    for (uint8_t key = 48; key < 60; ++key)
    {
        for (uint8_t channel = 0; channel < 16; ++channel)
        {
            const uint8_t on[] = { (uint8_t) (0x90 | channel), key, 100 };
            midi.addEvent (on, 3, 0);
        }
    }

    engine.processor.processBlock (engine.audio, midi);
    const auto* lentStorage = midi.data.begin();

    // The fault shows only where growing the lent storage moves it. An allocator grows a block in
    // place when the memory after it is free: taking up the free memory of the heap first leaves
    // the growth nowhere to go but elsewhere.
    std::vector<std::unique_ptr<char[]>> heapTakenUp;

    for (int i = 0; i < 4096; ++i)
        heapTakenUp.emplace_back (new char[4096]);

    // One block of heavy pass-through, all the host's lent storage holds, and a panic that ends the
    // 192 notes: more output than that storage holds, so copying it there grows the storage.
    midi.clear();
    addControllers (5400);
    ASSERT_EQ (midi.data.begin(), lentStorage) << "the host filled its buffer without growing it";
    engine.processor.requestAllNotesOff();
    engine.processor.processBlock (engine.audio, midi);

    if (midi.data.begin() == lentStorage)
        GTEST_SKIP() << "the allocator grew the lent storage where it stood: nothing to show";

    // Then ordinary blocks, each with more output than the host's own buffer ever held (400 events
    // of 9 bytes against JUCE's VST3 wrapper's 2048 reserved) and far less than the lent storage.
    constexpr int blocks = 400;
    size_t blocksThatAllocated = 0, notesStarted = 0;

    for (int block = 0; block < blocks; ++block)
    {
        midi.clear();
        addControllers (400);

        const auto idsBefore = engine.flow().getNoteRules().peekNextNoteId();

        if (allocationsOfOneBlock (engine, midi) > 0)
            ++blocksThatAllocated;

        notesStarted += (size_t) (engine.flow().getNoteRules().peekNextNoteId() - idsBefore);
    }

    EXPECT_GT (notesStarted, 100u) << "the balls bounced and played notes";
    EXPECT_EQ (blocksThatAllocated, 0u) << "of " << blocks << " blocks";
}
