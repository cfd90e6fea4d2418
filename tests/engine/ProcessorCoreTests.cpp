/*
 * Tests drive the processor through its public methods and through flowOf, which exposes its
 * physics world. They cover the parameter layout, the preset applied at construction, and how host
 * changes, setters and restored state reach the engine. They also cover the binary state format
 * and the blocks it refuses, bus layouts, fixed overrides, the prepareToPlay lifecycle and editor
 * support. The helpers at the top look up parameters, build state blocks and run a single
 * processBlock call. The tables parameterTable, followedParameters and rejectedStates feed the
 * loops in several tests. Most physics checks call prepareToPlay first, since before it the world
 * pointer is null.
 */
#include "engine/LumovanceAudioProcessor.h"
#include "support/EngineHarness.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>

namespace
{
// Which JUCE parameter class each table row must be, checked by dynamic_cast in the first test.
enum class Kind
{
    floatParameter,
    intParameter,
    boolParameter
};

// One expected host parameter. The range fields and the default are in real units, not the
// normalised 0 to 1 the host works in.
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    // skew is a JUCE NormalisableRange skew factor, and rows with skew 1 map linearly. For
    // gravity, 0.2313782 puts the default 9.8 at normalised 0.5, as a later test checks.
    float start, end, interval, skew, defaultValue;
};

