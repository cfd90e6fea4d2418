// The editor's controls: the knobs, toggles and section menus, their labels, attachments and handlers.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "ui/editor/ControlAttachments.h"

namespace
{
// Item index i of the combo stands for the i-th of the arp_type parameter's evenly spread values,
// so this order must follow that parameter's; with nine items a normalised 0.5 gives round (0.5 ×
// 8) = 4, "DN-UP".
const juce::StringArray arpModeNames { "none", "UP", "DOWN", "UP-DN", "DN-UP", "UP UP", "DN DN", "UP2 DN1", "RND" };
} // namespace

// The five knobs, and the HOLD and FIXED toggles under the sustain and impulse knobs.
void LumovanceAudioProcessorEditor::setUpKnobs()
{
    // Each knob gets its handler before its attachment, so that making the attachment passes the
    // parameter's value through the handler. No knob is given a value of its own with a notification:
    // where the attachment's first update comes later, such a value would reach the parameter first.
    setUpKnob (gravityKnob);
    // The slider attachment gives the knob the parameter's own range when it is made; until then
    // the knob steps in quarters between 0.3 and 192.
    gravityKnob.setRange (0.3, 192.0, 0.25);
    gravityKnob.onValueChange = [this] { onGravityChanged(); };

    setUpKnob (bounceKnob);
    bounceKnob.setRange (0.1, 1.0, 0.05);
    bounceKnob.onValueChange = [this] { onBounceChanged(); };

    setUpKnob (decayKnob);
    // No range is set here: the decay knob relies on its attachment for one.
    decayKnob.onValueChange = [this] { onDecayChanged(); };

    // HOLD has no handler; its attachment to "decay_after_release" alone carries a click to the
    // parameter.
    addAndMakeVisible (holdButton);
    holdButton.setButtonText ("HOLD");
    holdButton.setClickingTogglesState (true);

    setUpKnob (velocityKnob);
    velocityKnob.onValueChange = [this] { onVelocityChanged(); };

    addAndMakeVisible (dynamicButton);
    dynamicButton.setButtonText ("FIXED");
    dynamicButton.setClickingTogglesState (true);
    // Set before the attachment, so that a stored DYNAMIC value reaching the button also runs this
    // handler and corrects its text.
    dynamicButton.onClick = [this] { onDynamicClicked(); };

    setUpKnob (timeKnob);
    timeKnob.onValueChange = [this] { onTimeChanged(); };
}

void LumovanceAudioProcessorEditor::setUpSectionLabels()
{
    for (auto* label : { &gravityLabel, &bounceLabel, &sustainLabel, &impulseLabel, &timeLabel })
        label->setBorderSize ({ 0, 0, 0, 0 });

    styleSectionLabel ("PATTERNS", patternsLabel);
    styleSectionLabel ("SEQUENCE", sequenceLabel);
    styleSectionLabel ("WALLS", wallsLabel);
    styleSectionLabel ("GRAVITY", gravityLabel);
    styleSectionLabel ("BOUNCE", bounceLabel);
    styleSectionLabel ("SUSTAIN", sustainLabel);
    styleSectionLabel ("IMPULSE", impulseLabel);
    styleSectionLabel ("TIME", timeLabel);
}

// Two of the sections under the keyboard; the walls toggle, the third, comes with the other toggles.
void LumovanceAudioProcessorEditor::setUpSectionControls()
{
    addAndMakeVisible (patternsButton);
    // A plain button, not a toggle: each click opens the pattern browser.
    patternsButton.onClick = [this] { openPatternBrowser(); };

    arpCombo.setJustificationType (juce::Justification::centred);
    // Item IDs start at 1, since a combo box treats ID 0 as no selection.
    arpCombo.addItemList (arpModeNames, 1);
    addAndMakeVisible (arpCombo);
}

void LumovanceAudioProcessorEditor::setUpToggles()
{
    addAndMakeVisible (collideButton);
    collideButton.setClickingTogglesState (true);
    // OFF is only the starting text; onCollideClicked rewrites it when the attachment finds the
    // collision parameter on and flips the toggle.
    collideButton.setButtonText ("OFF");
    collideButton.onClick = [this] { onCollideClicked(); };

    addAndMakeVisible (monoButton);
    monoButton.setClickingTogglesState (true);
    {
        // The toggle and its text are set from the raw value before the attachment exists; attach
        // then finds no difference and never calls onMonoClicked, so this block is what gives the
        // text. A missing parameter leaves POLY.
        const auto* mono = processor.getParameterState().getRawParameterValue ("mono");
        const auto on = mono != nullptr && mono->load() >= 0.5f;
        monoButton.setToggleState (on, juce::dontSendNotification);
        monoButton.setButtonText (on ? "MONO" : "POLY");
    }
    monoButton.onClick = [this] { onMonoClicked(); };

    // This toggle is attached to the "panic" parameter; its on state hides the walls.
    addAndMakeVisible (wallsButton);
    wallsButton.setClickingTogglesState (true);
    wallsButton.setButtonText ("VISIBLE");
    wallsButton.onClick = [this] { onWallsClicked(); };
}

void LumovanceAudioProcessorEditor::attachSequenceCombo()
{
    // arpCombo has no onChange handler, so attaching only moves its selection to the parameter's
    // current choice.
    arpAttachment = ControlAttachments::attach (processor.getParameterState(), "arp_type", arpCombo);
}

void LumovanceAudioProcessorEditor::setUpLookAndFeels()
{
    arpCombo.setLookAndFeel (&noArrowLookAndFeel);

    for (auto* knob : { &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob })
        knob->setLookAndFeel (&knobStyle);

    for (auto* button : { &dynamicButton, &holdButton, &monoButton, &collideButton, &wallsButton, &patternsButton })
        button->setLookAndFeel (&buttonStyle);
}

