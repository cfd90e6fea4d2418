#include "engine/LumovanceAudioProcessor.h"

#include "engine/FactoryContent.h"
#include "engine/PresetFile.h"
#include "engine/PresetFolder.h"
#include "engine/SettingsFile.h"

#include <cmath>
#include <cstdio>

namespace
{
// The parameters whose changes the processor listens to; parameterChanged does nothing, the
// editor's controls carry the values into the engine.
const char* const listenedParameterIds[] = { "velocity",  "bounce",  "decay", "gravity", "time",
                                             "collision", "dynamic", "mono",  "panic",   "decay_after_release" };

juce::NormalisableRange<float> skewedRange (float start, float end, float interval, float centre)
{
    juce::NormalisableRange<float> range (start, end, interval);
    range.setSkewForCentre (centre);
    return range;
}
} // namespace

//==============================================================================
LumovanceAudioProcessor::LumovanceAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (auto* id : listenedParameterIds)
        parameters.addParameterListener (id, this);

    noteRules.setNoteMask (2741);

    modValue = parameters.getRawParameterValue ("mod");
    arpTypeValue = parameters.getRawParameterValue ("arp_type");
    maxBouncesValue = parameters.getRawParameterValue ("max_bounces");
    decayAfterReleaseValue = parameters.getRawParameterValue ("decay_after_release");

    // Looked up here: a lookup by name on the audio thread would build a String for every message.
    modWheelParameters = { parameters.getParameter ("gravity"), parameters.getParameter ("decay"),
                           parameters.getParameter ("time") };

    // Each step logs its own failures and never stops construction: with an unusable preset
    // folder the processor still comes up, with an empty library.
    deployFactoryPresets();
    loadDefaultState();
    ensureUserPatternsFile();
    patternLibrary.setFolder (getPresetFolder());

    // No factory pattern bears this name: it is the user's own start-up pattern when there is one.
    if (const auto startup = patternLibrary.getPattern ("Major Triad Oct"))
        applyPattern (startup->name, startup->steps);
    else
        applyPattern ("Major Triad Oct", { 0, 4, 7, 12 });
}

LumovanceAudioProcessor::~LumovanceAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout LumovanceAudioProcessor::createParameterLayout()
{
    using juce::ParameterID;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "launch_pos", 1 }, "Launch Position", 0.0f, 1.0f,
                                                     0.05f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "top_width", 1 }, "Top Width", 0.5f, 8.0f, 5.0f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "bottom_width", 1 }, "Bottom Width", 0.5f, 8.0f,
                                                     1.2f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "gravity", 1 }, "Gravity",
                                                     skewedRange (0.0f, 196.0f, 0.02f, 9.8f), 9.8f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "bounce", 1 }, "Bounce", 0.5f, 1.0f, 0.85f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "velocity", 1 }, "Velocity", 0.0f, 127.0f, 113.0f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "decay", 1 }, "Decay",
                                                     juce::NormalisableRange<float> (0.2f, 1.0f, 0.01f, 1.0f), 0.84f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "time", 1 }, "Time",
                                                     skewedRange (0.1f, 2.0f, 0.01f, 0.5f), 1.27f),
        std::make_unique<juce::AudioParameterInt> (ParameterID { "arp_type", 1 }, "Arpeggiator", 0, 8, 3),
        std::make_unique<juce::AudioParameterInt> (ParameterID { "root_key", 1 }, "Root Key", 0, 11, 1),
        std::make_unique<juce::AudioParameterInt> (ParameterID { "scale", 1 }, "Scale", 0, 6, 0),
        std::make_unique<juce::AudioParameterInt> (ParameterID { "mod", 1 }, "Mod Wheel", 0, 5, 0),
        std::make_unique<juce::AudioParameterInt> (ParameterID { "max_bounces", 1 }, "Max Bounces", 0, 8, 8),
        std::make_unique<juce::AudioParameterBool> (ParameterID { "collision", 1 }, "Collision", false),
        std::make_unique<juce::AudioParameterBool> (ParameterID { "dynamic", 1 }, "Dynamic", false),
        std::make_unique<juce::AudioParameterBool> (ParameterID { "decay_after_release", 1 }, "Decay_after_release",
                                                    false),
        std::make_unique<juce::AudioParameterBool> (ParameterID { "mono", 1 }, "mono", false),
        std::make_unique<juce::AudioParameterBool> (ParameterID { "panic", 1 }, "Panic", false));

    return layout;
}

