#pragma once

#include "ui/settings/MidiChannelSelectorComponent.h"
#include "ui/settings/StandaloneSetupComponent.h"
#include "ui/style/comboBoxLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The settings window inside the editor: the bounce split ("L" / "R"), the mod-wheel target, the
    maximum bounces, ball collisions and "OK", with one hosted component below them (the standalone
    MIDI set-up, or the channel selector in the plug-in).

    It works on the parameters "mod", "max_bounces" and "collision" directly; the engine's split flags
    and collision switch are reached only through the callbacks, which the owner fills. The hosted
    component belongs to the owner.
*/
class SettingsComponent final : public juce::Component
{
public:
    /** Draws the panel's combo boxes exactly as the note-set keyboard's are drawn. */
    class SettingsComboLookAndFeel final : public comboBoxLookAndFeel
    {
    public:
        using comboBoxLookAndFeel::comboBoxLookAndFeel;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComboLookAndFeel)
    };

    /** The split buttons start from the engine's split flags, which the owner passes in; both off is
        not a state the engine can be in and shows as both on. */
    SettingsComponent (juce::AudioProcessorValueTreeState& parameterState, bool splitLeft, bool splitRight);
    ~SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the "collision" parameter on the collision button. The button also follows every later
        change of the parameter by itself (the hidden Collide toggle, a preset, the host). */
    void syncFromParameters();

    void setUiColour (juce::Colour newColour);

    /** Host one component below the controls; neither removes one hosted before. */
    void setHostedSetupPanel (StandaloneSetupComponent* panel);
    void setHostedChannelSelector (MidiChannelSelectorComponent* selector);

    std::function<void (bool)> onCollisionToggled;
    std::function<void()> onClose;

    /** (left, right) after every click on "L" or "R"; never both false. */
    std::function<void (bool, bool)> onSplitChanged;

private:
    void showSplitFlag (juce::TextButton& button, bool on);
    void clickSplit (bool leftClicked);
    void toggleCollisions();
    void showCollisions (bool on);
    void applySplitColours();
    void applyActionButtonColours();

    juce::Label splitLabel;
    juce::TextButton splitLeftButton { "L" };
    juce::TextButton splitRightButton { "R" };
    bool splitLeftOn = true;
    bool splitRightOn = true;

    MidiChannelSelectorComponent* hostedChannelSelector = nullptr;
    StandaloneSetupComponent* hostedSetupPanel = nullptr;

    juce::AudioProcessorValueTreeState& parameters;

    juce::Colour uiColour { 0xff20b2aa };
    SettingsComboLookAndFeel comboLookAndFeel { &uiColour };

    juce::Label titleLabel;
    juce::Label modWheelLabel;
    juce::Label maxBouncesLabel;
    juce::Label collisionsLabel;

    juce::ComboBox modWheelCombo;
    juce::ComboBox maxBouncesCombo;

    juce::TextButton collisionButton;
    juce::TextButton okButton;

    // Declared after the combo boxes, so they are released before them.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> modWheelAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> maxBouncesAttachment;

    bool collisionsOn = true;

    // Last, so it stops calling back before anything it touches goes.
    std::unique_ptr<juce::ParameterAttachment> collisionAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