// The parameter set the host sees, in its order.
const ParameterRow parameterTable[] = {
    { "launch_pos", "Launch Position", Kind::floatParameter, 0.0f, 1.0f, 0.01f, 1.0f, 0.05f },
    { "top_width", "Top Width", Kind::floatParameter, 0.5f, 8.0f, 0.01f, 1.0f, 5.0f },
    { "bottom_width", "Bottom Width", Kind::floatParameter, 0.5f, 8.0f, 0.01f, 1.0f, 1.2f },
    { "gravity", "Gravity", Kind::floatParameter, 0.0f, 196.0f, 0.02f, 0.2313782f, 9.8f },
    { "bounce", "Bounce", Kind::floatParameter, 0.5f, 1.0f, 0.01f, 1.0f, 0.85f },
    { "velocity", "Velocity", Kind::floatParameter, 0.0f, 127.0f, 0.01f, 1.0f, 113.0f },
    { "decay", "Decay", Kind::floatParameter, 0.2f, 1.0f, 0.01f, 1.0f, 0.84f },
    { "time", "Time", Kind::floatParameter, 0.1f, 2.0f, 0.01f, 0.4448542f, 1.27f },
    { "arp_type", "Arpeggiator", Kind::intParameter, 0.0f, 8.0f, 1.0f, 1.0f, 3.0f },
    { "root_key", "Root Key", Kind::intParameter, 0.0f, 11.0f, 1.0f, 1.0f, 1.0f },
    { "scale", "Scale", Kind::intParameter, 0.0f, 6.0f, 1.0f, 1.0f, 0.0f },
    { "mod", "Mod Wheel", Kind::intParameter, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f },
    { "max_bounces", "Max Bounces", Kind::intParameter, 0.0f, 8.0f, 1.0f, 1.0f, 8.0f },
    { "collision", "Collision", Kind::boolParameter, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "dynamic", "Dynamic", Kind::boolParameter, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "decay_after_release", "Decay_after_release", Kind::boolParameter, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "mono", "mono", Kind::boolParameter, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "panic", "Panic", Kind::boolParameter, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
};

// 18 rows; tests compare both the host parameter count and the preset map size against it.
constexpr int numParameters = (int) std::size (parameterTable);

const juce::Array<juce::AudioProcessorParameter*>& hostParameters (LumovanceAudioProcessor& processor)
{
    return processor.getParameters();
}

// Looks a parameter up by ID in the processor's parameter state and records a test failure naming
// the ID when it is missing.
juce::RangedAudioParameter& parameter (LumovanceAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.getParameterState().getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

// Returns the current value in real units, for example 85.52 for gravity after construction, not
// its normalised position.
float valueOf (LumovanceAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterState().getRawParameterValue (id)->load();
}

// Snapshot of every table parameter keyed by ID, so two processor states compare with one map
// equality.
std::map<juce::String, float> allValues (LumovanceAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto& row : parameterTable)
        values[row.id] = valueOf (processor, row.id);

    return values;
}

juce::MemoryBlock stateOf (LumovanceAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A host-state block with the given root tag that sets gravity and bounce. */
juce::MemoryBlock makeStateBlock (const juce::String& rootTag, float gravity, float bounce)
{
    // The root tag is an argument so tests can feed a wrong or differently cased tag. Only gravity
    // and bounce are written, so every other parameter is absent from the block.
    juce::XmlElement root (rootTag);

    auto* g = root.createNewChildElement ("PARAM");
    g->setAttribute ("id", "gravity");
    g->setAttribute ("value", gravity);

    auto* b = root.createNewChildElement ("PARAM");
    b->setAttribute ("id", "bounce");
    b->setAttribute ("value", bounce);

    juce::MemoryBlock block;
    // copyXmlToBinary wraps the XML in the layout the state tests take apart: four magic bytes, a
    // 32-bit little-endian length, the text and a closing zero byte.
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Writes value into four bytes at offset, lowest byte first; 0x80000000 becomes the bytes 00 00 00
// 80. The block must already hold offset + 4 bytes.
void putLittleEndian32 (juce::MemoryBlock& block, size_t offset, uint32_t value)
{
    auto* bytes = static_cast<uint8_t*> (block.getData()) + offset;

    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) (value >> (8 * i));
}

void runOneBlock (LumovanceAudioProcessor& processor)
{
    // A stereo 512-sample buffer with an empty MIDI buffer. Tests read engine values after this
    // call to see changes the audio path has applied.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

//==============================================================================
TEST (ProcessorParameters, TableInOrderWithRangesDefaultsAndAttributes)
{
    // The host list is walked by index, so a reordered parameter fails here even if every ID still
    // exists.
    LumovanceAudioProcessor processor;
    const auto& list = hostParameters (processor);
    ASSERT_EQ (list.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (ranged, nullptr);

        EXPECT_EQ (ranged->getParameterID(), row.id);
        // getName (100) allows up to 100 characters, more than any name in the table, so names
        // compare in full.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);

        switch (row.kind)
        {
            case Kind::floatParameter: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr); break;
            case Kind::intParameter: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr); break;
            case Kind::boolParameter: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr); break;
        }

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_NEAR (range.skew, row.skew, 1.0e-6f);
        // getDefaultValue is normalised, so it is converted back to real units before the
        // comparison. This is the parameter's own default, which differs from the preset set at
        // construction.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1.0e-4f);

        // Every parameter must be automatable and non-meta, with no unit label and the generic
        // category.
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getLabel(), juce::String());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ProcessorParameters, NormalisedPositionsOfTheSkewedAndWideRanges)
{
    LumovanceAudioProcessor processor;

    // Traced through the skew: 196 × 0.5^(1/0.2313782) ≈ 196 × 0.05 = 9.8. The lower half of the
    // slider therefore covers only 0 to 9.8 of the 0 to 196 range.
    EXPECT_NEAR (parameter (processor, "gravity").convertFrom0to1 (0.5f), 9.8f, 1.0e-4f);
    EXPECT_NEAR (parameter (processor, "gravity").getDefaultValue(), 0.5f, 1.0e-4f);
    // Traced the same way: 0.1 + 1.9 × 0.5^(1/0.4448542) ≈ 0.1 + 1.9 × 0.21 = 0.5. The default
    // 1.27 lands at ((1.27 − 0.1) / 1.9)^0.4448542 ≈ 0.806.
    EXPECT_NEAR (parameter (processor, "time").convertFrom0to1 (0.5f), 0.5f, 1.0e-4f);
    EXPECT_NEAR (parameter (processor, "time").getDefaultValue(), 0.8060f, 1.0e-4f);
    // Velocity is linear, so 113 sits at exactly 113/127.
    EXPECT_NEAR (parameter (processor, "velocity").convertFrom0to1 (113.0f / 127.0f), 113.0f, 1.0e-4f);
    EXPECT_NEAR (parameter (processor, "velocity").getDefaultValue(), 113.0f / 127.0f, 1.0e-6f);
}

