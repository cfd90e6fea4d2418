// What the editor's paint costs with live balls, at its full 800 x 600 in the software renderer, as a
// share of the 16 ms between two of its repaints. Run with scripts/bench.

#include "support/ProcessorInternals.h"
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
/** A prepared engine with this many balls spread over their flight, and an editor on it. */
class PaintedEngine
{
public:
    explicit PaintedEngine (int balls)
    {
        processor.setPlayConfigDetails (0, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        // Slow time keeps every ball in the funnel while they are launched one block apart.
        setParameter ("time", 0.1f);
        setParameter ("max_bounces", 8.0f);
        juce::AudioBuffer<float> audio (2, 512);

        for (int i = 0; i < balls; ++i)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 36 + i % 48, (juce::uint8) (40 + i)), 0);
            processor.processBlock (audio, midi);
        }

        editor = std::make_unique<LumovanceAudioProcessorEditor> (processor);
    }

    ~PaintedEngine() { processor.editorBeingDeleted (editor.get()); }

    int liveBalls() { return (int) processor.copyBallSnapshots().size(); }

    LumovanceAudioProcessor processor;
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;

private:
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
};

void BM_EditorPaint (benchmark::State& state)
{
    const auto balls = (int) state.range (0);
    PaintedEngine engine (balls);
    juce::Image frame (juce::Image::ARGB, 800, 600, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        engine.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelAt (400, 400));
    }

    state.counters["painted balls"] = engine.liveBalls();
    state.SetLabel ("800 x 600, software renderer");
}
} // namespace

BENCHMARK (BM_EditorPaint)->Arg (0)->Arg (64)->Unit (benchmark::kMillisecond);