//==============================================================================
const juce::String LumovanceAudioProcessor::getName() const
{
    return "Rebounda";
}

void LumovanceAudioProcessor::prepareToPlay (double, int)
{
    physics.create();

    noteRules.reserve (256);
    balls.reserve (64);
    bodiesToDestroy.reserve (64);
    patternStepsCopy.reserve (64);
    outputMidi.ensureSize (4096);

    {
        // The editor may be copying the snapshots; the audio thread is not running now.
        const juce::SpinLock::ScopedLockType lock (ballSnapshotLock);
        ballSnapshots.reserve (64);
    }

    stepAccumulator = 0.0;

    for (auto& row : ballsByInputKey)
        row.fill (nullptr);

    // What the message thread changed before playback starts reaches the world now, before the
    // walls are rebuilt solid.
    physics.applyPendingChanges (false);
    physics.detachContactListener();
    physics.buildWalls();

    // This may run on the audio device's thread while the message thread edits the library: the
    // walk holds the library's lock, which every change of its list takes too.
    patternLibrary.forEachEntry (
        [] (const PatternEntry& entry) {
            juce::Logger::writeToLog ("Loaded pattern: " + entry.name +
                                      " steps: " + juce::String ((int) entry.steps.size()));
        });
}

void LumovanceAudioProcessor::releaseResources() {}

double LumovanceAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool LumovanceAudioProcessor::acceptsMidi() const
{
    return true;
}

bool LumovanceAudioProcessor::producesMidi() const
{
    return true;
}

bool LumovanceAudioProcessor::isMidiEffect() const
{
    return false;
}

// createEditor is defined beside the editor, so that engine/ never includes ui/.

bool LumovanceAudioProcessor::hasEditor() const
{
    return true;
}

int LumovanceAudioProcessor::getNumPrograms()
{
    return 1;
}

int LumovanceAudioProcessor::getCurrentProgram()
{
    return 0;
}

void LumovanceAudioProcessor::setCurrentProgram (int) {}

const juce::String LumovanceAudioProcessor::getProgramName (int index)
{
    // Hosts list the single program by this name; an unnamed one shows blank and fails validation.
    return index == 0 ? juce::String ("Rebounda") : juce::String();
}

void LumovanceAudioProcessor::changeProgramName (int, const juce::String&) {}

void LumovanceAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void LumovanceAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only the parameter values travel in the host state; the root's attributes are not read.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
            applyParamElements (*xml);
}

bool LumovanceAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void LumovanceAudioProcessor::parameterChanged (const juce::String&, float) {}

//==============================================================================
void LumovanceAudioProcessor::setDecayFactor (float value) noexcept
{
    if (physics.exists())
        decayFactor.store (value);
}

void LumovanceAudioProcessor::setLaunchImpulse (float value) noexcept
{
    if (physics.exists())
        launchImpulse.store (value);
}

void LumovanceAudioProcessor::setTimeScale (float value) noexcept
{
    if (physics.exists())
        timeScale.store (value);
}

//==============================================================================
float LumovanceAudioProcessor::getLaunchPosition() const noexcept
{
    if (auto* value = parameters.getRawParameterValue ("launch_pos"))
        return value->load();

    return 0.0f;
}

float LumovanceAudioProcessor::getLaunchY() const noexcept
{
    return PhysicsWorld::wallTopY + getLaunchPosition() * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY);
}

float LumovanceAudioProcessor::getSpawnX() const noexcept
{
    return leftWallXAt (getLaunchY()) + PhysicsWorld::ballRadius + 0.1f;
}

float LumovanceAudioProcessor::getLaunchMarkerX() const noexcept
{
    return leftWallXAt (getLaunchY()) - 0.35f;
}

void LumovanceAudioProcessor::setLaunchPosition (float position)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter ("launch_pos"));

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto clamped = juce::jlimit (0.0f, 1.0f, position);
    const auto snapped = std::round (clamped / range.interval) * range.interval;
    parameter->setValueNotifyingHost (range.convertTo0to1 (snapped));
}

