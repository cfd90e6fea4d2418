#include <juce_audio_processors/juce_audio_processors.h>

#include "support/Deadline.h"
#include "support/DisplayForTests.h"
#include "support/MidiEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <thread>

// Loads the built VST3 bundle the way a host does, through JUCE's VST3 hosting, and looks at it
// only from the outside.

namespace
{
/** What a host is given: on Linux the bundle folder (the build hands us <bundle>/Contents/<arch>/../..);
    on Windows the module inside it, Contents/x86_64-win/Rebounda.vst3, as JUCE 7.0.5's hosting
    there wants. */
juce::File bundle()
{
    // The build folder's path is UTF-8, which the narrow forms of a path would read in the system's code
    // page on Windows: letters beyond ASCII would come out as others.
    return juce::File (juce::String::fromUTF8 (
        std::filesystem::weakly_canonical (std::filesystem::u8path (REBOUNDA_VST3_BUNDLE)).u8string().c_str()));
}

const char* const parameterNames[] = {
    "Launch Position",
    "Top Width",
    "Bottom Width",
    "Gravity",
    "Bounce",
    "Velocity",
    "Decay",
    "Time",
    "Arpeggiator",
    "Root Key",
    "Scale",
    "Mod Wheel",
    "Max Bounces",
    "Collision",
    "Dynamic",
    "Decay_after_release",
    "mono",
    "Panic",
};

/** The wrapper adds a "MIDI CC" parameter per controller and channel, and "Bypass"; hosts show them apart. */
bool isWrapperParameter (const juce::String& name)
{
    return name.startsWith ("MIDI CC") || name == "Bypass";
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> own;

    for (auto* p : instance.getParameters())
        if (! isWrapperParameter (p->getName (100)))
            own.add (p);

    return own;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

/** The XML text inside a state block (the framework's binary wrapper: an 8-byte header, then the text),
    so that a failure shows what differs. */
juce::String stateText (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 8)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 8);
}

class Vst3HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if JUCE_WINDOWS
        ASSERT_TRUE (bundle().existsAsFile()) << bundle().getFullPathName();
#else
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
#endif
        formatManager.addFormat (new juce::VST3PluginFormat());
        format = formatManager.getFormat (0);
        format->findAllTypesForFile (descriptions, bundle().getFullPathName());
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        if (descriptions.isEmpty())
            return {};

        juce::String error;
        auto instance = formatManager.createPluginInstance (*descriptions[0], 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formatManager;
    juce::AudioPluginFormat* format = nullptr;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
} // namespace

TEST_F (Vst3HostTest, FindsOneInstrumentNamedRebounda)
{
    ASSERT_EQ (descriptions.size(), 1);
    const auto& description = *descriptions[0];

    EXPECT_EQ (description.name, "Rebounda");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.category.contains ("Instrument|Synth")) << description.category;
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.manufacturerName, "Brightfold");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (Vst3HostTest, InstanceTakesAndSendsMidiThroughOneStereoOutput)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Rebounda");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());

    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3HostTest, ShowsTheEighteenParametersInOrder)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const auto own = ownParameters (*instance);
    ASSERT_EQ (own.size(), (int) std::size (parameterNames));

    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (own[i]->getName (100), parameterNames[i]) << i;

    // The plug-in's own parameters come first, before anything the wrapper adds.
    EXPECT_EQ (instance->getParameters().getFirst(), own.getFirst());
}

TEST_F (Vst3HostTest, StateRoundTripChangesNothing)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // Move a few parameters to other values on their steps, so the state carries the host's changes.
    auto own = ownParameters (*instance);
    own[3]->setValueNotifyingHost (0.5f);  // gravity 9.8
    own[0]->setValueNotifyingHost (0.25f); // launch_pos 0.25
    own[8]->setValueNotifyingHost (0.75f); // arp_type 6
    own[16]->setValueNotifyingHost (1.0f); // mono on

    std::vector<float> before;

    for (auto* p : own)
        before.push_back (p->getValue());

    const auto first = stateOf (*instance);
    ASSERT_GT (first.getSize(), 0u);

    instance->setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_EQ (stateOf (*instance), first);

    for (int i = 0; i < own.size(); ++i)
        EXPECT_NEAR (own[i]->getValue(), before[(size_t) i], 1.0e-6f) << parameterNames[i];
}