TEST (ProcessorParameters, HoldTheDefaultPresetAfterConstruction)
{
    LumovanceAudioProcessor processor;

    // The preset departs from the parameter defaults in several places. Gravity is 85.52 against
    // 9.8, bounce 0.95 against 0.85, time 0.5 against 1.27, launch_pos 0.5 against 0.05, arp_type
    // 1 against 3 and velocity 113.04 against 113.
    const std::map<juce::String, float> expected {
        { "bounce", 0.95f },
        { "decay", 0.84f },
        { "velocity", 113.04f },
        { "gravity", 85.52f },
        { "time", 0.5f },
        { "arp_type", 1.0f },
        { "dynamic", 0.0f },
        { "collision", 0.0f },
        { "max_bounces", 8.0f },
        { "mod", 0.0f },
        { "mono", 0.0f },
        { "bottom_width", 1.2f },
        { "top_width", 5.0f },
        { "launch_pos", 0.5f },
        { "root_key", 1.0f },
        { "scale", 0.0f },
        { "decay_after_release", 0.0f },
        { "panic", 0.0f },
    };

    // Catches a parameter added to the table but left out of this map.
    ASSERT_EQ ((int) expected.size(), numParameters);

    for (auto& [id, value] : expected)
        EXPECT_NEAR (valueOf (processor, id), value, 1.0e-4f) << id;
}