void LumovanceAudioProcessor::setGravity (float g) noexcept
{
    if (physics.exists())
        physics.postGravity (g);
}

void LumovanceAudioProcessor::setRestitution (float r) noexcept
{
    if (! physics.exists())
        return;

    restitution.store ((double) r);
    physics.postRestitution (r);
}

void LumovanceAudioProcessor::setBallCollisions (bool on) noexcept
{
    ballCollisions.store (on);

    if (physics.exists())
        physics.postBallCollisions (on);
}

void LumovanceAudioProcessor::setWallsSensor (bool on) noexcept
{
    // Before the first prepareToPlay there are no walls to change; they are built solid.
    if (physics.exists())
        physics.postWallsSensor (on);
}

void LumovanceAudioProcessor::setWallsHidden (bool on) noexcept
{
    wallsHidden.store (on);
    setWallsSensor (on);
}

b2Body* LumovanceAudioProcessor::createBallBody()
{
    return physics.createBallBody (getSpawnX(), getLaunchY(), (float) restitution.load());
}

void LumovanceAudioProcessor::applyLaunchImpulse (b2Body& body, int velocity) noexcept
{
    const auto strength = launchImpulse.load();
    const auto k = dynamicVelocity.load() == 0 ? strength * 0.0078125f * 3.0f : (float) velocity / (128.0f - strength);
    PhysicsWorld::applyImpulse (body, k);
}

//==============================================================================
void LumovanceAudioProcessor::applyPattern (const juce::String& name, const std::vector<int32_t>& steps)
{
    if (steps.empty())
        return;

    const juce::ScopedLock sl (patternLock);
    currentPatternName = name;
    currentPatternSteps = steps;
}

juce::String LumovanceAudioProcessor::getCurrentPatternName() const
{
    const juce::ScopedLock sl (patternLock);
    return currentPatternName;
}

std::vector<int32_t> LumovanceAudioProcessor::getCurrentPatternSteps() const
{
    const juce::ScopedLock sl (patternLock);
    return currentPatternSteps;
}

//==============================================================================
void LumovanceAudioProcessor::loadDefaultState()
{
    const auto xml = juce::parseXML (FactoryContent::getDefaultPreset().getText());

    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.hasType (parameters.state.getType()))
        return;

    parameters.replaceState (tree);

    // The framework adds a PARAM child without a value for every parameter that the preset does not
    // name, and writes it only once that parameter changes; the host state must carry every value.
    for (auto child : parameters.state)
        if (! child.hasProperty ("value"))
            if (auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", value->load(), nullptr);
}

void LumovanceAudioProcessor::applyParamElements (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto id = child->getStringAttribute ("id");

        if (id.isEmpty() || ! child->hasAttribute ("value"))
            continue;

        auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr)
        {
            juce::Logger::writeToLog ("Preset parameter not found: " + id);
            continue;
        }

        auto value = (float) child->getDoubleAttribute ("value");

        // A value that is no number reads as 0, like any other text that is not one; infinities
        // clamp to the range like any out-of-range value.
        if (std::isnan (value))
            value = 0.0f;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();

        char text[32];
        std::snprintf (text, sizeof (text), "%g", (double) value);
        juce::Logger::writeToLog ("Loaded param: " + id + " = " + juce::String (text));
    }
}

juce::File LumovanceAudioProcessor::getPresetFolder()
{
    return PresetFolder::get();
}

void LumovanceAudioProcessor::deployFactoryPresets()
{
    PresetFile::deployFactoryPresets (getPresetFolder());
}

