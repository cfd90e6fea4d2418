#pragma once

#include "engine/BallState.h"
#include "engine/BlockFlow.h"
#include "engine/EngineSettings.h"
#include "engine/PatternLibrary.h"
#include "engine/PhysicsWorld.h"
#include "engine/PresetFile.h"
#include "engine/SharedPropertiesFile.h"
#include "engine/StoredColour.h"
#include "engine/WallGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/**
    The engine: every incoming note-on launches a ball into the Box2D funnel, every counted bounce
    plays the next note of the current pattern.

    The processor is the host-facing half: parameters, host state, presets, the pattern library, the
    settings file. The audio-thread half, the block flow with the world and the balls, is its
    BlockFlow, which processBlock hands every block to.

    Parameters: gravity, bounce, decay, velocity, time, dynamic, mono, collision and panic reach the
    engine settings through parameterChanged, whoever changes them (host, automation, mod wheel,
    preset, host state, editor) and whether or not an editor exists. The listener only stores values
    (atomics, and the world's settings that the audio thread applies at its next block), so it may
    run on any thread, the audio thread included, without waiting or allocating.

    Threads: the message thread constructs it, runs the editor and all file work; the audio thread
    runs processBlock. The engine settings are atomics read by the audio thread without a lock; the
    live world is changed only by the audio thread (see PhysicsWorld).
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

    /** Carries a parameter's new value into its engine setting; any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Parameters and engine settings. The setters may be called from any thread and only store
    // values; setting a value that is already set changes nothing.

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    int32_t getScaleIndex() const noexcept { return scaleIndex.load(); }
    void setScaleIndex (int32_t index) noexcept { scaleIndex.store (index); }
    int32_t getRootIndex() const noexcept { return rootIndex.load(); }

    /** A root from 0 (C) to 11 (B); any other value is not stored, so a saved preset never carries
        a root the keyboard cannot show. */
    void setRootIndex (int32_t index) noexcept
    {
        if (index >= 0 && index < 12)
            rootIndex.store (index);
    }

    void setDecayFactor (float value) noexcept { settings.decayFactor.store (value); }
    void setLaunchImpulse (float value) noexcept { settings.launchImpulse.store (value); }
    void setTimeScale (float value) noexcept { settings.timeScale.store (value); }
    void setMonoMode (bool on) noexcept { settings.monoMode.store (on); }
    void setDynamicVelocity (bool on) noexcept { settings.dynamicVelocity.store (on ? 1 : 0); }

    double getRestitution() const noexcept { return (double) blockFlow.getPhysics().getRestitution(); }
    float getGravity() const noexcept { return blockFlow.getPhysics().getGravity(); }
    float getDecayFactor() const noexcept { return settings.decayFactor.load(); }
    float getLaunchImpulse() const noexcept { return settings.launchImpulse.load(); }
    float getTimeScale() const noexcept { return settings.timeScale.load(); }
    bool getMonoMode() const noexcept { return settings.monoMode.load(); }
    int32_t getDynamicVelocity() const noexcept { return settings.dynamicVelocity.load(); }
    bool getBallCollisions() const noexcept { return blockFlow.getPhysics().getBallCollisions(); }
    bool getWallsHidden() const noexcept { return blockFlow.getPhysics().getWallsHidden(); }

    //==============================================================================
    // Physics world. The world takes these changes at the next block (or prepareToPlay); before the
    // world exists they are kept and applied when it is made.

    float maxWallWidth() const noexcept { return PhysicsWorld::maxWallWidth(); }
    void setTopWidth (float width) noexcept { blockFlow.getPhysics().setTopWidth (width); }
    void setBottomWidth (float width) noexcept { blockFlow.getPhysics().setBottomWidth (width); }
    void moveBottomWidth (float width) noexcept { blockFlow.getPhysics().moveBottomWidth (width); }
    float getTopWidth() const noexcept { return blockFlow.getPhysics().getTopWidth(); }
    float getBottomWidth() const noexcept { return blockFlow.getPhysics().getBottomWidth(); }

    /** The walls for painting, read whole: their end x values and the widths they were built from.
        Before the first prepareToPlay, the walls the current widths will give. */
    WallGeometry getWallGeometry() const noexcept { return blockFlow.getPhysics().getWallGeometry(); }

    float getLaunchY() const noexcept { return blockFlow.getLaunchY(); }
    float leftWallXAt (float y) const noexcept { return blockFlow.getPhysics().leftWallXAt (y); }
    float getSpawnX() const noexcept { return blockFlow.getSpawnX(); }
    float getLaunchMarkerX() const noexcept { return blockFlow.getLaunchMarkerX(); }
    float getLaunchPosition() const noexcept;
    void setLaunchPosition (float position);

    void setGravity (float g) noexcept { blockFlow.getPhysics().setGravity (g); }
    void setRestitution (float r) noexcept { blockFlow.getPhysics().setRestitution (r); }
    void setBallCollisions (bool on) noexcept { blockFlow.getPhysics().setBallCollisions (on); }
    /** The walls are sensors exactly while they are hidden, so this and setWallsHidden set one flag:
        a rebuild can never disagree with it. */
    void setWallsSensor (bool on) noexcept { blockFlow.getPhysics().setWallsHidden (on); }
    void setWallsHidden (bool on) noexcept { blockFlow.getPhysics().setWallsHidden (on); }

    /** Audio thread: the launch point and push of a new ball. */
    b2Body* createBallBody() { return blockFlow.createBallBody(); }
    void applyLaunchImpulse (b2Body& body, int velocity) noexcept { blockFlow.applyLaunchImpulse (body, velocity); }
    bool spawnPositionClear (b2Body& body) { return blockFlow.getPhysics().spawnPositionClear (body); }

    //==============================================================================
    // Note rules. The setters are for the message thread; the rules run on the audio thread.

    bool setNoteMask (int mask) noexcept { return blockFlow.getNoteRules().setNoteMask (mask); }
    int getNoteMask() const noexcept { return blockFlow.getNoteRules().getNoteMask(); }
    int snapToNoteMask (int note) const noexcept { return blockFlow.getNoteRules().snapToNoteMask (note); }
    void setAllowedChannelMask (uint16_t mask) noexcept { blockFlow.getNoteRules().setAllowedChannelMask (mask); }
    uint16_t getAllowedChannelMask() const noexcept { return blockFlow.getNoteRules().getAllowedChannelMask(); }
    bool isChannelAllowed (int channel) const noexcept { return blockFlow.getNoteRules().isChannelAllowed (channel); }
    void setSplitLeft (bool on) noexcept { blockFlow.getNoteRules().setSplitLeft (on); }
    void setSplitRight (bool on) noexcept { blockFlow.getNoteRules().setSplitRight (on); }
    bool getSplitLeft() const noexcept { return blockFlow.getNoteRules().getSplitLeft(); }
    bool getSplitRight() const noexcept { return blockFlow.getNoteRules().getSplitRight(); }

    /** The velocity after one counted bounce, with the decay factor and decay_after_release. */
    float decayVelocity (float velocity, bool keyHeld) const noexcept
    {
        return blockFlow.decayVelocity (velocity, keyHeld);
    }

    //==============================================================================
    // Block processing and what the editor reads of it.

    /** Message thread: while on, played note-ons go to onPatternEntryNote instead of launching balls. */
    void setPatternEntryActive (bool on) noexcept { blockFlow.setPatternEntryActive (on); }
    bool isPatternEntryActive() const noexcept { return blockFlow.isPatternEntryActive(); }

    /** Message thread: the receiver of pattern-entry notes; the editor fills and empties it. Emptying
        it also ends pattern entry, so a closed editor never leaves the plug-in launching nothing. */
    void setOnPatternEntryNote (std::function<void (int)> receiver);

    /** Message thread: hands over the pattern-entry notes that are waiting now. */
    void deliverPatternEntryNotes() { blockFlow.deliverPatternEntryNotes(); }

    /** Any thread: the next block ends every note Rebounda is sounding with note-offs at its start.
        The balls fly on; their later bounces play as usual. */
    void requestAllNotesOff() noexcept { blockFlow.requestAllNotesOff(); }

    /** The editor's copy of the balls; takes the snapshot lock (the audio thread only tries it). */
    std::vector<BallSnapshot> copyBallSnapshots() const { return blockFlow.copyBallSnapshots(); }

    juce::SpinLock& getBallSnapshotLock() noexcept { return blockFlow.getBallSnapshotLock(); }
    const std::vector<BallSnapshot>& getBallSnapshotsUnlocked() const noexcept
    {
        return blockFlow.getBallSnapshotsUnlocked();
    }

    //==============================================================================
    // The editor's start-up (message thread).

    /** Marks that an editor of this processor has started. True exactly once per processor: at the
        first call, when the update check is still to run; the caller then runs it. */
    bool markEditorStarted() noexcept;
    bool hasEditorStarted() const noexcept { return editorStarted; }
    bool isUpdateCheckPending() const noexcept { return updateCheckPending; }

    //==============================================================================
    // The current pattern, guarded by patternLock on both threads.

    void applyPattern (const juce::String& name, const std::vector<int32_t>& steps);
    juce::String getCurrentPatternName() const;
    std::vector<int32_t> getCurrentPatternSteps() const;
    const juce::CriticalSection& getPatternLock() const noexcept { return patternLock; }

    //==============================================================================
    // Presets (message thread).

    /** The built-in Default preset becomes the parameter state. */
    void loadDefaultState();

    /** Sets every parameter named by a PARAM child of the element, one host gesture each. */
    void applyParamElements (const juce::XmlElement& element);

    /** The user's application-data folder, then "Audio/Presets/Brightfold/Rebounda"; creates nothing. */
    static juce::File getPresetFolder();

    /** Turns a typed preset name into its file inside the preset folder, or refuses it with a reason
        that can be shown to the user. Every preset operation below goes through it. */
    static PresetFileChoice choosePresetFile (const juce::String& name);

    /** The file a preset renamed to this name gets: the trimmed name with ".xml" added even when it
        ends so already, so that its tile reads the name; refused as choosePresetFile refuses. */
    static PresetFileChoice choosePresetFileNamed (const juce::String& name);

    /** Writes each factory preset missing from the preset folder; never overwrites one. */
    void deployFactoryPresets();

    /** Loads "<name>.xml" from the preset folder (".xml" is not added twice). True when the file was
        found and parsed, after applying it; false with nothing changed otherwise. */
    bool loadPreset (const juce::String& name);

    /** Loads this file of the preset folder, as loadPreset does. */
    bool loadPresetFile (const juce::File& file);

    /** Writes the current state as "<name>.xml" with this accent colour. True when the file was
        written; failures are logged. */
    bool savePreset (const juce::String& name, uint32_t colour);

    /** Renames the preset "<oldName>.xml" (".xml" is not added twice) to the preset newName (see
        renamePresetFile). True when renamed. */
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    /** Renames this file of the preset folder to the file of choosePresetFileNamed; refuses a name
        whose file exists already. True when renamed. */
    bool renamePresetFile (const juce::File& file, const juce::String& newName);

    /** Deletes the preset "<name>.xml" (".xml" is not added twice). True when it existed and is gone. */
    bool deletePreset (const juce::String& name);

    /** Deletes this file of the preset folder. True when it existed and is gone. */
    bool deletePresetFile (const juce::File& file);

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
    SharedPropertiesFile& getSettingsFile();

private:
    /** Stores one parameter's value into the engine setting it stands for. */
    void applyParameterToEngine (const juce::String& parameterID, float value) noexcept;

    // Declaration order is construction order: see the constructor for what follows it.
    std::unique_ptr<SharedPropertiesFile> settingsFile;

    bool editorStarted = false;
    bool updateCheckPending = true;

    std::atomic<int32_t> scaleIndex { 0 }, rootIndex { 0 };

    juce::AudioProcessorValueTreeState parameters;

    uint32_t presetUiColour = StoredColour::defaultAccent;
    juce::String currentPresetName { "Default" };
    bool customScale = false;

    PatternLibrary patternLibrary;
    std::function<void (int)> onPatternEntryNote;

    juce::CriticalSection patternLock;
    juce::String currentPatternName { "Default" };
    std::vector<int32_t> currentPatternSteps { 0, 4, 7, 12 };

    EngineSettings settings;

    // The audio-thread half; it reads the members above, so it comes after them.
    BlockFlow blockFlow;

    // Tests look at the block flow's balls, world and queues between blocks; the editor cannot.
    friend struct ProcessorInternals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumovanceAudioProcessor)
};
