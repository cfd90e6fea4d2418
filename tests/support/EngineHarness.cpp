/*
 * Drives a processor through blocks as a host would: the constructor prepares it once for stereo
 * output, and run() resizes the shared buffer, turns events into a MIDI buffer, processes it and
 * turns the result back into events.
 */
#include "support/EngineHarness.h"

//==============================================================================
EngineHarness::EngineHarness (double rate, int size)
    : sampleRate (rate)
    , blockSize (size)
    , audio (2, size)
{
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

std::vector<MidiEvent> EngineHarness::run (const std::vector<MidiEvent>& input, int numSamples)
{
    // Avoids reallocating, so a block shorter than the prepared size reuses the existing buffer.
    audio.setSize (2, numSamples, false, false, true);
    auto midi = toBuffer (input);
    processor.processBlock (audio, midi);
    return toEvents (midi);
}

void EngineHarness::setParameter (const juce::String& id, float realValue)
{
    auto* parameter = processor.getParameterState().getParameter (id);
    jassert (parameter != nullptr);
    // convertTo0to1 maps the real value into the parameter's normalised range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

void EngineHarness::freezeWorld()
{
    processor.setTimeScale (0.0f);
}

void EngineHarness::bounce (size_t ballIndex)
{
    flowOf (processor).getBalls().at (ballIndex)->hitPending = true;
}
