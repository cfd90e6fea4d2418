#include "support/DisplayForTests.h"
#include "ui/ChildControls.h"
#include "ui/ComboBoxControls.h"
#include "ui/editor/EditorFixture.h"
#include "ui/settings/SettingsComponent.h"

#include <atomic>
#include <map>
#include <ostream>
#include <thread>

// Opening the editor only shows what is in force: it changes no parameter, and it shows the same
// controls whichever thread builds it. The standalone app and Windows hosts build it on the message
// thread; every Linux host builds it on a thread of its own while holding the message manager lock,
// where the framework's attachments bring their controls up to date only later, by a posted message.

namespace
{
enum class BuiltOn
{
    messageThread,
    hostThreadUnderTheLock
};

/** Builds the editor on a thread of the host's, as JUCE's VST3 wrapper does on Linux: under the
    message manager lock, while the message thread waits and then goes on with its queue. */
std::unique_ptr<LumovanceAudioProcessorEditor> buildOnAHostThread (LumovanceAudioProcessor& processor)
{
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;
    std::atomic<bool> built { false };

    std::thread host (
        [&]
        {
            const juce::MessageManagerLock lock;
            editor = std::make_unique<LumovanceAudioProcessorEditor> (processor, testEnvironment());
            built = true;
        });

    while (! built)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    return editor;
}

struct OpeningCase
{
    const char* name;
    BuiltOn builtOn;

    /** The parameters a host has set before it opens the editor (real values); the rest stay as the
        Default preset left them. */
    std::map<juce::String, float> hostValues;

    /** The texts the toggles show: collision, launch mode, walls, mono. */
    juce::StringArray toggleTexts;
};

void PrintTo (const OpeningCase& c, std::ostream* os)
{
    *os << c.name;
}

// With the Default preset every toggle is off.
const juce::StringArray togglesOff { "OFF", "FIXED", "VISIBLE", "POLY" };

// Every control away from where it starts: toggles on, each knob and menu somewhere of its own.
const std::map<juce::String, float> everythingMoved { { "gravity", 19.6f },
                                                      { "bounce", 0.6f },
                                                      { "decay", 0.5f },
                                                      { "velocity", 50.0f },
                                                      { "time", 1.5f },
                                                      { "arp_type", 8.0f },
                                                      { "mod", 3.0f },
                                                      { "max_bounces", 4.0f },
                                                      { "collision", 1.0f },
                                                      { "dynamic", 1.0f },
                                                      { "decay_after_release", 1.0f },
                                                      { "mono", 1.0f },
                                                      { "panic", 1.0f } };
const juce::StringArray togglesOn { "ON", "DYNAMIC", "INVISIBLE", "MONO" };

class EditorOpeningTest : public ::testing::TestWithParam<OpeningCase>
{
protected:
    EditorOpeningTest()
    {
        for (const auto& [id, value] : GetParam().hostValues)
            engine.setParameter (id, value);

        for (auto* parameter : engine.processor.getParameters())
            before.push_back (parameter->getValue());
    }

    ~EditorOpeningTest() override
    {
        if (editor != nullptr)
            engine.processor.editorBeingDeleted (editor.get());
    }

    void open()
    {
        if (GetParam().builtOn == BuiltOn::messageThread)
            editor = std::make_unique<LumovanceAudioProcessorEditor> (engine.processor, testEnvironment());
        else
            editor = buildOnAHostThread (engine.processor);

        ASSERT_NE (editor, nullptr);
    }

    float value (const juce::String& id)
    {
        return engine.processor.getParameterState().getRawParameterValue (id)->load();
    }

    /** The editor's knob over the label with this text. */
    juce::Slider& knobUnder (const juce::String& text)
    {
        auto* label = findChild<juce::Label> (*editor, [&text] (juce::Label& l) { return l.getText() == text; });
        juce::Slider* knob = nullptr;

        if (label != nullptr)
            knob = findChild<juce::Slider> (*editor, [label] (juce::Slider& s)
                                            { return s.getX() == label->getX() && s.getY() == label->getBottom(); });

        EXPECT_NE (knob, nullptr) << text;
        return *knob;
    }

    ScopedTestHome home;
    EngineHarness engine;
    std::vector<float> before;
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;
};
} // namespace