bool LumovanceAudioProcessor::loadPreset (const juce::String& name)
{
    const auto file = PresetFile::getFile (getPresetFolder(), name);
    const auto root = PresetFile::read (file);

    if (root == nullptr)
        return false;

    const auto& element = PresetFile::findStateElement (*root, parameters.state.getType().toString());
    const auto contents = PresetFile::readContents (element, patternLibrary);

    if (contents.uiColour.has_value())
        presetUiColour = *contents.uiColour;

    applyParamElements (element);

    if (contents.noteMask.has_value())
    {
        const auto mask = *contents.noteMask & 0xFFF;
        customScale = mask != (noteRules.getNoteMask() & 0xFFF);
        noteRules.setNoteMask (mask);
    }
    else
    {
        customScale = false;
    }

    if (contents.pattern.has_value() && ! contents.pattern->steps.empty())
    {
        applyPattern (contents.pattern->name, contents.pattern->steps);
        juce::Logger::writeToLog ("Loaded preset pattern: " + contents.pattern->name + " steps: " + contents.stepsText);
    }

    const auto valueOf = [this] (const char* id)
    {
        auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };

    setWallsHidden (false);
    setBallCollisions (valueOf ("collision") > 0.5f);
    setMonoMode (valueOf ("mono") > 0.5f);
    setTopWidth (valueOf ("top_width"));
    setBottomWidth (valueOf ("bottom_width"));
    setLaunchPosition (valueOf ("launch_pos"));

    currentPresetName = PresetFile::getPresetName (file);
    return true;
}

void LumovanceAudioProcessor::savePreset (const juce::String& name, uint32_t colour)
{
    const auto element = PresetFile::createElement ({ getCurrentPatternName(), getPatternStepsText(), colour,
                                                      noteRules.getNoteMask(), rootIndex.load(), scaleIndex.load() });

    for (const auto& id : PresetFile::getSavedParameterIds())
        if (auto* value = parameters.getRawParameterValue (id))
            setParamElement (*element, id, value->load());

    PresetFile::write (*element, getPresetFolder(), name);
}

void LumovanceAudioProcessor::setParamElement (juce::XmlElement& element, const juce::String& id, float value)
{
    PresetFile::setParamElement (element, id, (double) value);
}

std::vector<int32_t> LumovanceAudioProcessor::parseStepList (const juce::String& text)
{
    return PresetFile::parseStepList (text);
}

juce::String LumovanceAudioProcessor::getPatternStepsText() const
{
    return formatPatternSteps (getCurrentPatternSteps());
}

//==============================================================================
void LumovanceAudioProcessor::ensureUserPatternsFile()
{
    PatternLibrary::ensureUserPatternsFile (getPresetFolder());
}

juce::PropertiesFile& LumovanceAudioProcessor::getSettingsFile()
{
    if (settingsFile == nullptr)
        settingsFile = SettingsFile::create();

    return *settingsFile;
}

//==============================================================================
// Block processing (audio thread).

void LumovanceAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const auto numSamples = buffer.getNumSamples();
    const auto sampleRate = getSampleRate();

    // A host that plays before preparing gets silence: there is no world to launch balls into.
    if (physics.getWorld() == nullptr)
    {
        buffer.clear();
        return;
    }

    physics.applyPendingChanges (worldStepsIn (numSamples, sampleRate));

    if (physics.consumeWallsDirty())
        physics.buildWalls();

    buffer.clear();
    bodiesToDestroy.clear();

    const auto modTarget = (int) modValue->load();
    const auto arpType = (int) arpTypeValue->load();
    const auto maxBounces = maxBouncesTable[(size_t) juce::jlimit (0, 8, (int) maxBouncesValue->load())];

    const juce::ScopedNoDenormals noDenormals;

    outputMidi.clear();
    const auto entryActive = patternEntryActive.load();

    // Before the block's input, so a note played in this block is not ended with the old ones.
    if (allNotesOffRequested.exchange (false))
        endEverySoundingNote();

    handleIncomingMidi (midiMessages, numSamples, sampleRate, modTarget, entryActive);
    const auto worldStepped = stepWorld (numSamples, sampleRate);
    processBalls (numSamples, arpType, maxBounces, entryActive, worldStepped);
    destroyQueuedBodies();

    const auto snapshotLocked = publishSnapshot();
    countDownPendingNoteOffs (numSamples);
    noteRules.writeNoteEvents (outputMidi);
    midiMessages.swapWith (outputMidi);

    if (snapshotLocked)
        ballSnapshotLock.exit();
}

