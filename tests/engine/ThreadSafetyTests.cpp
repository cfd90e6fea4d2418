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

            for (int block = 0; ! stop.load() || block < 300; ++block)
            {
                midi.clear();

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

                const uint8_t wheel[] = { 0xB0, 1, (uint8_t) (block % 128) };
                midi.addEvent (wheel, 3, 0);

                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);

                if (block > 20000)
                    break;
            }
        });

    for (int i = 0; i < 3000 || blocks.load() < 300; ++i)
    {
        processor.setGravity ((float) (i % 50));
        processor.setRestitution (0.5f + (float) (i % 50) / 100.0f);
        processor.setBallCollisions (i % 3 == 0);
        processor.setWallsHidden (i % 7 == 0);
        processor.setTopWidth (0.5f + (float) (i % 80) / 10.0f);
        processor.setBottomWidth (0.5f + (float) (i % 30) / 10.0f);
        processor.moveBottomWidth ((float) (i % 60) / 10.0f);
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
    processor.deliverPatternEntryNotes();
    EXPECT_GE (blocks.load(), 300);
}
