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
const char* const listenedParameterIds[] = { "velocity", "bounce", "decay",  "gravity", "time",
                                             "collision", "dynamic", "mono", "panic", "decay_after_release" };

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

    noteMask.store (2741);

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

    layout.add (std::make_unique<juce::AudioParameterFloat> (ParameterID { "launch_pos", 1 }, "Launch Position",
                                                             0.0f, 1.0f, 0.05f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "top_width", 1 }, "Top Width", 0.5f, 8.0f,
                                                             5.0f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "bottom_width", 1 }, "Bottom Width",
                                                             0.5f, 8.0f, 1.2f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "gravity", 1 }, "Gravity",
                                                             skewedRange (0.0f, 196.0f, 0.02f, 9.8f), 9.8f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "bounce", 1 }, "Bounce", 0.5f, 1.0f,
                                                             0.85f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "velocity", 1 }, "Velocity", 0.0f, 127.0f,
                                                             113.0f),
                std::make_unique<juce::AudioParameterFloat> (
                    ParameterID { "decay", 1 }, "Decay", juce::NormalisableRange<float> (0.2f, 1.0f, 0.01f, 1.0f),
                    0.84f),
                std::make_unique<juce::AudioParameterFloat> (ParameterID { "time", 1 }, "Time",
                                                             skewedRange (0.1f, 2.0f, 0.01f, 0.5f), 1.27f),
                std::make_unique<juce::AudioParameterInt> (ParameterID { "arp_type", 1 }, "Arpeggiator", 0, 8, 3),
                std::make_unique<juce::AudioParameterInt> (ParameterID { "root_key", 1 }, "Root Key", 0, 11, 1),
                std::make_unique<juce::AudioParameterInt> (ParameterID { "scale", 1 }, "Scale", 0, 6, 0),
                std::make_unique<juce::AudioParameterInt> (ParameterID { "mod", 1 }, "Mod Wheel", 0, 5, 0),
                std::make_unique<juce::AudioParameterInt> (ParameterID { "max_bounces", 1 }, "Max Bounces", 0, 8, 8),
                std::make_unique<juce::AudioParameterBool> (ParameterID { "collision", 1 }, "Collision", false),
                std::make_unique<juce::AudioParameterBool> (ParameterID { "dynamic", 1 }, "Dynamic", false),
                std::make_unique<juce::AudioParameterBool> (ParameterID { "decay_after_release", 1 },
                                                            "Decay_after_release", false),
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

    noteEvents.reserve (256);
    pendingNoteOffs.reserve (256);
    balls.reserve (64);
    bodiesToDestroy.reserve (64);
    ballSnapshots.reserve (64);

    stepAccumulator = 0.0;

    for (auto& row : ballsByInputKey)
        row.fill (nullptr);

    // What the message thread changed before playback starts reaches the world now, before the
    // walls are rebuilt solid.
    physics.applyPendingChanges();
    physics.detachContactListener();
    physics.buildWalls();

    // This may run on the audio device's thread while the message thread edits the library: the
    // walk holds the library's lock, which every change of its list takes too.
    patternLibrary.forEachEntry ([] (const PatternEntry& entry)
    {
        juce::Logger::writeToLog ("Loaded pattern: " + entry.name + " steps: " + juce::String ((int) entry.steps.size()));
    });
}

void LumovanceAudioProcessor::releaseResources()
{
}

void LumovanceAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    physics.applyPendingChanges();
    buffer.clear();
}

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

void LumovanceAudioProcessor::setCurrentProgram (int)
{
}

const juce::String LumovanceAudioProcessor::getProgramName (int)
{
    return {};
}

void LumovanceAudioProcessor::changeProgramName (int, const juce::String&)
{
}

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

void LumovanceAudioProcessor::parameterChanged (const juce::String&, float)
{
}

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
    const auto k = dynamicVelocity.load() == 0 ? strength * 0.0078125f * 3.0f
                                               : (float) velocity / (128.0f - strength);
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

    if (tree.hasType (parameters.state.getType()))
        parameters.replaceState (tree);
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
        // The note mask is never 0: an empty set would silence every note.
        const auto mask = *contents.noteMask & 0xFFF;
        customScale = mask != (noteMask.load() & 0xFFF);
        noteMask.store (mask == 0 ? 1 : mask);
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
                                                      noteMask.load(), rootIndex.load(), scaleIndex.load() });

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
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LumovanceAudioProcessor();
}