void LumovanceAudioProcessor::handleIncomingMidi (const juce::MidiBuffer& midi, int numSamples, double sampleRate,
                                                  int modTarget, bool entryActive)
{
    // Generated MIDI must stay inside the block, whatever position a message arrived with.
    const auto lastSample = std::max (0, numSamples - 1);

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        const auto size = metadata.numBytes;
        const auto position = metadata.samplePosition;
        const auto status = size > 0 ? (data[0] & 0xF0) : 0;
        const auto isNoteMessage = status == 0x80 || status == 0x90;

        if (isNoteMessage && (size < 3 || data[1] >= 128))
            continue; // a malformed note message: its key would index past the key tables

        const auto isNoteOn = status == 0x90 && data[2] > 0;

        if (entryActive)
        {
            if (isNoteMessage)
            {
                if (isNoteOn)
                    patternEntryNotes.post (data[1]);

                outputMidi.addEvent (data, size, position);
                continue;
            }
        }

        if (! isNoteMessage)
        {
            outputMidi.addEvent (data, size, position);

            if (status == 0xB0 && size >= 3 && data[1] == 1)
                applyModWheel (modTarget, data[2]);

            continue;
        }

        const auto channel = (data[0] & 0x0F) + 1;
        const auto sample = juce::jlimit (0, lastSample, position);

        if (isNoteOn)
        {
            if (monoMode.load())
                monoRelease (sample);

            launchBall (data[1], data[2], channel, sample);
        }
        else
        {
            releaseKey (data[1], channel, sample, sampleRate);
        }
    }
}

void LumovanceAudioProcessor::applyModWheel (int modTarget, int value)
{
    switch (modTarget)
    {
        case 1: physics.setTopWidth (0.5f + (float) value * 8.5f / 127.0f); return;
        case 2: physics.moveBottomWidth (0.5f + (float) value * 8.5f / 127.0f); return;
        case 3:
        case 4:
        case 5:
            if (auto* parameter = modWheelParameters[(size_t) (modTarget - 3)])
                parameter->setValueNotifyingHost ((float) value / 127.0f);
            return;
        default: return;
    }
}

void LumovanceAudioProcessor::launchBall (int key, int velocity, int channel, int sample)
{
    auto* body = createBallBody();
    applyLaunchImpulse (*body, velocity);

    balls.push_back (std::make_unique<BallState>());
    auto& ball = *balls.back();

    const auto baseNote = noteRules.snapToNoteMask (key);
    const auto outputChannel = noteRules.nextRoundRobinChannel();

    ball.held = true;
    ball.heldSamples = 0;
    ball.releaseSamples = -1;
    ball.inputChannel = channel;
    ball.inputNote = key;
    ball.lastNote = baseNote;
    ball.velocity = (float) velocity;
    ball.bounceCount = 0;
    ball.baseNote = baseNote;
    ballsByInputKey[(size_t) channel][(size_t) key] = body;
    body->SetUserData (&ball);

    const auto id = noteRules.takeNoteId();
    ball.launchNoteId = id;
    noteRules.queueNoteOn (id, outputChannel, baseNote, (uint8_t) velocity, sample);

    ball.currentNote = { id, outputChannel, baseNote, true };
    ball.notes[ball.noteCount++] = { id, outputChannel, baseNote, true, false };
}

void LumovanceAudioProcessor::releaseKey (int key, int channel, int sample, double sampleRate)
{
    auto*& slot = ballsByInputKey[(size_t) channel][(size_t) key];
    auto* body = slot;
    slot = nullptr;

    auto* ball = PhysicsWorld::ballStateOf (body);

    if (ball == nullptr || ball->released)
        return;

    ball->held = false;
    ball->releaseSamples = std::max (ball->heldSamples, std::max (1, (int) (sampleRate * 0.025)));

    for (int i = 0; i < ball->noteCount; ++i)
    {
        auto& note = ball->notes[i];

        if (note.noteId != ball->launchNoteId)
            continue;

        noteRules.cancelPendingNoteOffs (note.noteId);

        if (note.sounding)
            noteRules.queueNoteOff (note.noteId, note.channel, note.note, sample);

        note.sounding = false;
        note.offScheduled = false;
        break;
    }

    if (ball->currentNote.noteId == ball->launchNoteId)
        ball->currentNote.active = false;

    for (int i = 0; i < ball->noteCount; ++i)
    {
        auto& note = ball->notes[i];

        if (note.sounding && ! note.offScheduled)
        {
            noteRules.addPendingNoteOff (note.noteId, note.channel, note.note, ball->releaseSamples);
            note.offScheduled = true;
        }
    }
}

