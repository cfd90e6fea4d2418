/*
 * Hosts the plugin. It builds the parameter tree and hands the block flow references to the raw
 * parameter atomics, the engine settings and the current pattern, then forwards every audio block
 * to it. Parameter changes reach the engine through applyParameterToEngine, which the listener
 * calls and which also runs once per listened id at the end of construction. Construction deploys
 * the factory presets, loads the built-in Default into the tree, makes sure a user pattern file
 * exists and picks the start-up pattern, in that order. Load, rename and delete by file refuse any
 * file not directly in the preset folder, and patternLock guards the current pattern, which the
 * audio thread also reads.
 */
#include "engine/LumovanceAudioProcessor.h"

#include "engine/FactoryContent.h"
#include "engine/PresetFile.h"
#include "engine/PresetFolder.h"
#include "engine/SettingsFile.h"

#include <cmath>
#include <cstdio>

namespace
{
// The parameters whose changes the processor listens to. All but decay_after_release, which the
// block flow reads itself, stand for an engine setting.
const char* const listenedParameterIds[] = { "velocity",  "bounce",  "decay", "gravity", "time",
                                             "collision", "dynamic", "mono",  "panic",   "decay_after_release" };

// setSkewForCentre puts the centre value at the slider's midpoint: for gravity, 0 to 196 with
// centre 9.8 maps 9.8 to normalised 0.5.
juce::NormalisableRange<float> skewedRange (float start, float end, float interval, float centre)
{
    juce::NormalisableRange<float> range (start, end, interval);
    range.setSkewForCentre (centre);
    return range;
}

// Resolves the parameter's atomic once, at construction, so the flow never looks parameters up by
// name; the assertion fires only in debug builds.
const std::atomic<float>& rawValueOf (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    auto* value = parameters.getRawParameterValue (id);
    jassert (value != nullptr);
    return *value;
}
} // namespace

//==============================================================================
LumovanceAudioProcessor::LumovanceAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
    , blockFlow ({ settings,
                   rawValueOf (parameters, "mod"),
                   rawValueOf (parameters, "arp_type"),
                   rawValueOf (parameters, "max_bounces"),
                   rawValueOf (parameters, "decay_after_release"),
                   rawValueOf (parameters, "launch_pos"),
                   // Looked up here: a lookup by name on the audio thread would build a String.
                   { parameters.getParameter ("gravity"), parameters.getParameter ("decay"),
                     parameters.getParameter ("time") },
                   patternLock,
                   currentPatternSteps,
                   onPatternEntryNote })
{
    // The same id list is walked again at the end of construction and in the destructor, so an id
    // added there is listened to, pushed to the engine at start-up and unregistered together.
    for (auto* id : listenedParameterIds)
        parameters.addParameterListener (id, this);

    // Set before any preset loads; loadPresetFile later compares a preset's mask with the low 12
    // bits of the current one to decide customScale.
    blockFlow.getNoteRules().setNoteMask (2741);

    // Each step logs its own failures and never stops construction: with an unusable preset
    // folder the processor still comes up, with an empty library.
    deployFactoryPresets();
    // Fills the tree from the compiled-in Default text, not from the copy just deployed to the
    // folder.
    loadDefaultState();
    ensureUserPatternsFile();
    // The library reads the same folder the presets were deployed to and the user pattern file was
    // ensured in just above.
    patternLibrary.setFolder (getPresetFolder());

    // No factory pattern bears this name: it is the user's own start-up pattern when there is one.
    if (const auto startup = patternLibrary.getPattern ("Major Triad Oct"))
        applyPattern (startup->name, startup->steps);
    else
        applyPattern ("Major Triad Oct", { 0, 4, 7, 12 });

    // The listener hears only values that change, and the engine settings start from values of
    // their own: from here on the engine plays with what the parameters say, editor or not.
    for (auto* id : listenedParameterIds)
        applyParameterToEngine (id, parameters.getRawParameterValue (id)->load());
}

