// What processBlock costs per block with live balls, beside a bare Box2D world with the same walls
// and balls stepped the same number of times, the two run in turns. Run with scripts/bench.

#include "engine/LumovanceAudioProcessor.h"
#include "support/ProcessorInternals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

/** Launch parameters shared by both worlds, so their balls spread the same way. */
struct Launch
{
    float launchPosition;
    int velocity;
};

Launch launchFor (int index)
{
    return { 0.05f + 0.9f * (float) ((index * 37) % 100) / 100.0f, 30 + (index * 53) % 97 };
}

//==============================================================================
/** The engine with n held keys whose balls are kept in play. */
class EngineWorld
{
public:
    EngineWorld (int balls, int blockSize)
        : wanted (balls)
        , buffer (2, blockSize)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        // The bare world's physics: earth gravity, restitution 0.7, real time, its launch speeds.
        processor.setGravity (9.81f);
        processor.setRestitution (0.7f);
        processor.setTimeScale (1.0f);
        processor.setLaunchImpulse (100.0f);
        processor.setDecayFactor (1.0f);
        processor.setDynamicVelocity (true);
        midi.ensureSize (4096);
        topUp();
    }

    void runBlock()
    {
        midi.clear();
        processor.processBlock (buffer, midi);
    }

    /** Launches balls until n are live again (outside the timed part). */
    void topUp()
    {
        while ((int) flowOf (processor).getBalls().size() < wanted)
        {
            const auto launch = launchFor (launched);
            processor.setLaunchPosition (launch.launchPosition);
            midi.clear();
            const uint8_t on[] = { (uint8_t) (0x90 | (launched / 128) % 16), (uint8_t) (launched % 128),
                                   (uint8_t) launch.velocity };
            midi.addEvent (on, 3, 0);
            processor.processBlock (buffer, midi);
            ++launched;
        }
    }

    int liveBalls() { return (int) flowOf (processor).getBalls().size(); }

private:
    LumovanceAudioProcessor processor;
    int wanted;
    int launched = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

//==============================================================================
/** The same walls and balls in a plain b2World, stepped with the same fixed step. */
class BareWorld
{
public:
    BareWorld (int balls, int size)
        : wanted (balls)
        , blockSize (size)
        , world (b2Vec2 (0.0f, -9.81f))
    {
        world.SetContactListener (&listener);
        addWall (2.6f, 0.7f);
        addWall (3.8f, 5.7f);
        topUp();
    }

    void runBlock()
    {
        accumulator += (double) blockSize / sampleRate;

        for (int steps = 0; accumulator >= 1.0 / 120.0 && steps < 16; ++steps)
        {
            world.Step ((float) (1.0 / 120.0), 6, 2);
            accumulator -= 1.0 / 120.0;
        }
    }

    void topUp()
    {
        for (auto* body = world.GetBodyList(); body != nullptr;)
        {
            auto* next = body->GetNext();

            if (body->GetType() == b2_dynamicBody && body->GetPosition().y < -20.0f)
                world.DestroyBody (body);

            body = next;
        }

        while (countBalls() < wanted)
        {
            const auto launch = launchFor (launched++);
            const auto y = 10.5f - launch.launchPosition * 10.0f;
            const auto leftX = 0.7f + (y - 10.5f) / (0.5f - 10.5f) * (2.6f - 0.7f);

            b2BodyDef bodyDef;
            bodyDef.type = b2_dynamicBody;
            bodyDef.position.Set (leftX + 0.25f, y);
            auto* body = world.CreateBody (&bodyDef);

            b2CircleShape circle;
            circle.m_radius = 0.15f;
            b2FixtureDef fixtureDef;
            fixtureDef.shape = &circle;
            fixtureDef.density = 1.0f;
            fixtureDef.friction = 0.0f;
            fixtureDef.restitution = 0.7f;
            fixtureDef.filter.categoryBits = 2;
            fixtureDef.filter.maskBits = 1;
            body->CreateFixture (&fixtureDef);
            body->ApplyLinearImpulse (b2Vec2 ((float) launch.velocity / 28.0f, 0.0f), body->GetWorldCenter());
        }
    }

private:
    struct Listener final : b2ContactListener
    {
        void BeginContact (b2Contact*) override { ++contacts; }
        int contacts = 0;
    };