void LumovanceAudioProcessor::monoRelease (int sample)
{
    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr;

        if (ball == nullptr || ball->released)
            continue;

        endAllNotes (*ball, sample);

        auto& current = ball->currentNote;

        if (current.active)
        {
            noteRules.queueNoteOff (current.noteId, current.channel, current.note, sample);
            noteRules.cancelPendingNoteOffs (current.noteId);
            current.active = false;
        }

        removeBall (*body, *ball);
    }

    for (auto& row : ballsByInputKey)
        row.fill (nullptr);
}

bool LumovanceAudioProcessor::worldStepsIn (int numSamples, double sampleRate) const noexcept
{
    return sampleRate > 0.0 && stepAccumulator + ((double) numSamples / sampleRate) * (double) timeScale.load() >=
                                   PhysicsWorld::fixedTimeStep;
}

bool LumovanceAudioProcessor::stepWorld (int numSamples, double sampleRate)
{
    if (sampleRate <= 0.0)
        return false;

    stepAccumulator += ((double) numSamples / sampleRate) * (double) timeScale.load();

    // At most 16 steps a block: a long block or a high time scale slows the simulation down
    // rather than the audio thread.
    constexpr int maxStepsPerBlock = 16;
    auto steps = 0;
    auto* world = physics.getWorld();

    while (stepAccumulator >= PhysicsWorld::fixedTimeStep && steps < maxStepsPerBlock)
    {
        world->Step ((float) PhysicsWorld::fixedTimeStep, PhysicsWorld::velocityIterations,
                     PhysicsWorld::positionIterations);
        stepAccumulator -= PhysicsWorld::fixedTimeStep;
        ++steps;
    }

    if (steps == maxStepsPerBlock)
        stepAccumulator = std::fmod (stepAccumulator, PhysicsWorld::fixedTimeStep);

    return steps > 0;
}

void LumovanceAudioProcessor::processBalls (int numSamples, int arpType, int maxBounces, bool entryActive,
                                            bool worldStepped)
{
    const auto collisionsOn = ballCollisions.load();

    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr;

        if (ball == nullptr || ball->released)
            continue;

        // Filters change only in blocks that stepped (see PhysicsWorld::setCollisionMask); a block
        // that did not step has not moved the ball, so waiting for the next one changes nothing.
        if (collisionsOn && worldStepped && ball->collisionEnabled == 0 && physics.spawnPositionClear (*body))
        {
            PhysicsWorld::setCollisionMask (*body, true);
            ball->collisionEnabled = 1;
        }

        const auto position = body->GetPosition();

        if (ball->held)
            ball->heldSamples += numSamples;

        if (ball->hitPending && ! playCountedBounce (*body, *ball, numSamples, arpType, maxBounces, entryActive))
            continue;

        const auto velocity = body->GetLinearVelocity();
        const auto outside = position.y < -20.0f || position.x < -20.0f || position.x > 30.0f || position.y > 60.0f;
        const auto notFinite = ! std::isfinite (position.x) || ! std::isfinite (position.y) ||
                               ! std::isfinite (velocity.x) || ! std::isfinite (velocity.y);
        const auto stalled = (! body->IsAwake() || std::abs (velocity.x) < 0.1f) && ! ball->currentNote.active;

        if (outside || notFinite || ball->velocity < 1.1f || stalled)
            removeBall (*body, *ball);
    }
}