// Needs the handlers set first: each attach shows the parameter's value at once and calls the
// control's handler when that changes the control, which is how the engine setters and button
// texts first learn stored values.
void LumovanceAudioProcessorEditor::attachParameters()
{
    auto& state = processor.getParameterState();
    using ControlAttachments::attach;

    gravityAttachment = attach (state, "gravity", gravityKnob);
    bounceAttachment = attach (state, "bounce", bounceKnob);
    decayAttachment = attach (state, "decay", decayKnob);
    velocityAttachment = attach (state, "velocity", velocityKnob);
    timeAttachment = attach (state, "time", timeKnob);
    collisionAttachment = attach (state, "collision", collideButton);
    decayAfterReleaseAttachment = attach (state, "decay_after_release", holdButton);
    dynamicAttachment = attach (state, "dynamic", dynamicButton);
    monoAttachment = attach (state, "mono", monoButton);
    panicAttachment = attach (state, "panic", wallsButton);
}

void LumovanceAudioProcessorEditor::setUpKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The 55 by 16 box size has no effect while NoTextBox is chosen.
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 55, 16);
    addAndMakeVisible (knob);
}

void LumovanceAudioProcessorEditor::styleSectionLabel (const juce::String& text, juce::Label& label)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    // A fixed grey, so applyUiColour's accent changes leave these labels alone.
    label.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    addAndMakeVisible (label);
}

void LumovanceAudioProcessorEditor::syncTogglesFromParameters()
{
    auto& state = processor.getParameterState();

    // Sets a toggle from its raw parameter value without notification, so no handler runs and the
    // engine is not told; returns false when the ID names no parameter, so follow-up work can be
    // skipped.
    const auto sync = [&state] (const char* id, juce::Button& button)
    {
        if (auto* value = state.getRawParameterValue (id))
        {
            button.setToggleState (value->load() > 0.5f, juce::dontSendNotification);
            return true;
        }

        return false;
    };

    sync ("collision", collideButton);

    // onMonoClicked does not run after a silent change, so the text is updated here.
    if (sync ("mono", monoButton))
        monoButton.setButtonText (monoButton.getToggleState() ? "MONO" : "POLY");

    sync ("panic", wallsButton);
    repaint();
}

//==============================================================================
// Control handlers: the engine already follows its parameters; these keep what a user sees in step
// and pass the value on at once.

void LumovanceAudioProcessorEditor::onGravityChanged()
{
    processor.setGravity ((float) gravityKnob.getValue());
}

void LumovanceAudioProcessorEditor::onBounceChanged()
{
    processor.setRestitution ((float) bounceKnob.getValue());
}

void LumovanceAudioProcessorEditor::onDecayChanged()
{
    processor.setDecayFactor ((float) decayKnob.getValue());
}

void LumovanceAudioProcessorEditor::onVelocityChanged()
{
    processor.setLaunchImpulse ((float) velocityKnob.getValue());
}

void LumovanceAudioProcessorEditor::onTimeChanged()
{
    processor.setTimeScale ((float) timeKnob.getValue());
}

void LumovanceAudioProcessorEditor::onDynamicClicked()
{
    const auto on = dynamicButton.getToggleState();
    dynamicButton.setButtonText (on ? "DYNAMIC" : "FIXED");
    processor.setDynamicVelocity (on);
    velocityKnob.repaint();
}

void LumovanceAudioProcessorEditor::onCollideClicked()
{
    const auto on = collideButton.getToggleState();
    collideButton.setButtonText (on ? "ON" : "OFF");
    processor.setBallCollisions (on);
    juce::Logger::outputDebugString (juce::String ("BUTTON CLICKED! New state: ") + (on ? "TRUE" : "FALSE"));
}

void LumovanceAudioProcessorEditor::onMonoClicked()
{
    const auto on = monoButton.getToggleState();
    monoButton.setButtonText (on ? "MONO" : "POLY");
    processor.setMonoMode (on);

    // Unlike the other toggles, this handler also writes the parameter. When it runs from an
    // attachment the parameter already holds this state: a normalised 1 gives on, convertTo0to1
    // (1) gives 1 again, and nothing is written, so the host hears of no change.
    if (auto* parameter = processor.getParameterState().getParameter ("mono"))
    {
        const auto wanted = parameter->convertTo0to1 (on ? 1.0f : 0.0f);

        if (parameter->getValue() != wanted)
            parameter->setValueNotifyingHost (wanted);
    }
}

void LumovanceAudioProcessorEditor::onWallsClicked()
{
    const auto hidden = wallsButton.getToggleState();
    wallsButton.setButtonText (hidden ? "INVISIBLE" : "VISIBLE");
    processor.setWallsHidden (hidden);
}

void LumovanceAudioProcessorEditor::onSplitChanged (bool left, bool right)
{
    // Both split flags go straight to the engine; no parameter is written.
    processor.setSplitLeft (left);
    processor.setSplitRight (right);
}

void LumovanceAudioProcessorEditor::onSettingsCollisionToggled (bool on)
{
    processor.setBallCollisions (on);

    // The settings panel's toggle writes the same "collision" parameter as the main toggle,
    // wrapped in a gesture so a host records one user change; 0 and 1 serve as normalised values
    // directly, and an unchanged value writes nothing.
    if (auto* parameter = processor.getParameterState().getParameter ("collision"))
    {
        const auto wanted = on ? 1.0f : 0.0f;

        if (parameter->getValue() != wanted)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (wanted);
            parameter->endChangeGesture();
        }
    }
}
