#pragma once

#include "engine/BallState.h"
#include "engine/NoteRecords.h"
#include "engine/NoteRules.h"
#include "engine/PatternEntryNotes.h"
#include "engine/PatternLibrary.h"
#include "engine/PhysicsWorld.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/**
    The engine: every incoming note-on launches a ball into the Box2D funnel, every counted bounce
    plays the next note of the current pattern.

    Threads: the message thread constructs it, runs the editor and all file work; the audio thread
    runs processBlock. The engine settings below are atomics written by the message thread and read
    by the audio thread; the live world is changed only by the audio thread (see PhysicsWorld).
*/
class LumovanceAudioProcessor final : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    LumovanceAudioProcessor();
    ~LumovanceAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Parameters and engine settings (message thread).

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    int32_t getScaleIndex() const noexcept { return scaleIndex.load(); }
    void setScaleIndex (int32_t index) noexcept { scaleIndex.store (index); }
    int32_t getRootIndex() const noexcept { return rootIndex.load(); }
    void setRootIndex (int32_t index) noexcept { rootIndex.store (index); }

    /** These three change nothing before the first prepareToPlay has made the world. */
    void setDecayFactor (float value) noexcept;
    void setLaunchImpulse (float value) noexcept;
    void setTimeScale (float value) noexcept;
    void setMonoMode (bool on) noexcept { monoMode.store (on); }
    void setDynamicVelocity (bool on) noexcept { dynamicVelocity.store (on ? 1 : 0); }

    double getRestitution() const noexcept { return restitution.load(); }
    float getDecayFactor() const noexcept { return decayFactor.load(); }
    float getLaunchImpulse() const noexcept { return launchImpulse.load(); }
    float getTimeScale() const noexcept { return timeScale.load(); }
    bool getMonoMode() const noexcept { return monoMode.load(); }
    int32_t getDynamicVelocity() const noexcept { return dynamicVelocity.load(); }
    bool getBallCollisions() const noexcept { return ballCollisions.load(); }
    bool getWallsHidden() const noexcept { return wallsHidden.load(); }

    //==============================================================================
    // Physics world. The setters that touch the live world only post the change; the audio
    // thread applies it at its next block (or prepareToPlay).

    float maxWallWidth() const noexcept { return PhysicsWorld::maxWallWidth(); }
    void setTopWidth (float width) noexcept { physics.setTopWidth (width); }
    void setBottomWidth (float width) noexcept { physics.setBottomWidth (width); }
    void moveBottomWidth (float width) noexcept { physics.moveBottomWidth (width); }
    float getTopWidth() const noexcept { return physics.getTopWidth(); }
    float getBottomWidth() const noexcept { return physics.getBottomWidth(); }

    float getLaunchY() const noexcept;
    float leftWallXAt (float y) const noexcept { return physics.leftWallXAt (y); }
    float getSpawnX() const noexcept;
    float getLaunchMarkerX() const noexcept;
    float getLaunchPosition() const noexcept;
    void setLaunchPosition (float position);

    void setGravity (float g) noexcept;
    void setRestitution (float r) noexcept;
    void setBallCollisions (bool on) noexcept;
    void setWallsSensor (bool on) noexcept;
    void setWallsHidden (bool on) noexcept;

    /** Audio thread: the launch point and push of a new ball. */
    b2Body* createBallBody();
    void applyLaunchImpulse (b2Body& body, int velocity) noexcept;
    bool spawnPositionClear (b2Body& body) { return physics.spawnPositionClear (body); }

    PhysicsWorld& getPhysics() noexcept { return physics; }
    const PhysicsWorld& getPhysics() const noexcept { return physics; }

    //==============================================================================
    // Note rules. The setters are for the message thread; the rules run on the audio thread.

    bool setNoteMask (int mask) noexcept { return noteRules.setNoteMask (mask); }
    int getNoteMask() const noexcept { return noteRules.getNoteMask(); }
    int snapToNoteMask (int note) const noexcept { return noteRules.snapToNoteMask (note); }
    void setAllowedChannelMask (uint16_t mask) noexcept { noteRules.setAllowedChannelMask (mask); }
    uint16_t getAllowedChannelMask() const noexcept { return noteRules.getAllowedChannelMask(); }
    bool isChannelAllowed (int channel) const noexcept { return noteRules.isChannelAllowed (channel); }
    void setSplitLeft (bool on) noexcept { noteRules.setSplitLeft (on); }
    void setSplitRight (bool on) noexcept { noteRules.setSplitRight (on); }

    /** The velocity after one counted bounce, with the decay factor and decay_after_release. */
    float decayVelocity (float velocity, bool keyHeld) const noexcept;

    NoteRules& getNoteRules() noexcept { return noteRules; }

    //==============================================================================
    // Block processing and what the editor reads of it.

    /** Message thread: while on, played note-ons go to onPatternEntryNote instead of launching balls. */
    void setPatternEntryActive (bool on) noexcept { patternEntryActive.store (on); }
    bool isPatternEntryActive() const noexcept { return patternEntryActive.load(); }

    /** Message thread: the receiver of pattern-entry notes; the editor fills and empties it. */
    void setOnPatternEntryNote (std::function<void (int)> receiver) { onPatternEntryNote = std::move (receiver); }

    /** Message thread: hands over the pattern-entry notes that are waiting now. */
    void deliverPatternEntryNotes() { patternEntryNotes.deliverNow(); }

    /** Any thread: the next block ends every note Rebounda is sounding with note-offs at its start.
        The balls fly on; their later bounces play as usual. */
    void requestAllNotesOff() noexcept { allNotesOffRequested.store (true); }

    /** The editor's copy of the balls; takes the snapshot lock (the audio thread only tries it). */
    std::vector<BallSnapshot> copyBallSnapshots() const;

    juce::SpinLock& getBallSnapshotLock() noexcept { return ballSnapshotLock; }
    const std::vector<BallSnapshot>& getBallSnapshotsUnlocked() const noexcept { return ballSnapshots; }

    /** Audio thread (or tests between blocks): the live ball records. */
    const std::vector<std::unique_ptr<BallState>>& getBalls() const noexcept { return balls; }
    double getStepAccumulator() const noexcept { return stepAccumulator; }

    //==============================================================================
    // The current pattern, guarded by patternLock on both threads.

    void applyPattern (const juce::String& name, const std::vector<int32_t>& steps);
    juce::String getCurrentPatternName() const;
    std::vector<int32_t> getCurrentPatternSteps() const;
    const juce::CriticalSection& getPatternLock() const noexcept { return patternLock; }

    //==============================================================================
    // Presets.

    /** The built-in Default preset becomes the parameter state. */
    void loadDefaultState();

    /** Sets every parameter named by a PARAM child of the element, one host gesture each. */
    void applyParamElements (const juce::XmlElement& element);

    /** The user's application-data folder, then "Audio/Presets/Brightfold/Rebounda"; creates nothing. */
    static juce::File getPresetFolder();

    /** Writes each factory preset missing from the preset folder; never overwrites one. */
    void deployFactoryPresets();

    /** Loads "<name>.xml" from the preset folder (".xml" is not added twice). True when the file was
        found and parsed, after applying it; false with nothing changed otherwise. */
    bool loadPreset (const juce::String& name);

    /** Writes the current state as "<name>.xml" with this accent colour; failures are logged. */
    void savePreset (const juce::String& name, uint32_t colour);

    static void setParamElement (juce::XmlElement& element, const juce::String& id, float value);
    static std::vector<int32_t> parseStepList (const juce::String& text);

    /** The current steps joined by ",", taken under patternLock. */
    juce::String getPatternStepsText() const;

    juce::String getCurrentPresetName() const { return currentPresetName; }
    uint32_t getPresetUiColour() const noexcept { return presetUiColour; }
    bool isCustomScale() const noexcept { return customScale; }

    //==============================================================================
    // Pattern library and settings file (message thread).

    /** Writes the factory "user.patterns" into the preset folder when none is there. */
    void ensureUserPatternsFile();

    PatternLibrary& getPatternLibrary() noexcept { return patternLibrary; }
    const PatternLibrary& getPatternLibrary() const noexcept { return patternLibrary; }

    /** Made and loaded on the first call; writers use SettingsFile::setValueAndSave. */
    juce::PropertiesFile& getSettingsFile();

