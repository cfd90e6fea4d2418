/*
 * Shows two combo boxes attached to the "mod" and "max_bounces" parameters, a collision On/Off
 * button kept in step with the "collision" parameter, a left/right split pair, and an OK button
 * that calls onClose. toggleCollisions writes the collision state to the parameter, and a
 * ParameterAttachment reads it back into collisionsOn. The split pair lives only in splitLeftOn
 * and splitRightOn and goes out through onSplitChanged. setUiColour recolours everything drawn in
 * the accent colour, and a hosted set-up panel or channel selector fills the space below.
 */
#include "ui/settings/SettingsComponent.h"

#include "ui/editor/ControlAttachments.h"

#include <utility>

namespace
{
const juce::Colour labelGrey { 0xffdddddd }; // white darkened by 0.15

void setButtonColours (juce::TextButton& button, juce::Colour off, juce::Colour on, juce::Colour textOff)
{
    button.setColour (juce::TextButton::buttonColourId, off);
    button.setColour (juce::TextButton::buttonOnColourId, on);
    button.setColour (juce::TextButton::textColourOffId, textOff);
    // The on text is black whatever colours are passed in.
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
}
} // namespace

SettingsComponent::SettingsComponent (juce::AudioProcessorValueTreeState& parameterState, bool splitLeft,
                                      bool splitRight)
    : splitLeftOn (splitLeft || ! splitRight)
    , splitRightOn (splitRight || ! splitLeft)
    , parameters (parameterState)
{
    titleLabel.setText ("Settings", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setColour (juce::Label::textColourId, uiColour);
    addAndMakeVisible (titleLabel);

    splitLabel.setText ("Split", juce::dontSendNotification);
    splitLabel.setFont (juce::Font (13.0f, juce::Font::plain));
    splitLabel.setJustificationType (juce::Justification::centred);
    splitLabel.setColour (juce::Label::textColourId, labelGrey);
    addAndMakeVisible (splitLabel);

    for (auto [label, text] :
         { std::pair { &modWheelLabel, "Assign Mod Wheel" }, std::pair { &maxBouncesLabel, "Max Bounces" },
           std::pair { &collisionsLabel, "Ball Collisions" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::Font (13.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredRight);
        label->setColour (juce::Label::textColourId, labelGrey);
        addAndMakeVisible (*label);
    }

    for (auto* box : { &modWheelCombo, &maxBouncesCombo })
    {
        // Both combos draw with comboLookAndFeel, which the destructor detaches before that
        // look-and-feel is destroyed.
        box->setLookAndFeel (&comboLookAndFeel);
        box->setColour (juce::ComboBox::outlineColourId, uiColour);
        box->setColour (juce::ComboBox::textColourId, uiColour);
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    }

    // Item id = parameter value + 1, which is how the attachments map them.
    modWheelCombo.addItemList ({ "Off", "Wall Top", "Wall Bottom", "Gravity", "Decay", "Time" }, 1);
    maxBouncesCombo.addItemList ({ "2", "3", "4", "5", "6", "7", "8", "12", "999" }, 1);
    addAndMakeVisible (modWheelCombo);
    addAndMakeVisible (maxBouncesCombo);

    // Each attachment is made only when its parameter exists; otherwise the combo is left unbound.
    if (parameters.getParameter ("mod") != nullptr)
        modWheelAttachment = ControlAttachments::attach (parameters, "mod", modWheelCombo);

    if (parameters.getParameter ("max_bounces") != nullptr)
        maxBouncesAttachment = ControlAttachments::attach (parameters, "max_bounces", maxBouncesCombo);

    applyActionButtonColours();
    // The collision button shows its state as On/Off text taken from collisionsOn, not as a
    // toggle. OK only closes.
    collisionButton.setClickingTogglesState (false);
    okButton.setClickingTogglesState (false);
    okButton.setButtonText ("OK");
    addAndMakeVisible (collisionButton);
    addAndMakeVisible (okButton);

    // Reads the current collision value once, before the attachment exists.
    syncFromParameters();

    // Changes made elsewhere reach the button on the message thread, so the panel never shows a stale
    // state and the next click always switches from what is in force.
    if (auto* collision = parameters.getParameter ("collision"))
        collisionAttachment = std::make_unique<juce::ParameterAttachment> (*collision, [this] (float value)
                                                                           { showCollisions (value > 0.5f); });

    collisionButton.onClick = [this] { toggleCollisions(); };

    okButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    applySplitColours();

    // The split buttons also take their state only from showSplitFlag, never from a click toggling
    // them.
    for (auto* button : { &splitLeftButton, &splitRightButton })
    {
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }

    showSplitFlag (splitLeftButton, splitLeftOn);
    showSplitFlag (splitRightButton, splitRightOn);

    splitLeftButton.onClick = [this] { clickSplit (true); };
    splitRightButton.onClick = [this] { clickSplit (false); };
}

SettingsComponent::~SettingsComponent()
{
    // The collision attachment goes first, so no parameter change can call showCollisions during
    // teardown. The combos then drop their look-and-feel, and the combo attachments are released
    // here, in the body, before any member is destroyed.
    collisionAttachment.reset();
    modWheelCombo.setLookAndFeel (nullptr);
    maxBouncesCombo.setLookAndFeel (nullptr);
    modWheelAttachment.reset();
    maxBouncesAttachment.reset();
}

void SettingsComponent::syncFromParameters()
{
    // Without a "collision" value, collisionsOn keeps what it had.
    if (auto* value = parameters.getRawParameterValue ("collision"))
        collisionsOn = value->load() > 0.5f;

    showCollisions (collisionsOn);
}

void SettingsComponent::showCollisions (bool on)
{
    collisionsOn = on;
    collisionButton.setButtonText (collisionsOn ? "On" : "Off");
    collisionButton.repaint();
}

void SettingsComponent::toggleCollisions()
{
    // Flips the shown state first, so the write below and onCollisionToggled both see the new
    // value.
    showCollisions (! collisionsOn);

    if (auto* parameter = parameters.getParameter ("collision"))
    {
        // convertTo0to1 maps the plain 0 or 1 into the normalised range that getValue also uses.
        const auto target = parameter->convertTo0to1 (collisionsOn ? 1.0f : 0.0f);

        // Skips the write, and its gesture, when the parameter already holds the target.
        if (parameter->getValue() != target)
        {
            // One gesture around the write, so a host records it as one user change.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
        }
    }

    // Reported even when there is no "collision" parameter.
    if (onCollisionToggled)
        onCollisionToggled (collisionsOn);
}

void SettingsComponent::clickSplit (bool leftClicked)
{
    // One side always stays on: switching off the only lit side lights the other.
    if (leftClicked)
    {
        // Example: left is on and right is off. Clicking left turns it off, so both are off, and
        // right comes on; the split moves to the other side.
        splitLeftOn = ! splitLeftOn;

        if (! splitLeftOn && ! splitRightOn)
            splitRightOn = true;
    }
    else
    {
        splitRightOn = ! splitRightOn;

        if (! splitLeftOn && ! splitRightOn)
            splitLeftOn = true;
    }

    showSplitFlag (splitLeftButton, splitLeftOn);
    showSplitFlag (splitRightButton, splitRightOn);

    // The owner always receives a pair with at least one side on.
    if (onSplitChanged)
        onSplitChanged (splitLeftOn, splitRightOn);
}

void SettingsComponent::showSplitFlag (juce::TextButton& button, bool on)
{
    button.setToggleState (on, juce::dontSendNotification);
    // The toggle state selects the on colour, and the alpha dims the side that is off.
    button.setAlpha (on ? 1.0f : 0.35f);
    button.repaint();
}

void SettingsComponent::applySplitColours()
{
    // These colours derive from uiColour, so setUiColour calls this again.
    for (auto* button : { &splitLeftButton, &splitRightButton })
        setButtonColours (*button, uiColour.darker (0.78f), uiColour.darker (0.25f), uiColour.brighter (0.2f));
}

void SettingsComponent::applyActionButtonColours()
{
    for (auto* button : { &collisionButton, &okButton })
        setButtonColours (*button, uiColour.darker (0.7f), uiColour.darker (0.2f), uiColour.brighter (0.35f));
}

void SettingsComponent::setUiColour (juce::Colour newColour)
{
    uiColour = newColour;
    titleLabel.setColour (juce::Label::textColourId, uiColour);

    for (auto* box : { &modWheelCombo, &maxBouncesCombo })
    {
        box->setColour (juce::ComboBox::outlineColourId, uiColour);
        box->setColour (juce::ComboBox::textColourId, uiColour);
        box->repaint();
    }

    applyActionButtonColours();
    collisionButton.repaint();
    okButton.repaint();

    // The split label stays grey whatever the accent colour.
    splitLabel.setColour (juce::Label::textColourId, labelGrey);

    applySplitColours();
    // Re-applied after the new colours so each flag repaints with them.
    showSplitFlag (splitLeftButton, splitLeftOn);
    showSplitFlag (splitRightButton, splitRightOn);

    repaint();
}

void SettingsComponent::setHostedSetupPanel (StandaloneSetupComponent* panel)
{
    // The panel is only added as a child here and laid out in resized.
    hostedSetupPanel = panel;

    if (panel != nullptr)
        addAndMakeVisible (*panel);

    resized();
}

void SettingsComponent::setHostedChannelSelector (MidiChannelSelectorComponent* selector)
{
    hostedChannelSelector = selector;

    if (selector != nullptr)
        addAndMakeVisible (*selector);

    resized();
}

void SettingsComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xeb));
    g.fillRoundedRectangle (bounds, 8.0f);

    g.setColour (uiColour.withAlpha ((juce::uint8) 0xd9));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f, 1.0f); // reduced() never goes negative
}