// Removes exactly the ids the constructor added, so no parameter callback reaches a destroyed
// processor.
LumovanceAudioProcessor::~LumovanceAudioProcessor()
{
    for (auto* id : listenedParameterIds)
        parameters.removeParameterListener (id, this);
}

// These ranges and defaults are what the tree starts with; the Default preset loaded in the
// constructor then overwrites every value it names. The mod range 0 to 5 covers the block flow's
// wheel targets 3 to 5.
juce::AudioProcessorValueTreeState::ParameterLayout LumovanceAudioProcessor::createParameterLayout()
{
    using juce::ParameterID;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // decay's range has skew 1.0, so it is linear, while gravity and time are skewed around a
    // centre.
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

// Both arguments are ignored: the flow takes the sample rate per block, and it reserves its
// storage by ball count, not block size.
void LumovanceAudioProcessor::prepareToPlay (double, int)
{
    blockFlow.prepare();

    // This may run on the audio device's thread while the message thread edits the library: the
    // walk holds the library's lock, which every change of its list takes too.
    patternLibrary.forEachEntry (
        [] (const PatternEntry& entry) {
            // Logged under the library's lock, one line per entry, on whichever thread calls
            // prepareToPlay.
            juce::Logger::writeToLog ("Loaded pattern: " + entry.name +
                                      " steps: " + juce::String ((int) entry.steps.size()));
        });
}

void LumovanceAudioProcessor::releaseResources() {}

void LumovanceAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // getSampleRate is read every block and passed to the flow, which uses it for step timing and
    // note-off scheduling.
    blockFlow.process (buffer, midiMessages, getSampleRate());
}

double LumovanceAudioProcessor::getTailLengthSeconds() const
{
    // Zero tail: the flow silences the audio and generates only MIDI.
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
    // Not a MIDI effect: it keeps a mono or stereo audio output, which isBusesLayoutSupported
    // enforces, even though the flow silences it.
    return false;
}

// createEditor is defined beside the editor, so that engine/ never includes ui/.

bool LumovanceAudioProcessor::hasEditor() const
{
    return true;
}

int LumovanceAudioProcessor::getNumPrograms()
{
    // A single fixed program; selecting and renaming programs do nothing.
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

// The whole tree is saved, but setStateInformation reads back only its PARAM children.
void LumovanceAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

// A root whose tag differs from the tree's type, compared ignoring case, is dropped whole;
// otherwise each value goes through applyParamElements and notifies the host.
void LumovanceAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only the parameter values travel in the host state; the root's attributes are not read.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
            applyParamElements (*xml);
}

bool LumovanceAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the main output is checked; any set other than mono or stereo is refused.
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void LumovanceAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Runs on whichever thread changed the parameter, including the audio thread during
    // automation.
    applyParameterToEngine (parameterID, newValue);
}

// An id without a branch falls through silently: decay_after_release is listened to but has none,
// since the flow reads its raw value. Boolean parameters arrive as 0 or 1 and are split at 0.5.
void LumovanceAudioProcessor::applyParameterToEngine (const juce::String& id, float value) noexcept
{
    // May run on the audio thread (automation, the mod wheel): every setter only stores a value.
    if (id == "gravity")
        setGravity (value);
    else if (id == "bounce")
        setRestitution (value);
    else if (id == "decay")
        setDecayFactor (value);
    else if (id == "velocity")
        setLaunchImpulse (value);
    else if (id == "time")
        setTimeScale (value);
    else if (id == "dynamic")
        setDynamicVelocity (value > 0.5f);
    else if (id == "mono")
        setMonoMode (value > 0.5f);
    else if (id == "collision")
        setBallCollisions (value > 0.5f);
    else if (id == "panic")
        setWallsHidden (value > 0.5f);
}