TEST (ProcessorParameters, EngineSettingsTakeTheDefaultPresetAtConstruction)
{
    LumovanceAudioProcessor processor;

    // The engine's own copies already hold the preset right after construction, with no
    // prepareToPlay and no block run.
    EXPECT_NEAR (processor.getRestitution(), 0.95, 1.0e-6);
    EXPECT_NEAR (processor.getDecayFactor(), 0.84f, 1.0e-6f);
    EXPECT_NEAR (processor.getLaunchImpulse(), 113.04f, 1.0e-4f);
    EXPECT_NEAR (processor.getTimeScale(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (processor.getGravity(), 85.52f, 1.0e-4f);
    EXPECT_EQ (processor.getDynamicVelocity(), 0);
    EXPECT_FALSE (processor.getMonoMode());
    EXPECT_FALSE (processor.getBallCollisions());
    EXPECT_FALSE (processor.getWallsHidden());
    EXPECT_FLOAT_EQ (processor.getTopWidth(), 5.0f);
    EXPECT_FLOAT_EQ (processor.getBottomWidth(), 1.2f);
    // No physics world exists until the first prepareToPlay.
    EXPECT_EQ (flowOf (processor).getPhysics().getWorld(), nullptr);
}

namespace
{
/** One parameter the engine follows, an other value for it, and how the engine shows it. */
struct FollowedParameter
{
    const char* id;
    float value;
    // Reads the engine's copy back in the parameter's real units so it compares directly with
    // value.
    std::function<float (LumovanceAudioProcessor&)> engineValue;
};

// Each value differs from the preset, so a change that never reaches the engine fails. Box2D
// gravity points down the y axis, so its y component is negated to match the positive parameter.
// Panic is followed through the walls turning into sensors rather than through a processor getter.
const FollowedParameter followedParameters[] = {
    { "gravity", 20.0f, [] (auto& p) { return -flowOf (p).getPhysics().getWorld()->GetGravity().y; } },
    { "bounce", 0.6f, [] (auto& p) { return (float) p.getRestitution(); } },
    { "decay", 0.3f, [] (auto& p) { return p.getDecayFactor(); } },
    { "velocity", 50.0f, [] (auto& p) { return p.getLaunchImpulse(); } },
    { "time", 1.5f, [] (auto& p) { return p.getTimeScale(); } },
    { "dynamic", 1.0f, [] (auto& p) { return (float) p.getDynamicVelocity(); } },
    { "mono", 1.0f, [] (auto& p) { return p.getMonoMode() ? 1.0f : 0.0f; } },
    { "collision", 1.0f, [] (auto& p) { return p.getBallCollisions() ? 1.0f : 0.0f; } },
    { "panic", 1.0f, [] (auto& p) { return flowOf (p).getPhysics().areWallsSensors() ? 1.0f : 0.0f; } },
};

// Converts a real value to the normalised form before the host-facing setter, the way a host
// automation write arrives.
void setRealValue (LumovanceAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}
} // namespace

TEST (ProcessorParameters, HostChangesReachTheEngineWithoutAnEditor)
{
    LumovanceAudioProcessor processor;
    // prepareToPlay comes first so the world exists for the gravity and panic readers.
    processor.prepareToPlay (48000.0, 512);

    for (auto& followed : followedParameters)
        setRealValue (processor, followed.id, followed.value);

    // One block lets the audio side apply the pending changes before the engine is read.
    runOneBlock (processor);

    for (auto& followed : followedParameters)
        EXPECT_NEAR (followed.engineValue (processor), followed.value, 1.0e-5f) << followed.id;

    // Panic also reports the walls as hidden.
    EXPECT_TRUE (processor.getWallsHidden());
}

TEST (ProcessorParameters, ChangesBeforeTheFirstPrepareReachTheWorldWhenItIsMade)
{
    LumovanceAudioProcessor processor;

    for (auto& followed : followedParameters)
        setRealValue (processor, followed.id, followed.value);

    // The changes were made while the world was null; the engine holds them until prepareToPlay
    // builds the world, and no block is run here.
    processor.prepareToPlay (48000.0, 512);

    for (auto& followed : followedParameters)
        EXPECT_NEAR (followed.engineValue (processor), followed.value, 1.0e-5f) << followed.id;
}

TEST (ProcessorParameters, SettingAnEngineValueTwiceChangesNothing)
{
    // The editor's handlers may set what the parameter listener has set already.
    EngineHarness engine;
    // Collisions are switched on before any ball exists.
    engine.processor.setBallCollisions (true);
    engine.run();
    engine.run(); // a block that steps: the world has taken the switch

    // Two balls launched together share their spot and their path, so neither finds the clear spot
    // it waits for before colliding with other balls.
    engine.run ({ MidiEvent::noteOn (1, 60, 100, 0), MidiEvent::noteOn (1, 62, 100, 0) });

    // Collects the collision mask of every dynamic body; the expected vector of two shows these
    // are just the two balls.
    const auto masks = [&engine]
    {
        std::vector<uint16_t> result;

        for (auto* body = engine.flow().getPhysics().getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
            if (body->GetType() == b2_dynamicBody)
                result.push_back (body->GetFixtureList()->GetFilterData().maskBits);

        return result;
    };

    // A waiting ball's mask holds only the wall category: it hits walls but not other balls.
    const std::vector<uint16_t> waiting (2, PhysicsWorld::wallCategoryMask);

    for (int i = 0; i < 4; ++i)
        engine.run();

    ASSERT_EQ (masks(), waiting);

    // Repeating the switch must leave the balls that are already launched in their waiting state.
    engine.processor.setBallCollisions (true);

    for (int i = 0; i < 4; ++i)
        engine.run();

    EXPECT_EQ (masks(), waiting) << "switching collisions on again made the waiting balls collide";
}

//==============================================================================
TEST (ProcessorHostState, FreshBlockHoldsTheParameterTreeInTheBinaryWrapper)
{
    LumovanceAudioProcessor processor;
    const auto block = stateOf (processor);

    // More than nine bytes means there is text beyond the eight-byte header and the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // Decodes the length lowest byte first, the same order putLittleEndian32 writes.
    const auto storedLength =
        (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    // Header 8 + text + 1 terminating zero; a 1000-byte text gives a 1009-byte block.
    EXPECT_EQ (storedLength + 8 + 1, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) storedLength);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The XML is written on a single line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // Pattern, colour, note mask, root and scale are attributes on the root element, beside the
    // PARAM children. The test pins their fresh values as they stand.
    EXPECT_EQ (xml->getStringAttribute ("pattern_name"), "Major Triad");
    EXPECT_EQ (xml->getStringAttribute ("pattern_steps"), "0,4,7");
    EXPECT_EQ (xml->getStringAttribute ("ui_colour"), "ff20b2aa");
    EXPECT_EQ (xml->getStringAttribute ("note_mask"), "2741");
    EXPECT_EQ (xml->getStringAttribute ("root"), "0");
    EXPECT_EQ (xml->getStringAttribute ("scale"), "0");

    // The root holds nothing but PARAM children, one per parameter.
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
    std::map<juce::String, double> stored;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
        stored[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    }

    EXPECT_EQ ((int) stored.size(), numParameters);
    // Stored values are in real units and match the preset, not normalised positions.
    EXPECT_NEAR (stored["bounce"], 0.95, 1.0e-5);
    EXPECT_NEAR (stored["gravity"], 85.52, 1.0e-4);
    // root_key stores the parameter value 1 while the root attribute above reads 0; the two values
    // are kept apart.
    EXPECT_NEAR (stored["root_key"], 1.0, 1.0e-9);
    EXPECT_NEAR (stored["panic"], 0.0, 1.0e-9);
}

TEST (ProcessorHostState, RoundTripChangesNothing)
{
    LumovanceAudioProcessor processor;
    // arp_type is set through convertTo0to1, while time gets a normalised 0.3 directly; both paths
    // must survive the round trip.
    parameter (processor, "arp_type").setValueNotifyingHost (parameter (processor, "arp_type").convertTo0to1 (5.0f));
    parameter (processor, "time").setValueNotifyingHost (0.3f);

    const auto before = allValues (processor);
    const auto first = stateOf (processor);

    processor.setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_EQ (allValues (processor), before);
    // Saving again gives identical bytes, so restoring neither adds, drops nor reorders anything.
    EXPECT_EQ (stateOf (processor), first);
}

TEST (ProcessorHostState, RestoresIntoAnotherInstance)
{
    LumovanceAudioProcessor source;
    parameter (source, "gravity").setValueNotifyingHost (parameter (source, "gravity").convertTo0to1 (30.0f));
    parameter (source, "mono").setValueNotifyingHost (1.0f);
    const auto block = stateOf (source);

    // Parameters the source never touched must come back too.
    LumovanceAudioProcessor target;
    // These target changes must be overwritten, showing the block carries every parameter, not
    // only the two the source changed.
    parameter (target, "root_key").setValueNotifyingHost (parameter (target, "root_key").convertTo0to1 (5.0f));
    parameter (target, "panic").setValueNotifyingHost (1.0f);
    target.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (allValues (target), allValues (source));
    EXPECT_NEAR (valueOf (target, "gravity"), 30.0f, 1.0e-4f);
}

namespace
{
// A malformed host block, with a label for the failure trace.
struct RejectedState
{
    const char* what;
    std::function<juce::MemoryBlock()> make;
};

// Each entry breaks one thing in an otherwise valid block that sets gravity 20 and bounce 0.6. Any
// value it applied would therefore show against the preset.
const RejectedState rejectedStates[] = {
    { "only the eight header bytes",
      []
      {
          auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
          // Keeps the magic and the length field but drops all of the text.
          block.setSize (8);
          return block;
      } },
    { "another magic",
      []
      {
          auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
          static_cast<char*> (block.getData())[0] = 'X';
          return block;
      } },
    { "stored length 0",
      []
      {
          auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
          putLittleEndian32 (block, 4, 0);
          return block;
      } },
    { "negative stored length",
      []
      {
          auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
          // With the top bit set, the length is negative when read as a signed 32-bit number.
          putLittleEndian32 (block, 4, 0x80000000u);
          return block;
      } },
    { "another root element", [] { return makeStateBlock ("PRESET", 20.0f, 0.6f); } },
    { "text that is no XML",
      []
      {
          juce::MemoryBlock block;
          block.append ("VC2!", 4);
          // The text stops mid-attribute, so parsing fails even though the magic and length agree.
          // sizeof counts the terminating zero in the stored length.
          const char text[] = "<PARAMETERS><PARAM id=";
          // Zero-filled four-byte scratch block that receives the length.
          juce::MemoryBlock length (4, true);
          putLittleEndian32 (length, 0, (uint32_t) sizeof (text));
          block.append (length.getData(), 4);
          block.append (text, sizeof (text));
          return block;
      } },
    { "no data", [] { return juce::MemoryBlock(); } },
};
} // namespace

TEST (ProcessorHostState, RejectedBlocksChangeNothing)
{
    for (auto& rejected : rejectedStates)
    {
        SCOPED_TRACE (rejected.what);
        // A fresh processor for each case keeps one case's outcome from leaking into the next.
        LumovanceAudioProcessor processor;
        const auto before = allValues (processor);

        const auto block = rejected.make();
        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (allValues (processor), before);
    }
}

TEST (ProcessorHostState, RootTagIsComparedIgnoringCase)
{
    LumovanceAudioProcessor processor;
    // The tag differs from PARAMETERS only in letter case.
    const auto block = makeStateBlock ("Parameters", 20.0f, 0.6f);

    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_NEAR (valueOf (processor, "gravity"), 20.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, "bounce"), 0.6f, 1.0e-5f);
    EXPECT_NEAR (valueOf (processor, "decay"), 0.84f, 1.0e-5f); // not in the block: kept
}

// The world is built first, then the state is restored, and one block carries the restored gravity
// into the world.
TEST (ProcessorHostState, RestoredPhysicsValuesReachTheWorldWithoutAnEditor)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    runOneBlock (processor);

    EXPECT_NEAR (valueOf (processor, "gravity"), 20.0f, 1.0e-4f);
    // World gravity is the negated parameter value.
    EXPECT_FLOAT_EQ (flowOf (processor).getPhysics().getWorld()->GetGravity().y, -20.0f);
    EXPECT_NEAR (processor.getRestitution(), 0.6, 1.0e-6);
}

TEST (ProcessorKeyboardChoices, ARootOutsideTheOctaveIsNeverStored)
{
    LumovanceAudioProcessor processor;
    // 7 is stored first so that any out-of-range value that got through would show.
    processor.setRootIndex (7);

    // Each lies outside 0 to 11; the last is the lowest 32-bit integer.
    for (const auto outside : { -1, 12, 1000, std::numeric_limits<int32_t>::min() })
    {
        processor.setRootIndex (outside);
        EXPECT_EQ (processor.getRootIndex(), 7) << outside;
    }

    // Both ends of the 0 to 11 range are accepted.
    processor.setRootIndex (11);
    EXPECT_EQ (processor.getRootIndex(), 11);
    processor.setRootIndex (0);
    EXPECT_EQ (processor.getRootIndex(), 0);
}

// The block holds no root or scale attribute; restoring it leaves the scale and root indices set
// beforehand.
TEST (ProcessorHostState, RestoreLeavesTheKeyboardChoicesAlone)
{
    LumovanceAudioProcessor processor;
    processor.setScaleIndex (4);
    processor.setRootIndex (7);

    const auto block = makeStateBlock ("PARAMETERS", 20.0f, 0.6f);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (processor.getScaleIndex(), 4);
    EXPECT_EQ (processor.getRootIndex(), 7);
}

//==============================================================================
TEST (ProcessorBuses, OneStereoOutputNamedOutputAndNoInput)
{
    LumovanceAudioProcessor processor;

    // No input bus, one output bus.
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);

    auto* output = processor.getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());
}