bool LumovanceAudioProcessor::playCountedBounce (b2Body& body, BallState& ball, int numSamples, int arpType,
                                                 int maxBounces, bool entryActive)
{
    ball.hitPending = false;
    ball.bounceCount += 1;

    if (ball.bounceCount >= maxBounces - 1)
        ball.lastBounce = true;

    if (ball.bounceCount >= maxBounces)
    {
        endCurrentNote (ball);
        removeBall (body, ball);
        return false;
    }

    {
        // The copy reuses its storage, so a counted bounce allocates only for a longer pattern.
        const juce::ScopedLock sl (patternLock);
        patternStepsCopy.assign (currentPatternSteps.begin(), currentPatternSteps.end());
    }

    if (patternStepsCopy.empty())
        patternStepsCopy.push_back (0);

    const auto stepCount = (int) patternStepsCopy.size();
    const auto choice = NoteRules::chooseArpeggioStep (arpType, ball.bounceCount, stepCount);
    const auto step = patternStepsCopy[(size_t) (choice.index % stepCount)];

    if (step == -99)
    {
        endCurrentNote (ball);
        return false;
    }

    // Preset steps are taken as written, so the sum is formed wide and kept well inside int's range
    // before snapping; the result is clamped to a MIDI note anyway.
    auto pitch = (int64_t) ball.baseNote + step + choice.octaveShift;

    // The downward modes play relative to the pattern's last step.
    if (arpType == 2 || arpType == 4 || arpType == 6)
        pitch -= patternStepsCopy.back();

    const auto note = noteRules.snapToNoteMask ((int) juce::jlimit<int64_t> (-1000, 1000, pitch));

    ball.velocity = decayVelocity (ball.velocity, ball.held);

    if (ball.velocity < 1.1f)
    {
        endCurrentNote (ball);
        removeBall (body, ball);
        return false;
    }

    if (! noteRules.bounceParityAllows (ball.bounceCount))
        return false;

    endCurrentNote (ball);

    if (entryActive)
        return false;

    const auto id = noteRules.takeNoteId();
    const auto channel = noteRules.findFreeChannel (ball.currentNote.channel, note);

    // Bounce notes start at sample 8 of the block; a block shorter than that gets them at its end.
    noteRules.queueNoteOn (id, channel, note, (uint8_t) (int) ball.velocity,
                           std::min (8, std::max (0, numSamples - 1)));

    const auto offScheduled = ! ball.held;

    if (offScheduled)
        noteRules.addPendingNoteOff (id, channel, note, ball.releaseSamples);

    if (ball.noteCount < BallState::maxNotes)
        ball.notes[ball.noteCount++] = { id, channel, note, true, offScheduled };

    ball.currentNote = { id, channel, note, true };
    ball.lastNote = note;
    return true;
}

void LumovanceAudioProcessor::endCurrentNote (BallState& ball)
{
    auto& current = ball.currentNote;

    if (! current.active)
        return;

    noteRules.queueNoteOff (current.noteId, current.channel, current.note, 0);
    clearBallNoteSounding (ball, current.noteId);
    noteRules.cancelPendingNoteOffs (current.noteId);
    current.active = false;
}

void LumovanceAudioProcessor::endEverySoundingNote()
{
    // Every sounding output key gets a note-off, whichever ball started it; nothing is left to end
    // later, so no ball keeps a note and no pending note-off stays queued.
    for (auto& ball : balls)
    {
        for (int i = 0; i < ball->noteCount; ++i)
            ball->notes[i].sounding = false;

        ball->currentNote.active = false;
    }

    for (auto& pending : noteRules.getPendingNoteOffs())
        pending.cancelled = true;

    for (int channel = 1; channel <= 16; ++channel)
    {
        for (int note = 0; note < 128; ++note)
        {
            const auto& sounding = noteRules.getSoundingNote (channel, note);

            if (sounding.active)
                noteRules.queueNoteOff (sounding.noteId, channel, note, 0);
        }
    }
}

void LumovanceAudioProcessor::endAllNotes (BallState& ball, int sample)
{
    for (int i = 0; i < ball.noteCount; ++i)
    {
        auto& note = ball.notes[i];
        noteRules.cancelPendingNoteOffs (note.noteId);

        if (note.sounding)
        {
            noteRules.queueNoteOff (note.noteId, note.channel, note.note, sample);
            note.sounding = false;
        }
    }
}

void LumovanceAudioProcessor::clearBallNoteSounding (BallState& ball, int64_t noteId) noexcept
{
    for (int i = 0; i < ball.noteCount; ++i)
    {
        if (ball.notes[i].noteId == noteId)
        {
            ball.notes[i].sounding = false;
            return;
        }
    }
}

void LumovanceAudioProcessor::removeBall (b2Body& body, BallState& ball)
{
    if (ball.released)
        return;

    ball.released = true;
    ball.hitPending = false;
    bodiesToDestroy.push_back (&body);
}

