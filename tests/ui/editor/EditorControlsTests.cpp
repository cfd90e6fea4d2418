/*
 * Drives the editor's controls the way a user or a host would and checks that each change reaches
 * the parameter state, the processor and, after a processing block, the physics world. Most tests
 * run on the EditorTest fixture, whose editor sits on a prepared engine. Parameterised suites
 * repeat one scenario per knob and per route into the collision parameter. The tests without the
 * fixture build their own engine and editor to check opening, closing and start-up work, and
 * calling editorBeingDeleted before an editor is destroyed is part of each of them.
 */
#include "support/DisplayForTests.h"
#include "support/LocalHttpServer.h"
#include "support/ProcessorInternals.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/SyntheticMouse.h"
#include "ui/editor/EditorFixture.h"

#include <ostream>

namespace
{
using E = MidiEvent;

// Declared opaquely here so that knob can take it as a parameter; the enumerators are listed
// below.
enum class KnobIndex;

// The counter rises once for each slider findChild tests, so the slider reached when the count
// equals the index is chosen. This only matches the KnobIndex order if findChild visits sliders in
// creation order.
juce::Slider& knob (juce::Component& editor, KnobIndex knobIndex)
{
    const auto index = (int) knobIndex;
    int n = 0;
    auto* slider = findChild<juce::Slider> (editor, [&] (juce::Slider&) { return n++ == index; });
    EXPECT_NE (slider, nullptr);
    return *slider;
}

/** Knobs in the order the editor makes them. */
enum class KnobIndex
{
    // Index 0, matching nthChild<juce::Slider> (editor, 0) in the layout tests; the others follow
    // in the same order.
    gravity,
    bounce,
    decay,
    velocity,
    time
};

// convertTo0to1 turns the real value into the parameter's 0..1 range before it is set with
// notification, so the editor's attachments see an outside change just as they would see host
// automation.
void setParameterAsHost (LumovanceAudioProcessor& processor, const juce::String& id, float realValue)
{
    auto* parameter = processor.getParameterState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// One row of the knob suite: the test name, the label text that finds the knob, the parameter id,
// and a reader for the value the processor actually uses.
struct KnobCase
{
    const char* name;
    const char* label;
    const char* parameterId;
    // Plain function pointer, so the capture-free lambdas in the instantiation convert to it.
    float (*engineValue) (const LumovanceAudioProcessor&);
};

// GoogleTest calls this to print the parameter in failure messages, so only the short name
// appears.
void PrintTo (const KnobCase& c, std::ostream* os)
{
    *os << c.name;
}

/** The knob that the label above it names, as a user finds it. */
juce::Slider* knobUnderLabel (juce::Component& editor, const juce::String& text)
{
    // The label must match exactly, so a knob with no label or with different text yields nullptr.
    auto* label = findChild<juce::Label> (editor, [&text] (juce::Label& l) { return l.getText() == text; });

    if (label == nullptr)
        return nullptr;

    // A knob counts as under the label when it shares the label's left edge and its top equals the
    // label's bottom. With the layout's BOUNCE label at (41, 30, 70, 16), whose bottom is 46, the
    // slider at (41, 46, 70, 54) matches.
    return findChild<juce::Slider> (editor, [label] (juce::Slider& s)
                                    { return s.getX() == label->getX() && s.getY() == label->getBottom(); });
}

class KnobUnderItsLabelTest : public EditorTest, public ::testing::WithParamInterface<KnobCase>
{
};
} // namespace

TEST_P (KnobUnderItsLabelTest, TurnsItsOwnParameterInOneGestureAndTheEngineFollows)
{
    const auto& c = GetParam();
    // The label's text, not the knob's index, finds the knob, so a layout that puts a knob under
    // the wrong label fails here.
    auto* slider = knobUnderLabel (*editor, c.label);
    ASSERT_NE (slider, nullptr) << c.label;

    // Created before the drag so it hears the whole gesture from its first event.
    HostRecorder host (engine.processor);
    const auto before = parameterValue (c.parameterId);

    // An upward drag turns a knob clockwise.
    SyntheticMouse mouse (*slider);
    // The drag starts and ends at the same x, so the vertical distance alone moves the knob.
    const auto centre = slider->getLocalBounds().getCentre().toFloat();
    mouse.down (centre);
    mouse.drag (centre.translated (0.0f, -30.0f));
    mouse.up (centre.translated (0.0f, -30.0f));

    // The raw parameter must have risen and must equal the slider's value to within 0.011.
    EXPECT_GT (parameterValue (c.parameterId), before);
    EXPECT_NEAR (parameterValue (c.parameterId), (float) slider->getValue(), 0.011f);
    // Only this knob's parameter may change: no other id may appear in the host's events.
    EXPECT_EQ (host.changedIds(), juce::StringArray { c.parameterId });
    // At least a begin, one value change and an end; the first and last events must bracket the
    // changes as a single gesture.
    ASSERT_GE (host.events.size(), 3);
    EXPECT_EQ (host.events[0], juce::String ("begin ") + c.parameterId);
    EXPECT_EQ (host.events[host.events.size() - 1], juce::String ("end ") + c.parameterId);

    // The processor's own getter must follow the slider too, not only the stored parameter.
    EXPECT_NEAR (c.engineValue (engine.processor), (float) slider->getValue(), 0.011f);
}

// The test names come from the name field. Sustain drives the "decay" parameter and Impulse the
// "velocity" one, so label text and parameter id differ in those two rows.
INSTANTIATE_TEST_SUITE_P (
    FiveKnobs, KnobUnderItsLabelTest,
    ::testing::Values (
        KnobCase { "Gravity", "GRAVITY", "gravity", [] (const LumovanceAudioProcessor& p) { return p.getGravity(); } },
        KnobCase { "Bounce", "BOUNCE", "bounce",
                   [] (const LumovanceAudioProcessor& p) { return (float) p.getRestitution(); } },
        KnobCase { "Sustain", "SUSTAIN", "decay",
                   [] (const LumovanceAudioProcessor& p) { return p.getDecayFactor(); } },
        KnobCase { "Impulse", "IMPULSE", "velocity",
                   [] (const LumovanceAudioProcessor& p) { return p.getLaunchImpulse(); } },
        KnobCase { "Time", "TIME", "time", [] (const LumovanceAudioProcessor& p) { return p.getTimeScale(); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorTest, TurningTheGravityKnobChangesTheWorldAtOnce)
{
    // sendNotificationSync runs the slider's listeners before setValue returns, so the parameter
    // is already updated.
    knob (*editor, KnobIndex::gravity).setValue (19.6, juce::sendNotificationSync);
    // One processing block passes the new gravity into the physics world.
    engine.run();

    EXPECT_NEAR (parameterValue ("gravity"), 19.6f, 0.011f);
    // The world's gravity points down, so 19.6 in the parameter shows up as a y of -19.6.
    EXPECT_NEAR (flowOf (engine.processor).getPhysics().getWorld()->GetGravity().y, -19.6f, 0.011f);
}

TEST_F (EditorTest, TheDynamicToggleShowsItsModeAndSetsTheLaunch)
{
    // The toggle is found by the text of its current mode, which is FIXED on a fresh editor.
    auto& dynamic = *findTextButton (*editor, "FIXED");

    // Each click flips the text, the parameter and the processor's value together; the second
    // click checks the way back.
    clickButton (dynamic);
    EXPECT_EQ (dynamic.getButtonText(), "DYNAMIC");
    EXPECT_EQ (parameterValue ("dynamic"), 1.0f);
    EXPECT_EQ (engine.processor.getDynamicVelocity(), 1);

    clickButton (dynamic);
    EXPECT_EQ (dynamic.getButtonText(), "FIXED");
    EXPECT_EQ (engine.processor.getDynamicVelocity(), 0);
}

TEST_F (EditorTest, TheWallsToggleHidesTheWallsAndLetsBallsThrough)
{
    // The walls toggle is the button named "Panic".
    auto& walls = editorButton ("Panic");

    clickButton (walls);
    EXPECT_EQ (walls.getButtonText(), "INVISIBLE");
    EXPECT_EQ (parameterValue ("panic"), 1.0f);
    // The processor records the hidden walls at once, while the world's walls only turn into
    // sensors after a processing block.
    EXPECT_TRUE (engine.processor.getWallsHidden());

    engine.run();
    EXPECT_TRUE (flowOf (engine.processor).getPhysics().areWallsSensors());

    clickButton (walls);
    EXPECT_EQ (walls.getButtonText(), "VISIBLE");
    engine.run();
    EXPECT_FALSE (flowOf (engine.processor).getPhysics().areWallsSensors());
}

TEST_F (EditorTest, TheMonoToggleSwitchesTheEngineAndItsParameter)
{
    auto& mono = editorButton ("Mono");

    clickButton (mono);
    EXPECT_EQ (mono.getButtonText(), "MONO");
    EXPECT_EQ (parameterValue ("mono"), 1.0f);
    EXPECT_TRUE (engine.processor.getMonoMode());
}

TEST_F (EditorTest, HostChangesOfTheTogglesMoveTheButtons)
{
    // Each toggle parameter is set to on from outside the editor, with no click on any button.
    setParameterAsHost (engine.processor, "collision", 1.0f);
    setParameterAsHost (engine.processor, "dynamic", 1.0f);
    setParameterAsHost (engine.processor, "mono", 1.0f);
    setParameterAsHost (engine.processor, "decay_after_release", 1.0f);
    // Gives the posted updates time to reach the buttons before they are read.
    pump();

    EXPECT_EQ (editorButton ("Collide").getButtonText(), "ON");
    EXPECT_TRUE (engine.processor.getBallCollisions());
    // The dynamic toggle has no name to find it by, so its text is looked up instead.
    EXPECT_NE (findTextButton (*editor, "DYNAMIC"), nullptr);
    EXPECT_EQ (editorButton ("Mono").getButtonText(), "MONO");
    // The "decay_after_release" parameter drives the HOLD button's toggle state.
    EXPECT_TRUE (findTextButton (*editor, "HOLD")->getToggleState());
}

TEST_F (EditorTest, TheArpeggiatorBoxSetsTheMode)
{
    auto* arp = findChild<juce::ComboBox> (*editor);
    ASSERT_NE (arp, nullptr);

    // The item index equals the parameter value: index 8 shows RND and stores 8.0.
    arp->setSelectedItemIndex (8, juce::sendNotificationSync);
    EXPECT_EQ (arp->getText(), "RND");
    EXPECT_EQ (parameterValue ("arp_type"), 8.0f);

    // The way back: a host value of 2 must move the box to DOWN once messages are pumped.
    setParameterAsHost (engine.processor, "arp_type", 2.0f);
    pump();
    EXPECT_EQ (arp->getText(), "DOWN");
}

TEST_F (EditorTest, TheKeyboardAndTheSplitButtonsReachTheEngine)
{
    auto* keyboard = findChild<NoteSetKeyboardComponent> (*editor);
    ASSERT_NE (keyboard, nullptr);

    // Toggling key 1 is expected to set bit 0x2 on top of the mask's other bits.
    keyboard->toggleKey (1);
    EXPECT_EQ (engine.processor.getNoteMask(), 2741 | 0x2);

    auto* settings = findChild<SettingsComponent> (*editor);
    // Clicking the panel's "L" button is expected to leave only the right split on.
    clickButton (*findTextButton (*settings, "L"));
    EXPECT_FALSE (engine.processor.getSplitLeft());
    EXPECT_TRUE (engine.processor.getSplitRight());
}

TEST_F (EditorTest, TheSettingsPanelsCollisionButtonReachesTheEngineAndTheHiddenToggle)
{
    auto* settings = findChild<SettingsComponent> (*editor);
    // The collision button in the settings panel reads "Off" while the parameter is 0.
    auto* collisions = findTextButton (*settings, "Off");
    ASSERT_NE (collisions, nullptr);

    clickButton (*collisions);
    EXPECT_EQ (parameterValue ("collision"), 1.0f);
    EXPECT_TRUE (engine.processor.getBallCollisions());
    // The hidden Collide toggle follows the parameter as well.
    EXPECT_EQ (editorButton ("Collide").getButtonText(), "ON");
}

namespace
{
// One route by which the collision parameter can be switched on from outside the settings panel.
struct CollisionChange
{
    const char* name;
    // Returns void so that the ASSERT macros inside a case's lambda can return early from it on
    // failure.
    void (*switchOn) (juce::Component& editor, LumovanceAudioProcessor& processor);
};

void PrintTo (const CollisionChange& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsPanelCollisionTest : public EditorTest, public ::testing::WithParamInterface<CollisionChange>
{
};
} // namespace

TEST_P (SettingsPanelCollisionTest, ShowsTheParameterInForceAndTheNextClickSwitchesFromIt)
{
    // The fixture's preset must start with collisions off, or the switch-on below proves nothing.
    ASSERT_EQ (parameterValue ("collision"), 0.0f);
    GetParam().switchOn (*editor, engine.processor);
    pump();
    ASSERT_EQ (parameterValue ("collision"), 1.0f);

    // The panel is opened after the change, so it must show the state already in force when it
    // opens.
    clickButton (editorButton ("Setup"));
    auto* settings = findChild<SettingsComponent> (*editor);
    ASSERT_NE (settings, nullptr);
    ASSERT_TRUE (settings->isVisible());
    auto* collisions = findTextButton (*settings, "On");
    ASSERT_NE (collisions, nullptr) << "the panel shows a state that is not in force";

    // One click switches collisions off, rather than only correcting the button's text.
    clickButton (*collisions);
    EXPECT_EQ (parameterValue ("collision"), 0.0f);
    EXPECT_FALSE (engine.processor.getBallCollisions());
    EXPECT_EQ (collisions->getButtonText(), "Off");

    // While the panel is shown it keeps following.
    GetParam().switchOn (*editor, engine.processor);
    pump();
    EXPECT_EQ (collisions->getButtonText(), "On");
    // Saves an image of the editor, named after the route, for a visual check.
    writeComponentPng (*editor, juce::String ("Editor-settings-collisions-after-") + GetParam().name + ".png");
}

// Covers host automation and a click on the hidden Collide toggle, which reach the parameter by
// different paths.
INSTANTIATE_TEST_SUITE_P (ChangesMadeElsewhere, SettingsPanelCollisionTest,
                          ::testing::Values (CollisionChange { "HostAutomation",
                                                               [] (juce::Component&, LumovanceAudioProcessor& processor)
                                                               { setParameterAsHost (processor, "collision", 1.0f); } },
                                             CollisionChange { "TheCollideToggle",
                                                               [] (juce::Component& editor, LumovanceAudioProcessor&)
                                                               {
                                                                   // The toggle must start off so that one click
                                                                   // switches collisions on.
                                                                   auto* collide = findButtonNamed (editor, "Collide");
                                                                   ASSERT_NE (collide, nullptr);
                                                                   ASSERT_FALSE (collide->getToggleState());
                                                                   clickButton (*collide);
                                                               } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (EditorOpening, PushesTheParametersThatDifferFromTheControlsIntoTheEngine)
{
    // Each test gets its own home folder.
    ScopedTestHome home;
    EngineHarness engine;
    engine.setParameter ("mono", 1.0f);
    engine.setParameter ("collision", 1.0f);
    // Only the processor is switched off; the parameter stays on.
    engine.processor.setMonoMode (false); // as if something had switched it off behind the parameter's back

    auto editor = std::make_unique<LumovanceAudioProcessorEditor> (engine.processor, testEnvironment());
    // Lets any updates posted during construction arrive before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // Mono was already on in the button before its attachment: its handler does not run.
    EXPECT_EQ (findButtonNamed (*editor, "Mono")->getButtonText(), "MONO");
    // The processor keeps the value set behind the parameter's back, which shows the mono handler
    // did not run.
    EXPECT_FALSE (engine.processor.getMonoMode());

    // The collision toggle starts off, so its attachment switches it on and its handler runs.
    EXPECT_EQ (findButtonNamed (*editor, "Collide")->getButtonText(), "ON");

    // Called before the unique_ptr destroys the editor, in the order a host uses.
    engine.processor.editorBeingDeleted (editor.get());
}

TEST (EditorLifetime, AClosedEditorLeavesNothingBehindInTheProcessor)
{
    ScopedTestHome home;
    EngineHarness engine;

    {
        // The editor lives only inside this block.
        auto editor = std::make_unique<LumovanceAudioProcessorEditor> (engine.processor, testEnvironment());
        // Pattern entry is switched on while an editor is open.
        engine.processor.setPatternEntryActive (true);
        // With pattern entry on, this note does not launch a ball.
        engine.run ({ E::noteOn (1, 64, 100, 0) }); // a pattern-entry note on its way to the editor
        // The processor is told about the deletion before the editor is destroyed at the end of
        // the block.
        engine.processor.editorBeingDeleted (editor.get());
    }

    // The note posted for the closed editor goes nowhere, and pattern entry ended with the editor, so
    // the next note launches a ball again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // The dispatch loop above delivered any posted note to no editor; pattern entry must already
    // be off.
    EXPECT_FALSE (engine.processor.isPatternEntryActive());
    engine.run ({ E::noteOn (1, 60, 100, 0) });
    // Exactly one ball shows the note was played normally again.
    EXPECT_EQ (flowOf (engine.processor).getBalls().size(), 1u);
}

TEST (EditorLifetime, TheFirstTickOfTheFirstEditorStartsUpOnce)
{
    ScopedTestHome home;
    EngineHarness engine;
    // Answers every request with status 200 and an empty JSON object, and counts how many requests
    // arrive.
    LocalHttpServer server ({ 200, "{}" });
    ASSERT_TRUE (server.isListening());

    // Each editor points its version check at the local server, so the server's request count
    // shows how often start-up work ran.
    const auto openEditor = [&]
    {
        auto environment = testEnvironment();
        environment.versionDocument = server.url ("/brightfold/rebounda-version.json");
        return std::make_unique<LumovanceAudioProcessorEditor> (engine.processor, std::move (environment));
    };

    auto editor = openEditor();
    // Construction alone makes no request.
    EXPECT_FALSE (engine.processor.hasEditorStarted()) << "construction starts nothing; the first tick does";
    // Waits up to 5000 ms for the first request, which the first tick is expected to send.
    EXPECT_TRUE (DisplayForTests::pumpUntil ([&server] { return server.requestCount() == 1; }, 5000));
    EXPECT_TRUE (engine.processor.hasEditorStarted());
    engine.processor.editorBeingDeleted (editor.get());
    // editorBeingDeleted is called first; the editor is then destroyed before the second one
    // opens.
    editor.reset();

    // The second editor's first tick, and many more, start nothing again.
    editor = openEditor();
    // Pumps messages for a while so the second editor has many ticks in which it could start.
    DisplayForTests::pumpMessages (300);
    // Still one request: whether start-up has run is kept in the processor, which outlives both
    // editors.
    EXPECT_EQ (server.requestCount(), 1);
    engine.processor.editorBeingDeleted (editor.get());
}

TEST (EditorBeforePreparation, TheWallsToggleIsKeptUntilTheWallsAreMade)
{
    ScopedTestHome home;
    // Constructed without the fixture so that prepareToPlay has not been called.
    LumovanceAudioProcessor processor; // no host has prepared it: there is no world and no wall yet
    LumovanceAudioProcessorEditor editor (processor, testEnvironment());

    // The click must be kept even though no walls exist yet.
    clickButton (*findButtonNamed (editor, "Panic"));
    EXPECT_TRUE (processor.getWallsHidden());

    // Zero inputs, two outputs, 48 kHz and 512-sample blocks, then preparation builds the world.
    processor.setPlayConfigDetails (0, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // The walls made during preparation take the stored hidden state and become sensors at once.
    EXPECT_TRUE (flowOf (processor).getPhysics().areWallsSensors());

    processor.editorBeingDeleted (&editor);
}