TEST_F (Vst3HostTest, StateCarriesOverToANewInstance)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    ownParameters (*source)[3]->setValueNotifyingHost (0.5f); // gravity 9.8
    const auto block = stateOf (*source);

    auto target = instantiate();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_NEAR (ownParameters (*target)[3]->getValue(), ownParameters (*source)[3]->getValue(), 1.0e-6f);
    EXPECT_EQ (stateOf (*target), block);
}

TEST_F (Vst3HostTest, ProcessesBlocksWithMidiAndStaysSilent)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);

    for (int block = 0; block < 8; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 512);

        juce::MidiBuffer midi;

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);

        instance->processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << block;
    }

    instance->releaseResources();
}

//==============================================================================
// The engine's MIDI as a host receives it.

namespace
{
/** A hosted instance prepared for playing blocks of one size. */
struct HostedPlayer
{
    HostedPlayer (juce::AudioPluginInstance& pluginInstance, double sampleRate, int size)
        : instance (pluginInstance)
        , blockSize (size)
        , buffer (2, size)
    {
        instance.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
    }

    ~HostedPlayer() { instance.releaseResources(); }

    std::vector<MidiEvent> run (const std::vector<MidiEvent>& input)
    {
        auto midi = toBuffer (input);
        instance.processBlock (buffer, midi);
        return toEvents (midi);
    }

    juce::AudioPluginInstance& instance;
    int blockSize;
    juce::AudioBuffer<float> buffer;
};
} // namespace

TEST_F (Vst3HostTest, ANoteOnLaunchesABallWhoseNoteTheHostReceives)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    HostedPlayer player (*instance, 48000.0, 512);

    const auto out = player.run ({ MidiEvent::noteOn (1, 60, 100, 10) });

    EXPECT_EQ (out, (std::vector<MidiEvent> { MidiEvent::noteOff (1, 60, 9), MidiEvent::noteOn (1, 60, 100, 10) }));
}

TEST_F (Vst3HostTest, EveryNoteEndsOnceTheKeysAreReleased)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    HostedPlayer player (*instance, 44100.0, 256);

    juce::Random random (7);
    std::vector<MidiEvent> all;
    std::vector<int> held;

    auto play = [&] (const std::vector<MidiEvent>& input)
    {
        for (const auto& e : player.run (input))
            all.push_back (e);
    };

    for (int block = 0; block < 1200; ++block)
    {
        std::vector<MidiEvent> input;

        if (random.nextInt (100) < 20)
        {
            const auto key = 48 + random.nextInt (24);
            // Drawn one by one: the order in which a call's arguments are worked out is the compiler's.
            const auto velocity = 1 + random.nextInt (127);
            const auto sample = random.nextInt (128);
            input.push_back (MidiEvent::noteOn (1, key, velocity, sample));
            held.push_back (key);
        }

        if (! held.empty() && random.nextInt (100) < 15)
        {
            const auto index = (size_t) random.nextInt ((int) held.size());
            input.push_back (MidiEvent::noteOff (1, held[index], 200));
            held.erase (held.begin() + (long) index);
        }

        play (input);
    }

    std::vector<MidiEvent> releaseAll;

    for (auto key : held)
        releaseAll.push_back (MidiEvent::noteOff (1, key, 0));

    play (releaseAll);

    // A minute of silence: far longer than any ball lives.
    for (int block = 0; block < 44100 * 60 / 256; ++block)
        play ({});

    size_t noteOns = 0;

    for (const auto& e : all)
        noteOns += e.isNoteOn() ? 1 : 0;

    EXPECT_GT (noteOns, 100u);
    EXPECT_EQ (findStuckNotes (all), "");
}

//==============================================================================
// The engine follows its parameters in a host that never opens the editor: automation, a restored
// project, an offline render all play with what the parameters say.