void LumovanceAudioProcessor::destroyQueuedBodies()
{
    if (bodiesToDestroy.empty())
        return;

    auto* world = physics.getWorld();

    for (auto* body : bodiesToDestroy)
    {
        if (auto* ball = PhysicsWorld::ballStateOf (body))
        {
            if (ball->inputChannel >= 1 && ball->inputChannel <= 16 && ball->inputNote >= 0 && ball->inputNote <= 127)
            {
                auto*& slot = ballsByInputKey[(size_t) ball->inputChannel][(size_t) ball->inputNote];

                if (slot == body)
                    slot = nullptr;
            }

            endAllNotes (*ball, 0);

            ball->currentNote.active = false;

            for (auto& owned : balls)
            {
                if (owned.get() == ball)
                {
                    owned.reset();
                    break;
                }
            }

            body->SetUserData (nullptr);
        }

        world->DestroyBody (body);
    }

    balls.erase (std::remove (balls.begin(), balls.end(), nullptr), balls.end());
    bodiesToDestroy.clear();
}

namespace
{
/** Copies a ball into a snapshot slot without copying its whole note table: entries past noteCount
    are always the construction values, so only those the slot or the ball used need copying. */
void copyBallState (BallState& target, const BallState& source) noexcept
{
    const auto notesToCopy = std::max (target.noteCount, source.noteCount);

    target.held = source.held;
    target.heldSamples = source.heldSamples;
    target.releaseSamples = source.releaseSamples;
    target.inputChannel = source.inputChannel;
    target.inputNote = source.inputNote;
    target.launchNoteId = source.launchNoteId;
    target.currentNote = source.currentNote;
    std::copy (source.notes, source.notes + notesToCopy, target.notes);
    target.noteCount = source.noteCount;
    target.bounceCount = source.bounceCount;
    target.velocity = source.velocity;
    target.released = source.released;
    target.hitPending = source.hitPending;
    target.collisionEnabled = source.collisionEnabled;
    target.lastBounce = source.lastBounce;
    target.lastNote = source.lastNote;
    target.baseNote = source.baseNote;
}
} // namespace

bool LumovanceAudioProcessor::publishSnapshot()
{
    // The editor's paint may hold the lock: then this block keeps the previous snapshot.
    if (! ballSnapshotLock.tryEnter())
        return false;

    static const BallState unclaimedBody {};
    size_t count = 0;

    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() != b2_dynamicBody)
            continue;

        if (count == ballSnapshots.size())
            ballSnapshots.emplace_back();

        auto& snapshot = ballSnapshots[count++];
        const auto position = body->GetPosition();
        snapshot.x = position.x;
        snapshot.y = position.y;
        snapshot.radius = PhysicsWorld::ballRadius;

        const auto* ball = PhysicsWorld::ballStateOf (body);
        copyBallState (snapshot.state, ball != nullptr ? *ball : unclaimedBody);
    }

    ballSnapshots.resize (count);
    return true;
}

void LumovanceAudioProcessor::countDownPendingNoteOffs (int numSamples)
{
    auto& pending = noteRules.getPendingNoteOffs();
    size_t kept = 0;

    for (size_t i = 0; i < pending.size(); ++i)
    {
        auto entry = pending[i];

        if (entry.cancelled)
            continue;

        entry.samplesLeft -= numSamples;

        if (entry.samplesLeft > 0)
        {
            pending[kept++] = entry;
            continue;
        }

        noteRules.queueNoteOff (entry.noteId, entry.channel, entry.note, std::max (numSamples - 1, 0));

        for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr)
            {
                clearBallNoteSounding (*ball, entry.noteId);

                if (ball->currentNote.noteId == entry.noteId)
                    ball->currentNote.active = false;
            }
        }
    }

    pending.resize (kept);
}

float LumovanceAudioProcessor::decayVelocity (float velocity, bool keyHeld) const noexcept
{
    return NoteRules::decayVelocity (velocity, keyHeld, decayAfterReleaseValue->load() > 0.5f, decayFactor.load());
}

std::vector<BallSnapshot> LumovanceAudioProcessor::copyBallSnapshots() const
{
    const juce::SpinLock::ScopedLockType lock (ballSnapshotLock);
    return ballSnapshots;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LumovanceAudioProcessor();
}