//==============================================================================
float LumovanceAudioProcessor::getLaunchPosition() const noexcept
{
    // Returns the real position in 0 to 1, or 0 if the id is missing.
    if (auto* value = parameters.getRawParameterValue ("launch_pos"))
        return value->load();

    return 0.0f;
}

void LumovanceAudioProcessor::setLaunchPosition (float position)
{
    // A missing or non-ranged parameter makes the call do nothing.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter ("launch_pos"));

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // A position past either end, such as 1.3, clamps to 1.0 before it is snapped and normalised.
    const auto clamped = juce::jlimit (0.0f, 1.0f, position);
    const auto snapped = std::round (clamped / range.interval) * range.interval;
    parameter->setValueNotifyingHost (range.convertTo0to1 (snapped));
}

//==============================================================================
void LumovanceAudioProcessor::setOnPatternEntryNote (std::function<void (int)> receiver)
{
    // Clearing the receiver also switches pattern entry off, so entry notes are not collected with
    // no one to deliver them to.
    onPatternEntryNote = std::move (receiver);

    if (onPatternEntryNote == nullptr)
        setPatternEntryActive (false);
}

// Returns true only on the first call, and only if an update check was left pending; both flags
// are consumed, so every later call returns false.
bool LumovanceAudioProcessor::markEditorStarted() noexcept
{
    if (editorStarted)
        return false;

    editorStarted = true;

    if (! updateCheckPending)
        return false;

    updateCheckPending = false;
    return true;
}

//==============================================================================
void LumovanceAudioProcessor::applyPattern (const juce::String& name, const std::vector<int32_t>& steps)
{
    // An empty step list leaves both the current name and the current steps as they were.
    if (steps.empty())
        return;

    // The block flow takes this same lock to read the steps at each counted bounce, so name and
    // steps change together under it.
    const juce::ScopedLock sl (patternLock);
    currentPatternName = name;
    currentPatternSteps = steps;
}

juce::String LumovanceAudioProcessor::getCurrentPatternName() const
{
    // Returns a copy, so the caller never holds the lock while using the value.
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
    // A Default text that does not parse, or whose root has another type, leaves the layout
    // defaults in place.
    const auto xml = juce::parseXML (FactoryContent::getDefaultPreset().getText());

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.hasType (parameters.state.getType()))
        return;

    // The framework would read the value texts with its own parser, which is approximate on some
    // systems: they are read exactly here first.
    for (auto child : tree)
        if (child.hasProperty ("value"))
            child.setProperty ("value", PresetFile::parseValue (child.getProperty ("value").toString()), nullptr);

    // replaceState takes the exactly parsed values, so the framework's own value parsing is never
    // used here.
    parameters.replaceState (tree);

    // The framework adds a PARAM child without a value for every parameter that the preset does not
    // name, and writes it only once that parameter changes; the host state must carry every value.
    for (auto child : parameters.state)
        if (! child.hasProperty ("value"))
            if (auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", value->load(), nullptr);
}

// Applies PARAM children in document order. A child without an id or value is skipped silently,
// and an unknown id is logged and skipped. Each value is wrapped in a begin/end gesture, so hosts
// record it as one edit.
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

        // parseValue's result is narrowed to float, the parameter's own type.
        auto value = (float) PresetFile::parseValue (child->getStringAttribute ("value"));

        // A value that is no number reads as 0, like any other text that is not one; infinities
        // clamp to the range like any out-of-range value.
        if (std::isnan (value))
            value = 0.0f;

        parameter->beginChangeGesture();
        // convertTo0to1 clamps to the range, so a gravity of 300 becomes 196 and an infinity
        // becomes the nearer end.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();

        char text[32];
        // %g keeps at most six significant digits, for the log line only; the parameter already
        // holds the full float.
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

namespace
{
void logRefusedName (const juce::String& name, const PresetFileChoice& choice)
{
    juce::Logger::writeToLog ("Refused preset name: \"" + name + "\" (" + choice.reason + ")");
}
} // namespace

