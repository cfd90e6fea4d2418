/*
 * Tests the settings panel over a real processor's parameter state. The fixture builds the panel,
 * records its split, collision and close callbacks, and reads or writes parameters by id. HostView
 * records the begin, value and end events a host would receive for one parameter. Parameterised
 * suites cover the split buttons' rule that one side stays lit, and the combo boxes' mapping from
 * item to raw value. Further tests cover layout at the plug-in and standalone sizes, recolouring
 * from an accent colour, updates from other threads, and PNG snapshots.
 */
#include "ui/settings/SettingsComponent.h"

#include "engine/LumovanceAudioProcessor.h"
#include "support/StringArrayPrinter.h"
#include "support/TestEnvironment.h"
#include "ui/ChildControls.h"
#include "ui/ComboBoxControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/settings/TestDeviceAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Split = std::pair<bool, bool>;

/** Records what a host sees of one parameter: gestures and values, in order. */
class HostView final : public juce::AudioProcessorParameter::Listener
{
public:
    // The listener is added here and removed in the destructor, so the parameter must outlive the
    // view. Tests declare it after the processor, which ensures that.
    explicit HostView (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~HostView() override { parameter.removeListener (this); }

    // The value is the normalised one, so switching a toggle on records "value 1".
    void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

/** A settings panel over a real processor's parameters, with its callbacks recorded. */
class SettingsPanelTest : public ::testing::Test
{
protected:
    void makePanel (bool splitLeft = true, bool splitRight = true)
    {
        // The processor's parameter state and the initial split sides go to the panel. A second
        // call replaces the old panel with a new one.
        panel = std::make_unique<SettingsComponent> (processor.getParameterState(), splitLeft, splitRight);
        panel->setSize (400, 300);
        // The callbacks are wired after construction, so nothing the constructor might report is
        // recorded.
        panel->onSplitChanged = [this] (bool left, bool right) { splits.emplace_back (left, right); };
        panel->onCollisionToggled = [this] (bool on) { collisions.push_back (on); };
        panel->onClose = [this] { ++closes; };
    }

    juce::TextButton& button (const juce::String& text)
    {
        auto* found = findTextButton (*panel, text);
        EXPECT_NE (found, nullptr) << text;
        // On a miss, the failed expectation is logged and dummyButton is returned, so the test can
        // go on running.
        return found != nullptr ? *found : dummyButton;
    }

    juce::TextButton& collisionButton()
    {
        // The collision toggle is found by its current caption, which is either "On" or "Off".
        auto* found = findChild<juce::TextButton> (*panel, [] (juce::TextButton& b)
                                                   { return b.getButtonText() == "On" || b.getButtonText() == "Off"; });
        EXPECT_NE (found, nullptr);
        return found != nullptr ? *found : dummyButton;
    }

    /** What "L" and "R" show: lit with full alpha, or unlit at 0.35. */
    Split shownSplit()
    {
        Split shown;
        auto& left = button ("L");
        auto& right = button ("R");
        shown.first = left.getToggleState();
        shown.second = right.getToggleState();
        // The framework keeps alpha in 8 bits.
        EXPECT_NEAR (left.getAlpha(), shown.first ? 1.0f : 0.35f, 1.0f / 255.0f);
        EXPECT_NEAR (right.getAlpha(), shown.second ? 1.0f : 0.35f, 1.0f / 255.0f);
        return shown;
    }

    float parameterValue (const juce::String& id)
    {
        // getRawParameterValue yields the plain, unnormalised value: a choice parameter's item
        // index, for example.
        return processor.getParameterState().getRawParameterValue (id)->load();
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        // Takes a plain value, converts it to 0..1 and notifies listeners. This is how a change
        // made outside the panel is simulated.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Declared first, so it is constructed before the processor that may read settings under it.
    ScopedTestHome home;
    LumovanceAudioProcessor processor;
    std::unique_ptr<SettingsComponent> panel;
    std::vector<Split> splits;
    std::vector<bool> collisions;
    int closes = 0;
    // Stands in for a missing button, so a failed lookup still leaves a reference to return.
    juce::TextButton dummyButton;
};

//==============================================================================
struct SplitCase
{
    const char* name;
    Split engine;             // what the owner passes in
    std::vector<char> clicks; // 'L' or 'R'
    // The expected onSplitChanged arguments, in call order.
    std::vector<Split> reports;
    Split shownAfter;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo (const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitButtons : public SettingsPanelTest, public ::testing::WithParamInterface<SplitCase>
{
};
} // namespace

TEST_P (SplitButtons, NeverShowBothSidesOff)
{
    const auto& c = GetParam();
    makePanel (c.engine.first, c.engine.second);

    // After each click, at least one side must still be lit.
    for (auto click : c.clicks)
    {
        clickButton (button (click == 'L' ? "L" : "R"));
        const auto shown = shownSplit();
        EXPECT_TRUE (shown.first || shown.second);
    }

    EXPECT_EQ (splits, c.reports);
    EXPECT_EQ (shownSplit(), c.shownAfter);
}

// Trace of LeftOffThenRight: clicking L turns L off and reports (false, true). Clicking R would
// leave nothing lit, so the lit side moves to L and (true, false) is reported. If the owner passes
// both sides off, the panel shows both on and reports nothing.
INSTANTIATE_TEST_SUITE_P (
    SettingsPanel, SplitButtons,
    ::testing::Values (
        SplitCase { "BothOnShowsBoth", { true, true }, {}, {}, { true, true } },
        SplitCase { "EngineWithLeftOffShowsLeftOff", { false, true }, {}, {}, { false, true } },
        SplitCase { "EngineWithRightOffShowsRightOff", { true, false }, {}, {}, { true, false } },
        SplitCase { "BothOffFromTheOwnerShowsBothOn", { false, false }, {}, {}, { true, true } },
        SplitCase { "LeftOffThenRightMovesTheLitSide",
                    { true, true },
                    { 'L', 'R' },
                    { { false, true }, { true, false } },
                    { true, false } },
        SplitCase {
            "OnlyLitSideClickedLightsTheOther", { false, true }, { 'R' }, { { true, false } }, { true, false } },
        SplitCase { "UnlitSideClickedLightsBoth", { false, true }, { 'L' }, { { true, true } }, { true, true } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (SettingsPanelTest, CollisionButtonWritesTheParameterInOneGestureAndCallsBack)
{
    // The value is set before the panel exists, so the panel starts at "Off".
    setParameter ("collision", 0.0f);
    makePanel();
    // Attached after makePanel, so only the clicks' events are recorded.
    HostView host (*processor.getParameterState().getParameter ("collision"));

    EXPECT_NE (findTextButton (*panel, "Off"), nullptr);

    clickButton (button ("Off"));

    EXPECT_EQ (parameterValue ("collision"), 1.0f);
    // The write must be one gesture: begin, a single value, end.
    EXPECT_EQ (host.events, (juce::StringArray { "begin", "value 1", "end" }));
    EXPECT_EQ (collisions, std::vector<bool> { true });
    EXPECT_NE (findTextButton (*panel, "On"), nullptr);

    clickButton (button ("On"));

    EXPECT_EQ (parameterValue ("collision"), 0.0f);
    EXPECT_EQ (host.events, (juce::StringArray { "begin", "value 1", "end", "begin", "value 0", "end" }));
    EXPECT_EQ (collisions, (std::vector<bool> { true, false }));
}

TEST_F (SettingsPanelTest, ACollisionChangedElsewhereShowsAtOnceAndTheNextClickSwitchesFromIt)
{
    setParameter ("collision", 0.0f);
    makePanel();

    setParameter ("collision", 1.0f); // the editor's Collide toggle, a preset load or the host
    EXPECT_EQ (collisionButton().getButtonText(), "On");
    // A change from elsewhere updates the caption but must not call onCollisionToggled.
    EXPECT_TRUE (collisions.empty());

    clickButton (collisionButton());
    EXPECT_EQ (parameterValue ("collision"), 0.0f);
    EXPECT_EQ (collisionButton().getButtonText(), "Off");
    EXPECT_EQ (collisions, std::vector<bool> { false });
}

TEST_F (SettingsPanelTest, ACollisionChangedOnAnotherThreadShowsOnTheMessageThread)
{
    setParameter ("collision", 0.0f);
    makePanel();

    // Host automation may arrive on the audio thread.
    std::thread host ([this] { setParameter ("collision", 1.0f); });
    host.join();
    // The caption is checked only after posted messages run, so the update must reach the panel on
    // the message thread.
    deliverPostedMessages();

    EXPECT_EQ (collisionButton().getButtonText(), "On");
    EXPECT_TRUE (collisions.empty());
}

TEST_F (SettingsPanelTest, OkCallsOnClose)
{
    makePanel();
    clickButton (button ("OK"));
    EXPECT_EQ (closes, 1);
}

//==============================================================================
namespace
{
struct ComboCase
{
    const char* name;
    const char* parameterId;
    const char* itemToChoose;
    // The raw parameter value is the item's index. In the list 2, 3, 4, 5, 6, 7, 8, 12, 999, the
    // item "999" is index 8, "12" is 7 and "3" is 1.
    float expectedValue;
};

void PrintTo (const ComboCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsCombos : public SettingsPanelTest, public ::testing::WithParamInterface<ComboCase>
{
};
} // namespace

TEST_P (SettingsCombos, AChoiceSetsItsParameterAndTheParameterShowsInTheBox)
{
    const auto& c = GetParam();
    makePanel();
    // A box is found by an item it lists, since the boxes carry no names.
    auto* box = findComboWithItem (*panel, c.itemToChoose);
    ASSERT_NE (box, nullptr);

    ASSERT_TRUE (chooseItem (*box, c.itemToChoose));
    EXPECT_EQ (parameterValue (c.parameterId), c.expectedValue);

    // Raw value 0 must select and show the first item, in either direction of the binding.
    setParameter (c.parameterId, 0.0f);
    EXPECT_EQ (box->getSelectedItemIndex(), 0);
    EXPECT_EQ (box->getText(), box->getItemText (0));
}

INSTANTIATE_TEST_SUITE_P (SettingsPanel, SettingsCombos,
                          ::testing::Values (ComboCase { "MaxBounces999", "max_bounces", "999", 8.0f },
                                             ComboCase { "MaxBounces12", "max_bounces", "12", 7.0f },
                                             ComboCase { "MaxBounces3", "max_bounces", "3", 1.0f },
                                             ComboCase { "ModWheelTime", "mod", "Time", 5.0f },
                                             ComboCase { "ModWheelWallBottom", "mod", "Wall Bottom", 2.0f }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (SettingsPanelTest, CombosListTheirItemsInParameterOrder)
{
    makePanel();
    auto* mod = findComboWithItem (*panel, "Time");
    auto* bounces = findComboWithItem (*panel, "999");
    ASSERT_NE (mod, nullptr);
    ASSERT_NE (bounces, nullptr);

    // Item order must match the parameter's choice order, since the raw value is used as the item
    // index.
    EXPECT_EQ (itemTexts (*mod), (juce::StringArray { "Off", "Wall Top", "Wall Bottom", "Gravity", "Decay", "Time" }));
    EXPECT_EQ (itemTexts (*bounces), (juce::StringArray { "2", "3", "4", "5", "6", "7", "8", "12", "999" }));
}

//==============================================================================
namespace
{
juce::Label* labelWithText (juce::Component& parent, const juce::String& text)
{
    // Returns the first label with exactly this text, or null.
    return findChild<juce::Label> (parent, [&text] (juce::Label& l) { return l.getText() == text; });
}
} // namespace

TEST_F (SettingsPanelTest, LaysOutItsControlsAt400By300)
{
    makePanel();
    MidiChannelSelectorComponent selector;
    panel->setHostedChannelSelector (&selector);

    EXPECT_EQ (labelWithText (*panel, "Settings")->getBounds(), juce::Rectangle<int> (14, 14, 140, 24));
    // OK is right-aligned: 400 - 14 - 52 = 334.
    EXPECT_EQ (button ("OK").getBounds(), juce::Rectangle<int> (334, 14, 52, 22));

    EXPECT_EQ (labelWithText (*panel, "Assign Mod Wheel")->getBounds(), juce::Rectangle<int> (14, 48, 92, 24));
    EXPECT_EQ (findComboWithItem (*panel, "Time")->getBounds(), juce::Rectangle<int> (114, 50, 104, 20));
    EXPECT_EQ (labelWithText (*panel, "Ball Collisions")->getBounds(), juce::Rectangle<int> (14, 77, 92, 24));
    EXPECT_EQ (collisionButton().getBounds(), juce::Rectangle<int> (114, 79, 104, 20));
    EXPECT_EQ (labelWithText (*panel, "Max Bounces")->getBounds(), juce::Rectangle<int> (14, 106, 92, 24));
    EXPECT_EQ (findComboWithItem (*panel, "999")->getBounds(), juce::Rectangle<int> (114, 108, 104, 20));

    EXPECT_EQ (labelWithText (*panel, "Split")->getBounds(), juce::Rectangle<int> (258, 48, 66, 18));
    EXPECT_EQ (button ("L").getBounds(), juce::Rectangle<int> (259, 72, 28, 20));
    EXPECT_EQ (button ("R").getBounds(), juce::Rectangle<int> (295, 72, 28, 20));

    // The selector spans the width inside 14 px margins: 400 - 28 = 372.
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (14, 145, 372, 98));
    EXPECT_EQ (selector.getParentComponent(), panel.get());
    EXPECT_TRUE (selector.isVisible());
}

TEST_F (SettingsPanelTest, HostsTheSetupPanelBelowTheControls)
{
    makePanel();
    TestDeviceAccess devices;
    StandaloneSetupComponent setup (devices);
    // Hidden beforehand, so the test shows that hosting makes the panel visible.
    setup.setVisible (false);

    panel->setHostedSetupPanel (&setup);

    // It ends 18 px above the bottom: 149 + 133 = 282 = 300 - 18.
    EXPECT_EQ (setup.getBounds(), juce::Rectangle<int> (14, 149, 372, 133));
    EXPECT_EQ (setup.getParentComponent(), panel.get());
    EXPECT_TRUE (setup.isVisible());
}

TEST_F (SettingsPanelTest, FitsTheEditorsPanelInBothBuilds)
{
    // The editor gives the panel 380 x 300 in the plug-in and 380 x 430 in the standalone app.
    makePanel();
    MidiChannelSelectorComponent selector;
    panel->setHostedChannelSelector (&selector);
    panel->setSize (380, 300);

    // At 380 wide, the selector narrows to 352 and OK moves to 314. R stays at 295, so the split
    // column keeps its left anchor.
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (14, 145, 352, 98));
    EXPECT_EQ (button ("OK").getBounds(), juce::Rectangle<int> (314, 14, 52, 22));
    EXPECT_EQ (button ("R").getBounds(), juce::Rectangle<int> (295, 72, 28, 20));

    // Replaces the panel, so the standalone form is checked on a fresh one.
    makePanel();
    TestDeviceAccess devices;
    StandaloneSetupComponent setup (devices);
    panel->setHostedSetupPanel (&setup);
    panel->setSize (380, 430);

    // The same 18 px bottom margin applies: 149 + 263 = 412 = 430 - 18.
    ASSERT_EQ (setup.getBounds(), juce::Rectangle<int> (14, 149, 352, 263));

    // Everything of the set-up panel lies inside it, its channel selector last.
    for (auto* child : setup.getChildren())
        EXPECT_TRUE (setup.getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();

    // Its width is the setup panel's inner width: 352 - 10 - 10 = 332.
    EXPECT_EQ (setup.getChannelSelector().getBounds(), juce::Rectangle<int> (10, 142, 332, 100));
}

//==============================================================================
TEST_F (SettingsPanelTest, SetUiColourRecoloursByTheTable)
{
    makePanel();
    const juce::Colour c (0xffc04080);

    panel->setUiColour (c);

    EXPECT_EQ (labelWithText (*panel, "Settings")->findColour (juce::Label::textColourId), c);
    // Labels other than the title keep a fixed light grey, whatever the accent.
    EXPECT_EQ (labelWithText (*panel, "Split")->findColour (juce::Label::textColourId), juce::Colour (0xffdddddd));
    EXPECT_EQ (labelWithText (*panel, "Max Bounces")->findColour (juce::Label::textColourId),
               juce::Colour (0xffdddddd));

    auto* box = findComboWithItem (*panel, "Time");
    EXPECT_EQ (box->findColour (juce::ComboBox::outlineColourId), c);
    EXPECT_EQ (box->findColour (juce::ComboBox::textColourId), c);
    // The box background stays fully transparent.
    EXPECT_EQ (box->findColour (juce::ComboBox::backgroundColourId), juce::Colour (0x00000000));

    const struct
    {
        const char* text;
        float off, on, textOff;
    } buttons[] = { { "L", 0.78f, 0.25f, 0.2f }, { "R", 0.78f, 0.25f, 0.2f }, { "OK", 0.7f, 0.2f, 0.35f } };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.text);
        auto& tb = button (b.text);
        EXPECT_EQ (tb.findColour (juce::TextButton::buttonColourId), c.darker (b.off));
        EXPECT_EQ (tb.findColour (juce::TextButton::buttonOnColourId), c.darker (b.on));
        EXPECT_EQ (tb.findColour (juce::TextButton::textColourOffId), c.brighter (b.textOff));
        EXPECT_EQ (tb.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff000000));
    }

    // The combo style reads the colour at its next drawing: the box body is the accent darkened.
    const auto image = renderComponent (*panel);
    // The pixel sits 3 px in and 10 px down, inside the box body. coloursClose allows for drawing
    // and rounding.
    EXPECT_TRUE (coloursClose (image.getPixelAt (box->getX() + 3, box->getY() + 10), c.darker (0.65f)));
}

//==============================================================================
TEST_F (SettingsPanelTest, RendersBothFormsToPng)
{
    // The plug-in form: the channel selector below the controls, one split side off.
    makePanel (false, true);
    panel->setSize (380, 300);
    MidiChannelSelectorComponent selector;
    // 0x00ff lights channels 1-8 only.
    selector.setChannelMask (0x00ff);
    panel->setHostedChannelSelector (&selector);
    EXPECT_TRUE (writeComponentPng (*panel, "SettingsPanel-plugin.png").existsAsFile());

    // The standalone form: the set-up panel with a few devices, in another accent colour.
    TestDeviceAccess devices;
    devices.setInputs ({ "USB Keys", "IAC Driver Bus 1" });
    devices.setOutputs ({ "IAC Driver Bus 1", "Hardware Synth" });
    StandaloneSetupComponent setup (devices);
    makePanel();
    panel->setSize (380, 430);
    panel->setHostedSetupPanel (&setup);
    // The device lists are refreshed after hosting and before the input is selected, so the chosen
    // device is listed when it is selected.
    setup.refreshMidiDevices (true);
    setup.selectMidiInput (TestDeviceAccess::device ("USB Keys").identifier);
    // A second accent, so the two snapshots differ in colour as well as in form.
    panel->setUiColour (juce::Colour (0xffe08a2c));
    EXPECT_TRUE (writeComponentPng (*panel, "SettingsPanel-standalone.png").existsAsFile());
}