// Only the main output decides: any input layout passes, while a disabled or 5.1 output is
// refused.
TEST (ProcessorBuses, SupportsOnlyAMonoOrStereoMainOutput)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet input, output;
        bool supported;
    };

    const Case cases[] = {
        { "mono", {}, juce::AudioChannelSet::mono(), true },
        { "stereo", {}, juce::AudioChannelSet::stereo(), true },
        { "stereo beside a 5.1 input", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), true },
        { "5.1", {}, juce::AudioChannelSet::create5point1(), false },
        { "5.1 beside a stereo input", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
        { "disabled", {}, juce::AudioChannelSet::disabled(), false },
        { "disabled beside a stereo input", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
    };

    LumovanceAudioProcessor processor;

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);

        // A disabled input stands for "no input bus", so those cases add none.
        if (! c.input.isDisabled())
            layout.inputBuses.add (c.input);

        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported) << c.what;
    }
}

TEST (ProcessorOverrides, AnswerWithTheirFixedValues)
{
    LumovanceAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Rebounda");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);

    // Neither call has an effect: the program stays 0 with its fixed name.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    EXPECT_EQ (processor.getProgramName (0), "Rebounda");

    // Any index but 0, negative ones included, gives an empty name.
    for (int index : { -1, 1, 99 })
        EXPECT_EQ (processor.getProgramName (index), juce::String()) << index;
}