TEST_P (EditorOpeningTest, ChangesNoParameterAndShowsWhatIsInForce)
{
    HostRecorder host (engine.processor);
    open();
    deliverPostedMessages();
    DisplayForTests::pumpMessages (100);

    // The host heard nothing: no value, no gesture.
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");

    const auto& parameters = engine.processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), before[(size_t) i]) << parameters[i]->getName (100);

    // Every control shows its parameter.
    for (const auto& [label, id] :
         { std::pair { "GRAVITY", "gravity" }, std::pair { "BOUNCE", "bounce" }, std::pair { "SUSTAIN", "decay" },
           std::pair { "IMPULSE", "velocity" }, std::pair { "TIME", "time" } })
        EXPECT_NEAR (knobUnder (label).getValue(), value (id), 1.0e-3) << label;

    const juce::StringArray toggleNames { "Collide", "Dynamic", "Panic", "Mono" };
    const char* toggleIds[] = { "collision", "dynamic", "panic", "mono" };

    for (int i = 0; i < toggleNames.size(); ++i)
    {
        auto* toggle = findButtonNamed (*editor, toggleNames[i]);

        if (toggle == nullptr) // the launch-mode toggle has no name of its own
            toggle =
                findChild<juce::Button> (*editor, [] (juce::Button& b)
                                         { return b.getButtonText() == "FIXED" || b.getButtonText() == "DYNAMIC"; });

        ASSERT_NE (toggle, nullptr) << toggleNames[i];
        EXPECT_EQ (toggle->getToggleState(), value (toggleIds[i]) > 0.5f) << toggleNames[i];
        EXPECT_EQ (toggle->getButtonText(), GetParam().toggleTexts[i]) << toggleNames[i];
    }

    auto* hold = findTextButton (*editor, "HOLD");
    ASSERT_NE (hold, nullptr);
    EXPECT_EQ (hold->getToggleState(), value ("decay_after_release") > 0.5f);

    auto* sequence = findComboWithItem (*editor, "UP2 DN1");
    ASSERT_NE (sequence, nullptr);
    EXPECT_EQ (sequence->getSelectedItemIndex(), (int) value ("arp_type"));

    auto* settings = findChild<SettingsComponent> (*editor);
    ASSERT_NE (settings, nullptr);
    auto* modWheel = findComboWithItem (*settings, "Wall Top");
    auto* maxBounces = findComboWithItem (*settings, "999");
    ASSERT_NE (modWheel, nullptr);
    ASSERT_NE (maxBounces, nullptr);
    EXPECT_EQ (modWheel->getSelectedItemIndex(), (int) value ("mod"));
    EXPECT_EQ (maxBounces->getSelectedItemIndex(), (int) value ("max_bounces"));

    // And the engine plays with the parameters' values.
    EXPECT_NEAR (engine.processor.getGravity(), value ("gravity"), 1.0e-3);
    EXPECT_NEAR (engine.processor.getRestitution(), value ("bounce"), 1.0e-3);
    EXPECT_NEAR (engine.processor.getDecayFactor(), value ("decay"), 1.0e-3);
    EXPECT_NEAR (engine.processor.getLaunchImpulse(), value ("velocity"), 1.0e-3);
    EXPECT_NEAR (engine.processor.getTimeScale(), value ("time"), 1.0e-3);
    EXPECT_EQ (engine.processor.getBallCollisions(), value ("collision") > 0.5f);
    EXPECT_EQ (engine.processor.getWallsHidden(), value ("panic") > 0.5f);
    EXPECT_EQ (engine.processor.getDynamicVelocity() != 0, value ("dynamic") > 0.5f);
}

INSTANTIATE_TEST_SUITE_P (
    BothThreads, EditorOpeningTest,
    ::testing::Values (
        OpeningCase { "DefaultPresetOnTheMessageThread", BuiltOn::messageThread, {}, togglesOff },
        OpeningCase { "DefaultPresetOnAHostThread", BuiltOn::hostThreadUnderTheLock, {}, togglesOff },
        OpeningCase { "EverythingMovedOnTheMessageThread", BuiltOn::messageThread, everythingMoved, togglesOn },
        OpeningCase { "EverythingMovedOnAHostThread", BuiltOn::hostThreadUnderTheLock, everythingMoved, togglesOn }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