PresetFileChoice LumovanceAudioProcessor::choosePresetFile (const juce::String& name)
{
    return PresetFile::chooseFile (getPresetFolder(), name);
}

PresetFileChoice LumovanceAudioProcessor::choosePresetFileNamed (const juce::String& name)
{
    return PresetFile::chooseFileNamed (getPresetFolder(), name);
}

namespace
{
/** A file handed in by the editor must be one of the preset folder's own: nothing here ever acts on
    a file elsewhere. */
bool isPresetFolderFile (const juce::File& file)
{
    // The parent must equal the preset folder exactly, so a file in a subfolder is refused as well
    // as one elsewhere.
    if (file.existsAsFile() && file.getParentDirectory() == LumovanceAudioProcessor::getPresetFolder())
        return true;

    juce::Logger::writeToLog ("Preset file not found: " + file.getFullPathName());
    return false;
}
} // namespace

bool LumovanceAudioProcessor::loadPreset (const juce::String& name)
{
    const auto choice = choosePresetFile (name);

    if (! choice.file.has_value())
    {
        logRefusedName (name, choice);
        return false;
    }

    return loadPresetFile (*choice.file);
}

bool LumovanceAudioProcessor::loadPresetFile (const juce::File& file)
{
    if (! isPresetFolderFile (file))
        return false;

    // A null root stops the load before any parameter, mask or pattern changes.
    const auto root = PresetFile::read (file);

    if (root == nullptr)
        return false;

    const auto& element = PresetFile::findStateElement (*root, parameters.state.getType().toString());
    const auto contents = PresetFile::readContents (element, patternLibrary);

    // Without a colour in the preset, the previous preset's colour stays.
    if (contents.uiColour.has_value())
        presetUiColour = *contents.uiColour;

    // Applied before the values are read below, so valueOf sees the preset's values and not the
    // old ones.
    applyParamElements (element);

    if (contents.noteMask.has_value())
    {
        // Only the low 12 bits are kept, so 0x1FFF becomes 0xFFF. customScale is true when this
        // differs from the mask in force before the load.
        const auto mask = *contents.noteMask & 0xFFF;
        customScale = mask != (getNoteMask() & 0xFFF);
        setNoteMask (mask);
    }
    else
    {
        // A preset without a mask leaves the current mask as it is and counts as no custom scale.
        customScale = false;
    }

    // A missing or empty pattern keeps the current one.
    if (contents.pattern.has_value() && ! contents.pattern->steps.empty())
    {
        applyPattern (contents.pattern->name, contents.pattern->steps);
        juce::Logger::writeToLog ("Loaded preset pattern: " + contents.pattern->name + " steps: " + contents.stepsText);
    }

    // Reads the raw values applyParamElements just wrote; a missing id reads as 0.
    const auto valueOf = [this] (const char* id)
    {
        auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };

    // A preset shows the walls. The parameter says so too, so that the engine keeps following it;
    // the setter covers a parameter that was already off.
    if (auto* panic = parameters.getParameter ("panic"); panic != nullptr && panic->getValue() >= 0.5f)
    {
        panic->beginChangeGesture();
        panic->setValueNotifyingHost (0.0f);
        panic->endChangeGesture();
    }

    setWallsHidden (false);
    // These setters are called directly because a listened parameter whose value did not change
    // triggers no callback; top_width and bottom_width are not listened ids at all, so this is
    // their only way to the engine.
    setBallCollisions (valueOf ("collision") > 0.5f);
    setMonoMode (valueOf ("mono") > 0.5f);
    setTopWidth (valueOf ("top_width"));
    setBottomWidth (valueOf ("bottom_width"));
    // Writes launch_pos back through setLaunchPosition, which clamps and snaps it and notifies the
    // host again.
    setLaunchPosition (valueOf ("launch_pos"));

    // The name changes only after every step has run, so a refused or unreadable file leaves the
    // previous name.
    currentPresetName = PresetFile::getPresetName (file);
    return true;
}