TEST (ProcessorOverrides, ReleaseResourcesKeepsTheWorld)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto* world = flowOf (processor).getPhysics().getWorld();
    // createBallBody adds a body straight to the world.
    auto* ball = processor.createBallBody();

    processor.releaseResources();

    EXPECT_EQ (flowOf (processor).getPhysics().getWorld(), world);
    // Two walls plus the ball.
    EXPECT_EQ (world->GetBodyCount(), 3);
    // Box2D puts each new body at the head of its body list, so the ball being first shows nothing
    // was added after it.
    EXPECT_EQ (world->GetBodyList(), ball);
}

TEST (ProcessorBlock, OutputIsSilent)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);

    // Non-zero samples show that processBlock writes zeros rather than leaving the buffer as it
    // came.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, 0.5f);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

//==============================================================================
TEST (ProcessorLifecycle, EngineSettersBeforeTheFirstPrepareAreKeptForTheWorld)
{
    LumovanceAudioProcessor processor;

    // These setters run while the world is still null.
    processor.setTimeScale (0.3f);
    processor.setLaunchImpulse (50.0f);
    processor.setDecayFactor (0.3f);
    processor.setRestitution (0.9f);
    processor.setGravity (20.0f);

    EXPECT_FLOAT_EQ (processor.getTimeScale(), 0.3f);
    EXPECT_FLOAT_EQ (processor.getLaunchImpulse(), 50.0f);
    EXPECT_FLOAT_EQ (processor.getDecayFactor(), 0.3f);
    // Restitution is held as a double; matching the widened float 0.9 shows the float is stored
    // unchanged.
    EXPECT_EQ (processor.getRestitution(), (double) 0.9f);

    processor.prepareToPlay (48000.0, 512);

    EXPECT_FLOAT_EQ (flowOf (processor).getPhysics().getWorld()->GetGravity().y, -20.0f);
    // A ball made after prepare takes the restitution stored before the world existed.
    EXPECT_FLOAT_EQ (processor.createBallBody()->GetFixtureList()->GetRestitution(), 0.9f);
}