    int countBalls() const
    {
        int n = 0;

        for (auto* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
            n += body->GetType() == b2_dynamicBody ? 1 : 0;

        return n;
    }

    void addWall (float bottomX, float topX)
    {
        b2BodyDef bodyDef;
        auto* body = world.CreateBody (&bodyDef);
        const auto x11 = bottomX + (topX - bottomX) / 10.0f * 10.5f;
        b2EdgeShape edge;
        edge.Set (b2Vec2 (bottomX, 0.5f), b2Vec2 (x11, 11.0f));
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &edge;
        fixtureDef.friction = 0.2f;
        body->CreateFixture (&fixtureDef);
    }

    int wanted, blockSize, launched = 0;
    double accumulator = 0.0;
    b2World world;
    Listener listener;
};

//==============================================================================
template <typename World>
double secondsFor (World& world, int blocks)
{
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < blocks; ++i)
        world.runBlock();

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** One case: the engine and the bare world side by side, run in turns of 64 blocks, each turn
    timed on its own. Both meet the same machine, so their ratio holds on a shared machine whose
    speed drifts, where two separate runs would measure the neighbours as much as the code. */
void BM_EngineAgainstBareBox2D (benchmark::State& state)
{
    const auto balls = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    EngineWorld engine (balls, blockSize);
    BareWorld bare (balls, blockSize);

    // Settle first: launches and their first bounces are not what a steady block costs.
    for (int i = 0; i < 200; ++i)
    {
        engine.runBlock();
        engine.topUp();
        bare.runBlock();
        bare.topUp();
    }

    constexpr int blocksPerTurn = 64;
    double engineSeconds = 0.0, bareSeconds = 0.0;
    int64_t turns = 0;

    for (auto _ : state)
    {
        const auto engineTurn = secondsFor (engine, blocksPerTurn);
        const auto bareTurn = secondsFor (bare, blocksPerTurn);
        state.SetIterationTime (engineTurn + bareTurn);
        engineSeconds += engineTurn;
        bareSeconds += bareTurn;
        ++turns;

        // Untimed: new balls for those that left.
        engine.topUp();
        bare.topUp();
    }

    const auto blocks = (double) turns * blocksPerTurn;
    state.counters["balls"] = balls;
    state.counters["block"] = blockSize;
    state.counters["engine_us"] = engineSeconds / blocks * 1.0e6;
    state.counters["bare_us"] = bareSeconds / blocks * 1.0e6;
}

void cases (benchmark::internal::Benchmark* b)
{
    for (auto balls : { 0, 16, 64, 256 })
        for (auto block : { 64, 512 })
            b->Args ({ balls, block });

    b->UseManualTime();
    b->Unit (benchmark::kMillisecond);
}

BENCHMARK (BM_EngineAgainstBareBox2D)->Apply (cases);

//==============================================================================
/** Prints, after the usual table, engine / bare Box2D and the real-time load per case. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.benchmark_name().rfind ("BM_EditorPaint", 0) == 0)
            {
                paints.push_back (
                    { (int) run.counters.at ("painted balls"), run.GetAdjustedCPUTime() }); // in milliseconds, its unit
                continue;
            }

            const auto balls = (int) run.counters.at ("balls");
            const auto block = (int) run.counters.at ("block");
            results[{ balls, block }] = { run.counters.at ("engine_us") * 1.0e-6,
                                          run.counters.at ("bare_us") * 1.0e-6 };
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%6s %6s %14s %14s %8s %10s\n", "balls", "block", "engine us", "bare us", "ratio", "load %");

        for (const auto& [key, entry] : results)
        {
            const auto blockSeconds = key.second / sampleRate;
            std::printf ("%6d %6d %14.3f %14.3f %8.2f %10.4f\n", key.first, key.second, entry.engine * 1.0e6,
                         entry.bare * 1.0e6, entry.bare > 0.0 ? entry.engine / entry.bare : 0.0,
                         100.0 * entry.engine / blockSeconds);
        }

        if (! paints.empty())
            std::printf ("\n%6s %14s %18s\n", "balls", "paint ms", "of a 16 ms frame");

        for (const auto& paint : paints)
            std::printf ("%6d %14.3f %17.1f%%\n", paint.balls, paint.milliseconds, 100.0 * paint.milliseconds / 16.0);
    }

private:
    struct Entry
    {
        double engine = 0.0, bare = 0.0;
    };

    std::map<std::pair<int, int>, Entry> results;

    struct Paint
    {
        int balls;
        double milliseconds;
    };

    std::vector<Paint> paints;
};
} // namespace

/** Keeps the engine's file work and log lines away from the user: the processor deploys its factory
    files into a temporary home, and log lines are dropped. */
struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

int main (int argc, char** argv)
{
    char home[] = "/tmp/rebounda-bench-XXXXXX";

    if (mkdtemp (home) == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    QuietLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    juce::Logger::setCurrentLogger (nullptr);
    juce::File (home).deleteRecursively();
    return 0;
}