private:
    // The block flow, in the order processBlock runs it (all audio thread).
    void handleIncomingMidi (const juce::MidiBuffer& midi, int numSamples, double sampleRate, int modTarget,
                             bool entryActive);
    void applyModWheel (int modTarget, int value);
    void launchBall (int key, int velocity, int channel, int sample);
    void releaseKey (int key, int channel, int sample, double sampleRate);
    void monoRelease (int sample);
    bool worldStepsIn (int numSamples, double sampleRate) const noexcept;
    bool stepWorld (int numSamples, double sampleRate);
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

    static void clearBallNoteSounding (BallState& ball, int64_t noteId) noexcept;

    // Declaration order is construction order: see the constructor for what follows it.
    std::unique_ptr<juce::PropertiesFile> settingsFile;

    std::vector<BallSnapshot> ballSnapshots;
    juce::SpinLock ballSnapshotLock;

    bool editorStarted = false;
    bool updateCheckPending = true;

    std::atomic<int32_t> dynamicVelocity { 0 };
    std::atomic<int32_t> scaleIndex { 0 }, rootIndex { 0 };

    juce::AudioProcessorValueTreeState parameters;

    uint32_t presetUiColour = 0xff20b2aa;
    juce::String currentPresetName { "Default" };

    std::atomic<bool> monoMode { false }, wallsHidden { false };
    bool customScale = false;

    PatternLibrary patternLibrary;
    std::function<void (int)> onPatternEntryNote;
    PatternEntryNotes patternEntryNotes { onPatternEntryNote };

    double stepAccumulator = 0.0;

    juce::CriticalSection patternLock;
    juce::String currentPatternName { "Default" };
    std::vector<int32_t> currentPatternSteps { 0, 4, 7, 12 };

    std::vector<b2Body*> bodiesToDestroy;
    std::array<std::array<b2Body*, 128>, 17> ballsByInputKey {};
    std::vector<std::unique_ptr<BallState>> balls;
    std::atomic<bool> patternEntryActive { false };

    // The note mask, channel mask, split flags, note ids, sounding keys and note queues.
    NoteRules noteRules;

    // The block's generated MIDI; kept between blocks so that its storage is reused.
    juce::MidiBuffer outputMidi;
    // The pattern steps copied at a counted bounce; kept so that the copy reuses its storage.
    std::vector<int32_t> patternStepsCopy;

    // Parameters the block flow reads directly, looked up once.
    std::atomic<float>* modValue = nullptr;
    std::atomic<float>* arpTypeValue = nullptr;
    std::atomic<float>* maxBouncesValue = nullptr;
    std::atomic<float>* decayAfterReleaseValue = nullptr;

    // The mod wheel's parameter targets 3 to 5: gravity, decay and time.
    std::array<juce::RangedAudioParameter*, 3> modWheelParameters {};

    PhysicsWorld physics;

    std::atomic<double> restitution { (double) 0.7f };
    std::atomic<float> decayFactor { 0.7f }, launchImpulse { 100.0f }, timeScale { 1.0f };
    std::atomic<bool> ballCollisions { false };
    std::atomic<bool> allNotesOffRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumovanceAudioProcessor)
};