TEST (ProcessorLifecycle, TogglesBeforeTheFirstPrepareAreStoredAndBuildTheWallsHidden)
{
    LumovanceAudioProcessor processor;

    // Walls hidden before prepare make the first walls sensors.
    processor.setWallsHidden (true);
    processor.setBallCollisions (true);
    processor.setMonoMode (true);

    EXPECT_TRUE (processor.getWallsHidden());
    EXPECT_TRUE (processor.getBallCollisions());
    EXPECT_TRUE (processor.getMonoMode());

    processor.prepareToPlay (48000.0, 512);

    EXPECT_TRUE (flowOf (processor).getPhysics().areWallsSensors());
}

TEST (ProcessorLifecycle, FirstPrepareMakesTheWorldWithTheGravityParameterAndTwoWalls)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (44100.0, 128);

    auto* world = flowOf (processor).getPhysics().getWorld();
    ASSERT_NE (world, nullptr);
    EXPECT_FLOAT_EQ (world->GetGravity().x, 0.0f);
    // The preset's 85.52 points down the y axis.
    EXPECT_NEAR (world->GetGravity().y, -85.52f, 1.0e-4f);
    EXPECT_EQ (world->GetBodyCount(), 2) << "nothing of the allocator warm-up is left";
    EXPECT_EQ (world->GetContactCount(), 0);
    EXPECT_NE (flowOf (processor).getPhysics().getLeftWallBody(), nullptr);
    EXPECT_NE (flowOf (processor).getPhysics().getRightWallBody(), nullptr);
}

TEST (ProcessorLifecycle, SecondPrepareKeepsBallsAndRebuildsWallsFromCurrentWidths)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    auto* world = flowOf (processor).getPhysics().getWorld();
    // Set after the world exists; the block below carries it into the world.
    processor.setGravity (20.0f);
    runOneBlock (processor);

    BallState state;
    auto* ball = processor.createBallBody();
    // The attached BallState lets the test confirm the second prepare keeps the ball's user data.
    ball->SetUserData (&state);
    // One step of 1/120 s, with Box2D velocity and position iteration counts 6 and 2, gives the
    // ball a position to compare afterwards.
    world->Step (1.0f / 120.0f, 6, 2);
    const auto position = ball->GetPosition();
    auto* oldLeftWall = flowOf (processor).getPhysics().getLeftWallBody();

    processor.setTopWidth (3.0f);
    processor.setBottomWidth (2.0f);
    // A different rate and block size, arriving with new widths.
    processor.prepareToPlay (96000.0, 1024);

    // The same world, ball, user data and position survive the second prepare.
    EXPECT_EQ (flowOf (processor).getPhysics().getWorld(), world);
    EXPECT_FLOAT_EQ (world->GetGravity().y, -20.0f);
    EXPECT_EQ (world->GetBodyCount(), 3);
    EXPECT_EQ (ball->GetUserData(), &state);
    EXPECT_EQ (ball->GetPosition().x, position.x);
    EXPECT_EQ (ball->GetPosition().y, position.y);

    EXPECT_NE (flowOf (processor).getPhysics().getLeftWallBody(), nullptr);
    // The walls are rebuilt as new bodies.
    EXPECT_NE (flowOf (processor).getPhysics().getLeftWallBody(), oldLeftWall);
    // Wall x positions are centred on 3.2. Top width 3 gives 3.2 ± 1.5 = 1.7 and 4.7; bottom width
    // 2 gives 3.2 ± 1 = 2.2 and 4.2.
    EXPECT_NEAR (processor.getWallGeometry().leftTopX, 1.7f, 1.0e-5f);
    EXPECT_NEAR (processor.getWallGeometry().rightTopX, 4.7f, 1.0e-5f);
    EXPECT_NEAR (processor.getWallGeometry().leftBottomX, 2.2f, 1.0e-5f);
    EXPECT_NEAR (processor.getWallGeometry().rightBottomX, 4.2f, 1.0e-5f);

    auto* edge =
        static_cast<b2EdgeShape*> (flowOf (processor).getPhysics().getLeftWallBody()->GetFixtureList()->GetShape());
    // The left wall's first vertex is its bottom end, at x 2.2 and height 0.5.
    EXPECT_NEAR (edge->m_vertex1.x, 2.2f, 1.0e-5f);
    EXPECT_NEAR (edge->m_vertex1.y, 0.5f, 1.0e-5f);
}