namespace
{
/** The blocks in which the first three bounce notes of a held key sound, at 48 kHz in 512-sample
    blocks. */
std::vector<int> firstBounceBlocks (juce::AudioPluginInstance& instance)
{
    HostedPlayer player (instance, 48000.0, 512);
    std::vector<int> blocks;
    player.run ({ MidiEvent::noteOn (1, 60, 100, 0) });

    for (int block = 1; block < 100 && blocks.size() < 3; ++block)
        for (const auto& e : player.run ({}))
            if (e.isNoteOn())
                blocks.push_back (block);

    return blocks;
}

void setText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

// With the Default preset (gravity 85.52, time 0.5), with time 1.0, and with gravity 9.8.
const std::vector<int> defaultTiming { 14, 28, 46 }, fastTiming { 7, 14, 23 }, lowGravityTiming { 14, 31, 59 };
} // namespace

TEST_F (Vst3HostTest, GravityAndTimeSetTheBounceTimingWithoutAnEditor)
{
    struct Case
    {
        const char* what;
        int parameterIndex; // -1: none
        const char* text;
        std::vector<int> timing;
    };

    const Case cases[] = {
        { "the Default preset", -1, "", defaultTiming },
        { "time 1.0", 7, "1.0", fastTiming },
        { "gravity 9.8", 3, "9.8", lowGravityTiming },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto instance = instantiate();
        ASSERT_NE (instance, nullptr);

        if (c.parameterIndex >= 0)
        {
            auto& parameter = *ownParameters (*instance)[c.parameterIndex];
            setText (parameter, c.text);
            EXPECT_NEAR (parameter.getValueForText (parameter.getText (parameter.getValue(), 20)),
                         parameter.getValueForText (c.text), 1.0e-4f);
        }

        EXPECT_EQ (firstBounceBlocks (*instance), c.timing);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}

TEST_F (Vst3HostTest, ARestoredStatePlaysWithItsPhysicsValues)
{
    auto source = instantiate();
    ASSERT_NE (source, nullptr);
    setText (*ownParameters (*source)[7], "1.0"); // time
    const auto state = stateOf (*source);

    auto target = instantiate();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (firstBounceBlocks (*target), fastTiming);
    EXPECT_EQ (target->getActiveEditor(), nullptr);

    // And back: a state with the Default preset's values, restored over a changed time, plays as
    // the Default preset.
    auto fresh = instantiate();
    ASSERT_NE (fresh, nullptr);
    const auto defaults = stateOf (*fresh);

    auto changed = instantiate();
    ASSERT_NE (changed, nullptr);
    setText (*ownParameters (*changed)[7], "1.0");
    changed->setStateInformation (defaults.getData(), (int) defaults.getSize());

    EXPECT_EQ (firstBounceBlocks (*changed), defaultTiming);
}

//==============================================================================
// Opening the editor shows what is in force and changes nothing: on Linux the wrapper builds it on the
// host's thread, away from the plug-in's message thread, which delivers what construction posted later.

struct HostValuesCase
{
    const char* name;

    /** Normalised values the host sets before opening the editor, by parameter index. */
    std::vector<std::pair<int, float>> values;
};

void PrintTo (const HostValuesCase& c, std::ostream* os)
{
    *os << c.name;
}

class Vst3EditorOpeningTest : public Vst3HostTest, public ::testing::WithParamInterface<HostValuesCase>
{
};

TEST_P (Vst3EditorOpeningTest, ChangesNoParameterAndNoState)
{
    SKIP_WITHOUT_DISPLAY();

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto own = ownParameters (*instance);

    for (const auto& [index, value] : GetParam().values)
        own[index]->setValueNotifyingHost (value);

    std::vector<float> before;

    for (auto* p : own)
        before.push_back (p->getValue());

    const auto stateBefore = stateText (stateOf (*instance));
    ASSERT_TRUE (stateBefore.startsWith ("<?xml")) << stateBefore;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    // Long enough for everything construction posted to arrive, and for the editor's first ticks.
    DisplayForTests::pumpMessages (1000);

    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (own[i]->getValue(), before[(size_t) i]) << parameterNames[i];

    EXPECT_EQ (stateText (stateOf (*instance)), stateBefore);

    instance->editorBeingDeleted (editor.get());
    editor.reset();
    DisplayForTests::pumpMessages (50);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (
    HostValues, Vst3EditorOpeningTest,
    ::testing::Values (HostValuesCase { "TheDefaultPreset", {} },
                       // Every control away from where the editor's controls start: knobs, menus, toggles.
                       HostValuesCase { "EverythingMoved",
                                        { { 3, 0.3f },
                                          { 4, 0.2f },
                                          { 5, 0.4f },
                                          { 6, 0.5f },
                                          { 7, 0.7f },
                                          { 8, 1.0f },
                                          { 11, 0.6f },
                                          { 12, 0.5f },
                                          { 13, 1.0f },
                                          { 14, 1.0f },
                                          { 15, 1.0f },
                                          { 16, 1.0f },
                                          { 17, 1.0f } } }),
    [] (const ::testing::TestParamInfo<HostValuesCase>& testInfo) { return std::string (testInfo.param.name); });

TEST_F (Vst3HostTest, TheEditorOpensInAWindowDrawsClosesAndOpensAgain)
{
    SKIP_WITHOUT_DISPLAY();

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    instance->prepareToPlay (48000.0, 512);

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "opening " << opening;
        EXPECT_EQ (editor->getWidth(), 800);
        EXPECT_EQ (editor->getHeight(), 600);

        // As a host shows it: a top-level window of its own, with blocks running meanwhile.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        for (int block = 0; block < 10; ++block)
        {
            instance->processBlock (audio, midi);
            midi.clear();
            DisplayForTests::pumpMessages (20);
        }

        EXPECT_TRUE (editor->isShowing());

        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (picture.getWidth(), 800);

        instance->editorBeingDeleted (editor.get());
        editor.reset();
        DisplayForTests::pumpMessages (20);
    }

    instance->releaseResources();
}

//==============================================================================
// Closing the editor while the update check waits for a name server that never answers (a captive
// network, a broken VPN): the host's message thread must not wait for it. Needs a name server of the
// test's own, which tests/host/silent-name-server-test.sh gives it in a mount namespace of its own.

namespace
{
/** Takes DNS queries on the given address and never answers them. */
class SilentNameServer final
{
public:
    explicit SilentNameServer (const juce::String& address)
    {
        if (! socket.bindToPort (53, address))
            return;

        listening = true;
        thread = std::thread (
            [this]
            {
                char packet[512];

                while (! stopping)
                    if (socket.waitUntilReady (true, 50) == 1 && socket.read (packet, (int) sizeof (packet), false) > 0)
                        ++queries;
            });
    }

    ~SilentNameServer()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    bool isListening() const { return listening; }
    int queryCount() const { return queries; }

private:
    juce::DatagramSocket socket;
    bool listening = false;
    std::atomic<bool> stopping { false };
    std::atomic<int> queries { 0 };
    std::thread thread;
};
} // namespace

TEST_F (Vst3HostTest, ClosingTheEditorWaitsForNoNameServer)
{
    const auto address = juce::SystemStats::getEnvironmentVariable ("REBOUNDA_SILENT_NAME_SERVER", {});

    if (address.isEmpty())
        GTEST_SKIP() << "needs a name server of its own: tests/host/silent-name-server-test.sh runs it with one";

    SKIP_WITHOUT_DISPLAY();

    SilentNameServer nameServer (address);
    ASSERT_TRUE (nameServer.isListening()) << address;

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    // The editor's first tick starts the update check, which asks for the maker's host.
    const Deadline giveUp (5000);

    while (nameServer.queryCount() == 0 && ! giveUp.hasPassed())
        DisplayForTests::pumpMessages (10);

    ASSERT_GT (nameServer.queryCount(), 0) << "the update check never asked the name server";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    instance->releaseResources();
    instance.reset();
    const auto closingMs = juce::Time::getMillisecondCounterHiRes() - start;

    // Closing gives a running check 100 ms; a close that waited for the resolver would take the 20 s
    // its two 10 s tries last (silent-name-server-test.sh sets them), and one that waited for the
    // check's own 5 s connection time-out (a network layer that gives up then without its resolver)
    // just under 5 s. A correct close takes about half a second on a busy machine: 2 s tells it from both.
    EXPECT_LT (closingMs, 2000.0);
}