void SettingsComponent::resized()
{
    // 14 pixels of margin on every side. width is the inner width, which the hosted panel below
    // reuses.
    auto area = getLocalBounds().reduced (14);
    const auto width = area.getWidth();

    auto titleRow = area.removeFromTop (24);
    titleLabel.setBounds (titleRow.removeFromLeft (140));
    okButton.setBounds (titleRow.removeFromRight (52).withHeight (22));

    area.removeFromTop (10);
    // Three rows of 24, each followed by 5, make the 87 pixel block.
    auto block = area.removeFromTop (87);

    auto rows = block.removeFromLeft (204);

    for (auto [label, control] : { std::pair<juce::Label*, juce::Component*> { &modWheelLabel, &modWheelCombo },
                                   std::pair<juce::Label*, juce::Component*> { &collisionsLabel, &collisionButton },
                                   std::pair<juce::Label*, juce::Component*> { &maxBouncesLabel, &maxBouncesCombo } })
    {
        auto row = rows.removeFromTop (24);
        label->setBounds (row.removeFromLeft (92));
        row.removeFromLeft (8);
        const auto cell = row.removeFromLeft (104);
        // Each control is inset 2 pixels top and bottom within its 24 pixel row, and its height
        // never goes below 0.
        control->setBounds (cell.getX(), cell.getY() + 2, cell.getWidth(), juce::jmax (cell.getHeight() - 4, 0));
        rows.removeFromTop (5);
    }

    block.removeFromLeft (40);
    // The split column sits 40 pixels right of the 204 pixel rows. It holds a label of up to 66 by
    // 18, a 4 pixel gap, and then the button row.
    auto splitColumn = block.removeFromLeft (78);
    splitLabel.setBounds (splitColumn.getX(), splitColumn.getY(), juce::jmin (66, splitColumn.getWidth()),
                          juce::jmin (18, splitColumn.getHeight()));
    splitColumn.removeFromTop (18 + 4);

    // Two 30 pixel buttons with a 6 pixel gap make the 66 pixel row.
    auto splitRow = splitColumn.removeFromTop (24).withWidth (juce::jmin (66, splitColumn.getWidth()));
    splitLeftButton.setBounds (splitRow.removeFromLeft (30).reduced (1, 2));
    splitRow.removeFromLeft (6);
    splitRightButton.setBounds (splitRow.removeFromLeft (30).reduced (1, 2));

    area.removeFromTop (10);

    // The set-up panel wins when both are hosted, and it is placed at the left margin, inset 4
    // pixels top and bottom. The channel selector is at most 98 pixels tall.
    if (hostedSetupPanel != nullptr)
        hostedSetupPanel->setBounds (14, area.getY() + 4, width, juce::jmax (area.getHeight() - 8, 0));
    else if (hostedChannelSelector != nullptr)
        hostedChannelSelector->setBounds (14, area.getY(), width, juce::jmin (98, area.getHeight()));
}