//==============================================================================
TEST (ProcessorEditorSupport, TheFirstEditorStartTakesTheUpdateCheckOnce)
{
    LumovanceAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditorStarted());
    // A fresh processor owes one update check.
    EXPECT_TRUE (processor.isUpdateCheckPending());

    // Returns true only on the first call for a processor, and that call clears the pending check.
    EXPECT_TRUE (processor.markEditorStarted());
    EXPECT_TRUE (processor.hasEditorStarted());
    EXPECT_FALSE (processor.isUpdateCheckPending());

    // Later editors of the same processor start no second check.
    EXPECT_FALSE (processor.markEditorStarted());
    EXPECT_FALSE (processor.markEditorStarted());

    LumovanceAudioProcessor another;
    EXPECT_TRUE (another.markEditorStarted()) << "each processor checks once";
}

TEST (ProcessorEditorSupport, TheWallGeometryIsValidBeforeTheWorldExists)
{
    LumovanceAudioProcessor processor;

    // Before the first prepareToPlay: the walls the widths will give, not walls collapsed at 0.
    auto walls = processor.getWallGeometry();
    EXPECT_FLOAT_EQ (walls.topWidth, 5.0f);
    EXPECT_FLOAT_EQ (walls.bottomWidth, 1.2f);
    // Top width 5 gives 3.2 ± 2.5 = 0.7 and 5.7; bottom width 1.2 gives 3.2 ± 0.6 = 2.6 and 3.8.
    EXPECT_NEAR (walls.leftTopX, 0.7f, 1.0e-5f);
    EXPECT_NEAR (walls.leftBottomX, 2.6f, 1.0e-5f);
    EXPECT_NEAR (walls.rightTopX, 5.7f, 1.0e-5f);
    EXPECT_NEAR (walls.rightBottomX, 3.8f, 1.0e-5f);
    EXPECT_NEAR (processor.getLaunchMarkerX(), 1.3f, 1.0e-5f);

    processor.setTopWidth (3.0f);
    walls = processor.getWallGeometry();
    EXPECT_FLOAT_EQ (walls.topWidth, 3.0f);
    EXPECT_NEAR (walls.leftTopX, 1.7f, 1.0e-5f);
    EXPECT_NEAR (walls.rightTopX, 4.7f, 1.0e-5f);

    // Once built, the geometry is that of the walls standing, until the audio thread rebuilds them.
    processor.prepareToPlay (48000.0, 512);
    // After prepare, the new width is stored but the reported geometry stays at the built walls,
    // width 3, until a block runs.
    processor.setTopWidth (6.0f);
    walls = processor.getWallGeometry();
    EXPECT_FLOAT_EQ (walls.topWidth, 3.0f);
    EXPECT_NEAR (walls.leftTopX, 1.7f, 1.0e-5f);

    runOneBlock (processor);
    walls = processor.getWallGeometry();
    // After the block, top width 6 gives 3.2 ± 3 = 0.2 and 6.2.
    EXPECT_FLOAT_EQ (walls.topWidth, 6.0f);
    EXPECT_NEAR (walls.leftTopX, 0.2f, 1.0e-5f);
    EXPECT_NEAR (walls.rightTopX, 6.2f, 1.0e-5f);
}
