/*
 * Runs the engine's processor from an audio thread and the test's own thread at once, as a host
 * and an open editor would, so that ThreadSanitizer or a consistency check catches shared state
 * read or written without guard. Each test starts a std::thread that feeds MIDI blocks into
 * processBlock while the main thread calls setters or readers. In the first two tests neither loop
 * ends before the audio thread has done a minimum number of blocks, so the two really overlap, and
 * the final count confirms it.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Run by scripts/test under ThreadSanitizer too: the message thread changes everything the editor
// can change while the audio thread plays; the sanitizer must report nothing.
TEST (ThreadSafety, EditorChangesRaceNothingWhileBlocksRun)
{
    EngineHarness engine (48000.0, 64);
    auto& processor = engine.processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            // The loop goes on until stop is set and at least 300 blocks have run; the 20000-block
            // cap bounds it either way.
            for (int block = 0; ! stop.load() || block < 300; ++block)
            {
                midi.clear();

                // Note-ons every third block and note-offs every fifth, on keys 36 to 83 at
                // varying sample positions, so balls are launched and released throughout the run.
                if (block % 3 == 0)
                {
                    const uint8_t on[] = { 0x90, (uint8_t) (36 + block % 48), (uint8_t) (20 + block % 100) };
                    midi.addEvent (on, 3, block % 64);
                }

                if (block % 5 == 0)
                {
                    const uint8_t off[] = { 0x80, (uint8_t) (36 + (block + 30) % 48), 0 };
                    midi.addEvent (off, 3, 10);
                }

                // Controller 1, the mod wheel, changes in every block, so each block handles a
                // controller message.
                const uint8_t wheel[] = { 0xB0, 1, (uint8_t) (block % 128) };
                midi.addEvent (wheel, 3, 0);

                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);

                if (block > 20000)
                    break;
            }
        });

    // At least 3000 rounds, and more until the audio thread reaches 300 blocks, so the setters
    // cannot all finish before processing starts.
    for (int i = 0; i < 3000 || blocks.load() < 300; ++i)
    {
        processor.setGravity ((float) (i % 50));
        processor.setRestitution (0.5f + (float) (i % 50) / 100.0f);
        processor.setBallCollisions (i % 3 == 0);
        processor.setWallsHidden (i % 7 == 0);
        processor.setTopWidth (0.5f + (float) (i % 80) / 10.0f);
        processor.setBottomWidth (0.5f + (float) (i % 30) / 10.0f);
        processor.moveBottomWidth ((float) (i % 60) / 10.0f);
        // Multiplying by 37 and by 911 walks the masks through changing bit patterns; the channel
        // mask takes the product cut to 16 bits.
        processor.setNoteMask (i * 37);
        processor.setAllowedChannelMask ((uint16_t) (i * 911));
        processor.setSplitLeft (i % 2 == 0);
        processor.setSplitRight (i % 3 == 0);
        processor.setMonoMode (i % 11 == 0);
        processor.setDecayFactor (0.5f + (float) (i % 5) / 10.0f);
        processor.setTimeScale (0.5f + (float) (i % 5) / 4.0f);
        processor.setLaunchImpulse ((float) (i % 127));
        processor.setDynamicVelocity (i % 2 == 0);
        processor.applyPattern ("Stress", { 0, i % 12, -99, 7 });
        processor.setPatternEntryActive (i % 13 == 0);

        // The editor's paint copies the snapshot and reads the wall geometry.
        const auto snapshots = processor.copyBallSnapshots();
        (void) processor.getLaunchMarkerX();
        (void) processor.getWallGeometry().leftTopX;

        if (i % 100 == 0)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();
    // Runs only after the audio thread has joined, with no block running alongside.
    processor.deliverPatternEntryNotes();
    EXPECT_GE (blocks.load(), 300);
}

TEST (ThreadSafety, TheTimeScaleChangesWhileBlocksRunWithBallCollisions)
{
    // Blocks of 32 samples step only every few blocks, so a time scale moving between 0.1 and 2
    // keeps flipping whether a block steps, while balls are made, given collisions and destroyed.
    EngineHarness engine (48000.0, 32);
    auto& processor = engine.processor;
    processor.setBallCollisions (true);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 32);
            juce::MidiBuffer midi;

            // As above, but with a minimum of 3000 blocks and a cap of 40000.
            for (int block = 0; ! stop.load() || block < 3000; ++block)
            {
                midi.clear();

                // Velocity 1 is below the silent limit: such a ball goes in its launch block.
                const uint8_t brief[] = { 0x90, (uint8_t) (36 + block % 48), 1 };
                // Status 0x91 sends these at velocity 100 on channel 2, with keys stepping by 7
                // modulo 48.
                const uint8_t lasting[] = { 0x91, (uint8_t) (36 + (block * 7) % 48), 100 };
                const uint8_t wheel[] = { 0xB0, 1, (uint8_t) ((block * 13) % 128) };

                if (block % 3 == 0)
                    midi.addEvent (brief, 3, block % 32);

                if (block % 11 == 0)
                    midi.addEvent (lasting, 3, 3);

                midi.addEvent (wheel, 3, 4); // the mod wheel moves time too (target 5)
                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);

                if (block > 40000)
                    break;
            }
        });

    auto* mod = processor.getParameterState().getParameter ("mod");

    for (int i = 0; i < 20000 || blocks.load() < 3000; ++i)
    {
        processor.setTimeScale (i % 2 == 0 ? 0.1f : 2.0f);
        processor.setBallCollisions (i % 5 != 0);
        // setValueNotifyingHost takes a normalised value, so the plain value 5 is first converted
        // into the parameter's 0 to 1 range.
        mod->setValueNotifyingHost (i % 7 == 0 ? mod->convertTo0to1 (5.0f) : 0.0f);
        processor.setMonoMode (i % 13 == 0);

        if (i % 100 == 0)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();
    EXPECT_GE (blocks.load(), 3000);
}

TEST (ThreadSafety, TheWallGeometryIsReadWholeWhileTheWallsMove)
{
    EngineHarness engine (48000.0, 64);
    auto& processor = engine.processor;
    engine.setParameter ("mod", 1);
    std::atomic<bool> stop { false };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            // The wheel moves the top wall in every block; the next block rebuilds the walls.
            for (int block = 0; ! stop.load(); ++block)
            {
                midi.clear();
                // Stepping by 29 modulo 128 gives the wheel a new value in each block: 0, 29, 58,
                // 87, 116, 17.
                const uint8_t wheel[] = { 0xB0, 1, (uint8_t) ((block * 29) % 128) };
                midi.addEvent (wheel, 3, 0);
                processor.processBlock (buffer, midi);
            }
        });

    int inconsistent = 0;

    // Here the audio loop has no minimum and runs only until stop is set.
    for (int i = 0; i < 200000; ++i)
    {
        const auto walls = processor.getWallGeometry();
        // wallsFromWidths rebuilds the four corner positions from the two widths; the same
        // function on the same widths yields the same floats, so exact comparison holds unless one
        // read mixes widths from one block with corners from another.
        const auto expected = PhysicsWorld::wallsFromWidths (walls.topWidth, walls.bottomWidth);

        if (walls.leftTopX != expected.leftTopX || walls.rightTopX != expected.rightTopX ||
            walls.leftBottomX != expected.leftBottomX || walls.rightBottomX != expected.rightBottomX)
            ++inconsistent;
    }

    stop = true;
    audio.join();
    EXPECT_EQ (inconsistent, 0);
}