bool LumovanceAudioProcessor::savePreset (const juce::String& name, uint32_t colour)
{
    const auto choice = choosePresetFile (name);

    if (! choice.file.has_value())
    {
        logRefusedName (name, choice);
        return false;
    }

    // The element carries the pattern name and steps text, the colour, the note mask and the root
    // and scale indices; the parameters follow as PARAM children.
    const auto element = PresetFile::createElement (
        { getCurrentPatternName(), getPatternStepsText(), colour, getNoteMask(), rootIndex.load(), scaleIndex.load() });

    // Only the ids PresetFile lists are saved, and an id missing from the tree is skipped.
    for (const auto& id : PresetFile::getSavedParameterIds())
        if (auto* value = parameters.getRawParameterValue (id))
            setParamElement (*element, id, value->load());

    return PresetFile::write (*element, *choice.file);
}

bool LumovanceAudioProcessor::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    // The old name is resolved with chooseFile and the new one with chooseFileNamed, so the two
    // names may be checked by different rules.
    const auto from = choosePresetFile (oldName);

    if (! from.file.has_value())
    {
        logRefusedName (oldName, from);
        return false;
    }

    return renamePresetFile (*from.file, newName);
}

bool LumovanceAudioProcessor::renamePresetFile (const juce::File& file, const juce::String& newName)
{
    const auto to = choosePresetFileNamed (newName);

    if (! to.file.has_value())
    {
        logRefusedName (newName, to);
        return false;
    }

    // The new name is checked before the source file, so a refused name is logged even when the
    // source is missing too.
    if (! isPresetFolderFile (file))
        return false;

    // Never over another preset; on a file system that ignores case this also refuses a new name
    // that differs from the old one only in case.
    if (to.file->exists())
    {
        juce::Logger::writeToLog ("Preset file already exists: " + to.file->getFullPathName());
        return false;
    }

    // A move that fails leaves both names as they were and is logged.
    if (! file.moveFileTo (*to.file))
    {
        juce::Logger::writeToLog ("Failed to rename preset file: " + file.getFullPathName());
        return false;
    }

    return true;
}

bool LumovanceAudioProcessor::deletePreset (const juce::String& name)
{
    const auto choice = choosePresetFile (name);

    if (! choice.file.has_value())
    {
        logRefusedName (name, choice);
        return false;
    }

    return deletePresetFile (*choice.file);
}

bool LumovanceAudioProcessor::deletePresetFile (const juce::File& file)
{
    if (! isPresetFolderFile (file))
        return false;

    // Only the file is deleted; the current preset name is left unchanged.
    if (! file.deleteFile())
    {
        juce::Logger::writeToLog ("Failed to delete preset file: " + file.getFullPathName());
        return false;
    }

    return true;
}

void LumovanceAudioProcessor::setParamElement (juce::XmlElement& element, const juce::String& id, float value)
{
    // The value is widened to double for PresetFile's writer.
    PresetFile::setParamElement (element, id, (double) value);
}

std::vector<int32_t> LumovanceAudioProcessor::parseStepList (const juce::String& text)
{
    return PresetFile::parseStepList (text);
}

juce::String LumovanceAudioProcessor::getPatternStepsText() const
{
    // The steps are copied under the lock and formatted after it is released.
    return formatPatternSteps (getCurrentPatternSteps());
}

//==============================================================================
void LumovanceAudioProcessor::ensureUserPatternsFile()
{
    PatternLibrary::ensureUserPatternsFile (getPresetFolder());
}

SharedPropertiesFile& LumovanceAudioProcessor::getSettingsFile()
{
    // Created on first use and kept for the processor's life.
    if (settingsFile == nullptr)
        settingsFile = SettingsFile::create();

    return *settingsFile;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Each call makes a new processor, which runs the whole constructor, folder and file work
    // included.
    return new LumovanceAudioProcessor();
}
