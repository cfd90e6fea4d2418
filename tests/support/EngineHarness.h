#pragma once

#include "engine/LumovanceAudioProcessor.h"
#include "support/MidiEvents.h"
#include "support/ProcessorInternals.h"

/** A prepared engine that runs blocks as a host would: fresh processor, stereo, one sample rate. */
class EngineHarness
{
public:
    explicit EngineHarness (double sampleRate = 48000.0, int blockSize = 512);

    /** Runs one block of the given length with these input messages; returns the output messages. */
    std::vector<MidiEvent> run (const std::vector<MidiEvent>& input, int numSamples);
    std::vector<MidiEvent> run (const std::vector<MidiEvent>& input = {}) { return run (input, blockSize); }

    void setParameter (const juce::String& id, float realValue);

    /** Stops the world from moving, so bounces can be made one at a time with bounce(). */
    void freezeWorld();

    /** Marks the next counted bounce of the i-th live ball, as the contact listener would. */
    void bounce (size_t ballIndex = 0);

    /** Makes every pitch class part of the note set, so pattern steps come out unsnapped. */
    void allowEveryPitch() { processor.setNoteMask (0xFFF); }

    /** The processor's block flow, for looking at balls and the world between blocks. */
    BlockFlow& flow() noexcept { return flowOf (processor); }

    LumovanceAudioProcessor processor;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> audio;
};
