#pragma once

#include "engine/BallRecordPool.h"
#include "engine/BallState.h"
#include "engine/EngineSettings.h"
#include "engine/NoteRules.h"
#include "engine/PatternEntryNotes.h"
#include "engine/PhysicsWorld.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/**
    The audio-thread side of the engine: turns each block's MIDI into launched and released balls,
    steps the world, turns counted bounces into notes, removes finished balls, publishes the
    snapshot the editor paints from and writes the block's MIDI. It owns the world, the note rules,
    the balls with their records and the output MIDI; the processor owns everything it only reads.

    Threads: process() runs on the audio thread, prepare() in prepareToPlay, which never runs beside
    it. Other threads reach the flow only through the atomics of the world, the note rules and the
    pattern-entry switch, and through the snapshot lock, which the audio thread only ever tries.
*/
class BlockFlow final
{
public:
    /** What the flow reads of its owner; everything here outlives the flow. */
    struct Sources
    {
        const EngineSettings& settings;

        // Parameters read directly, by their raw values.
        const std::atomic<float>& mod;
        const std::atomic<float>& arpType;
        const std::atomic<float>& maxBounces;
        const std::atomic<float>& decayAfterRelease;
        const std::atomic<float>& launchPosition;

        // The mod wheel's parameter targets 3 to 5: gravity, decay and time.
        std::array<juce::RangedAudioParameter*, 3> modWheelTargets;

        // The current pattern: the steps are read under the lock at every counted bounce.
        const juce::CriticalSection& patternLock;
        const std::vector<int32_t>& patternSteps;

        // Message thread only: who receives the notes played during pattern entry.
        const std::function<void (int)>& patternEntryReceiver;
    };

    explicit BlockFlow (const Sources& sources);
    ~BlockFlow();

    /** Balls the flow keeps room for: up to this many live balls, blocks allocate nothing. */
    static constexpr int reservedBalls = 256;

    /** prepareToPlay's part: makes the world on the first call, reserves the storage, forgets held
        keys, applies what other threads changed and rebuilds the walls. Live balls stay. */
    void prepare();

    /** One block: the audio is silenced and the MIDI replaced by the generated MIDI. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, double sampleRate);

    //==============================================================================
    // Either thread.

    void setPatternEntryActive (bool on) noexcept { patternEntryActive.store (on); }

    /** The next block ends every note Rebounda is sounding with note-offs at its start. */
    void requestAllNotesOff() noexcept { allNotesOffRequested.store (true); }
    bool isPatternEntryActive() const noexcept { return patternEntryActive.load(); }

    /** The launch point from the walls as they stand and the parameter launch_pos. */
    float getLaunchY() const noexcept;
    float getSpawnX() const noexcept;
    float getLaunchMarkerX() const noexcept;

    /** The velocity after one counted bounce, with the decay factor and decay_after_release. */
    float decayVelocity (float velocity, bool keyHeld) const noexcept;

    /** The editor's copy of the balls; takes the snapshot lock (the audio thread only tries it). */
    std::vector<BallSnapshot> copyBallSnapshots() const;
    juce::SpinLock& getBallSnapshotLock() noexcept { return ballSnapshotLock; }
    const std::vector<BallSnapshot>& getBallSnapshotsUnlocked() const noexcept { return ballSnapshots; }

    /** Message thread: hands over the pattern-entry notes that are waiting now. */
    void deliverPatternEntryNotes() { patternEntryNotes.deliverNow(); }

    //==============================================================================
    // Audio thread.

    /** A ball body at the launch point, and the push that launches it. */
    b2Body* createBallBody();
    void applyLaunchImpulse (b2Body& body, int velocity) noexcept;

    //==============================================================================
    // The flow's own state: for the audio thread, and for tests between blocks.

    PhysicsWorld& getPhysics() noexcept { return physics; }
    const PhysicsWorld& getPhysics() const noexcept { return physics; }
    NoteRules& getNoteRules() noexcept { return noteRules; }
    const NoteRules& getNoteRules() const noexcept { return noteRules; }
    const std::vector<BallState*>& getBalls() const noexcept { return balls; }
    double getStepAccumulator() const noexcept { return stepAccumulator; }
    const BallRecordPool& getBallRecords() const noexcept { return records; }

private:
    // The flow, in the order process() runs it.
    bool worldStepsIn (int numSamples, double sampleRate, float timeScale) const noexcept;
    void handleIncomingMidi (const juce::MidiBuffer& midi, int numSamples, double sampleRate, int modTarget,
                             bool entryActive);
    void applyModWheel (int modTarget, int value);
    void launchBall (int key, int velocity, int channel, int sample);
    void releaseKey (int key, int channel, int sample, double sampleRate);
    void monoRelease (int sample);
    bool stepWorld (int numSamples, double sampleRate, float timeScale);
    void processBalls (int numSamples, int arpType, int maxBounces, bool entryActive, bool worldStepped);
    bool playCountedBounce (b2Body& body, BallState& ball, int numSamples, int arpType, int maxBounces,
                            bool entryActive);
    void endCurrentNote (BallState& ball);
    void endAllNotes (BallState& ball, int sample);
    void removeBall (b2Body& body, BallState& ball);
    void destroyQueuedBodies();
    bool publishSnapshot();
    void countDownPendingNoteOffs (int numSamples);
    void endEverySoundingNote();
    void deliverOutput (juce::MidiBuffer& hostMidi);

    static void clearBallNoteSounding (BallState& ball, int64_t noteId) noexcept;

    Sources sources;

    std::vector<BallSnapshot> ballSnapshots;
    juce::SpinLock ballSnapshotLock;
    // Per snapshot: how many of its leading notes have stopped sounding (see BallState::updateFrom).
    std::vector<int> snapshotSettledNotes;

    PatternEntryNotes patternEntryNotes;
    std::atomic<bool> patternEntryActive { false };
    std::atomic<bool> allNotesOffRequested { false };

    double stepAccumulator = 0.0;
    std::vector<b2Body*> bodiesToDestroy;
    std::array<std::array<b2Body*, 128>, 17> ballsByInputKey {};

    // The live balls in launch order; their records come from the pool.
    std::vector<BallState*> balls;
    BallRecordPool records;

    // The note mask, channel mask, split flags, note ids, sounding keys and note queues.
    NoteRules noteRules;

    // The block's generated MIDI; kept between blocks so that its storage is reused. Its content is
    // copied into the host's buffer (see deliverOutput).
    juce::MidiBuffer outputMidi;
    // Storage to lend the host's buffer when it does not hold the flow's own yet, and the storage the
    // host's buffer was last lent.
    juce::MidiBuffer lendableMidi;
    const juce::uint8* storageLentToHost = nullptr;
    static constexpr size_t outputMidiReserve = 32768;
    // The pattern steps copied at a counted bounce; kept so that the copy reuses its storage.
    std::vector<int32_t> patternStepsCopy;

    PhysicsWorld physics;

    JUCE_DECLARE_NON_COPYABLE (BlockFlow)
};
