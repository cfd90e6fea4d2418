#pragma once

#include "engine/LumovanceAudioProcessor.h"
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorEnvironment.h"
#include "ui/keyboard/NoteSetKeyboardComponent.h"
#include "ui/patterns/PatternBrowserComponent.h"
#include "ui/presets/PresetBrowserComponent.h"
#include "ui/settings/MidiChannelSelectorComponent.h"
#include "ui/settings/SettingsComponent.h"
#include "ui/settings/StandaloneSetupComponent.h"
#include "ui/style/ButtonCustomStyle.h"
#include "ui/style/NoArrowLookAndFeel.h"
#include "ui/style/SimpleKnobStyle.h"
#include "update/UpdateChecker.h"
#include "update/UpdateOffer.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <optional>
#include <vector>

/**
    The plug-in's window: a fixed 800 x 600 view of the live world below a header and a band of
    controls, with the preset, pattern and settings panels laid over it.

    Components never call the engine: the editor fills their callbacks and is the one place that wires
    the user interface to the processor. Everything here runs on the message thread.
*/
class LumovanceAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    /** In the standalone app the settings panel hosts the MIDI set-up over the app's own devices. */
    explicit LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit);

    /** The standalone branch when the environment brings devices and the processor was made as a
        standalone one, the plug-in branch otherwise. */
    LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit, EditorEnvironment environment);

    ~LumovanceAudioProcessorEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    // The world view's mapping between world units and editor pixels.

    /** The world box stretched over the editor's width and the rows below the header band. */
    juce::Point<float> worldToScreen (float wx, float wy) const noexcept;
    float screenXToWorld (float px) const noexcept;
    float screenYToWorld (float py) const noexcept;

    /** The colour of a ball whose latest note is this one, by pitch class. */
    static juce::Colour pitchClassColour (int note) noexcept;

    /** The rows above the world view belong to the header and the controls. */
    static constexpr int worldViewTop = 160;

    //==============================================================================
    void syncTogglesFromParameters();
    void togglePresetBrowser();
    void toggleSettingsPanel();

    juce::Colour getUiColour() const noexcept { return uiColour; }

    //==============================================================================
    // Accent colour.

    void showColourPalette();
    void setUiColourFromPalette (const juce::String& name, juce::Colour colour);
    void applyUiColour();
    void recolourIcon (juce::DrawableButton& button, const juce::String& svgText);

    //==============================================================================
    // Presets.

    void showSavePresetDialog();
    // The browser hands over the preset's file: a tile's name does not always lead back to it.
    void applyPresetFile (const juce::File& file);
    void showRenamePresetDialog (const juce::File& file);
    void showDeletePresetDialog (const juce::File& file);

    //==============================================================================
    // Patterns.

    void openPatternBrowser();
    void refreshPatternDisplay();
    void refreshPatternList();
    void showRenamePatternDialog (const juce::String& name);
    void showDeletePatternDialog (const juce::String& name);
    void showSavePatternDialog (const juce::String& name, const std::vector<int>& steps);

    //==============================================================================
    // Update check and web links.

    /** Shows a newer version found by the update check: the Update button and the bubble. */
    void handleUpdateResult (const UpdateOffer& offer);
    void showUpdateBubble (const juce::String& text);
    void openDownloadPage();
    void showWebsitePrompt();

    bool isUpdateAvailable() const noexcept { return updateAvailable; }
    const juce::String& getDownloadUrl() const noexcept { return downloadUrl; }

private:
    struct PendingPattern
    {
        juce::String name;
        std::vector<int> steps;
        bool hasPending = false;
        bool changed = false;
    };

    void timerCallback() override;
    void onFirstTimerTick();

    // The constructor's steps, in the order it takes them.
    void setUpSettingsButton();
    void setUpKeyboard();
    void setUpSettingsPanel();
    void setUpPresetBrowser();
    void setUpPatternBrowser();
    void setUpHostedPanel();
    void setUpHeaderButtons();
    void setUpKnobs();
    void setUpSectionLabels();
    void setUpSectionControls();
    void setUpToggles();
    void attachSequenceCombo();
    void setUpLookAndFeels();
    void setUpVersionLabel();
    void restoreAccentColour();
    void attachParameters();

    // What the steps have in common.
    void setUpIconButton (juce::DrawableButton& button);
    void setUpKnob (juce::Slider& knob);
    void setUpStandaloneBranch();
    void setUpPluginBranch();
    void styleSectionLabel (const juce::String& text, juce::Label& label);

    // Control handlers.
    void onGravityChanged();
    void onBounceChanged();
    void onDecayChanged();
    void onVelocityChanged();
    void onTimeChanged();
    void onDynamicClicked();
    void onCollideClicked();
    void onMonoClicked();
    void onWallsClicked();
    void onSplitChanged (bool left, bool right);
    void onSettingsCollisionToggled (bool on);
    void onPatternEntryNote (int note);

    // The steps of the preset and pattern actions that follow a dialog's answer.
    void confirmOverwritePreset (int result, juce::AlertWindow& window);
    void writePresetNamed (const juce::String& name);
    void renamePresetConfirmed (int result, juce::AlertWindow& window, const juce::File& oldFile);
    void deletePresetConfirmed (int result, const juce::File& file);
    void renamePatternConfirmed (int result, const juce::String& oldName, juce::AlertWindow& window);
    void deletePatternConfirmed (int result, const juce::String& name);
    void patternSaved (const juce::String& name, const std::vector<int>& steps, bool overwrite);

    // The pattern browser's callbacks.
    void onPatternSelected (const juce::String& name);
    void onLoadPattern (const juce::String& name);
    void onPatternEdited (const juce::String& name, const std::vector<int>& steps);
    void onPatternBrowserClosed();

    /** A typed preset name's file, or a warning saying why the name cannot be used. */
    std::optional<juce::File> presetFileOrWarn (const PresetFileChoice& choice, const juce::String& dialogTitle);

    /** Runs an action with this editor only while it still exists: dialog answers, call-out boxes and
        the update check may arrive after the host has closed it. */
    template <typename Action>
    auto whileOpen (Action action)
    {
        return [safe = juce::Component::SafePointer<LumovanceAudioProcessorEditor> (this),
                action = std::move (action)] (auto&&... args)
        {
            if (auto* editor = safe.getComponent())
                action (*editor, std::forward<decltype (args)> (args)...);
        };
    }

    // The world view.
    juce::Point<float> launchMarkerCentre() const noexcept;
    void setParameterFromDrag (const juce::String& id, float value);
    bool isDraggingAWall() const noexcept;

    /** Ends a drag as a mouse-up does: closes the launch marker's gesture and tells the host the
        widths a wall drag left. Nothing when no drag is under way. */
    void finishDrag();

    /** What paint needs of a ball, copied while the snapshot lock is held. */
    struct PaintedBall
    {
        float x, y, radius, velocity;
        int lastNote;
    };

    //==============================================================================
    // Declaration order is construction order (destruction runs in reverse).
    juce::TextButton presetNameButton { "Default" };
    PresetBrowserComponent presetBrowser;
    PatternBrowserComponent patternBrowser;

    bool updateAvailable = false;
    juce::String downloadUrl, latestVersion;
    juce::BubbleMessageComponent updateBubble;

    // The check this editor started, if it did: closing the editor lets go of it without waiting.
    std::unique_ptr<UpdateChecker> updateCheck;

    juce::Colour uiColour { 0xff20b2aa };
    NoArrowLookAndFeel noArrowLookAndFeel { &uiColour };
    SimpleKnobStyle knobStyle { &uiColour };
    ButtonCustomStyle buttonStyle { &uiColour };

    juce::String paletteIcon, helpIcon, saveIcon, setupIcon, updateIcon;

    NoteSetKeyboardComponent keyboard;
    SettingsComponent settingsPanel;
    PendingPattern pendingPattern;

    LumovanceAudioProcessor& processor;

    // What the editor reaches outside the plug-in; the devices come before the panel that uses them.
    EditorEnvironment environment;
    std::unique_ptr<StandaloneSetupComponent> setupPanel;
    std::unique_ptr<MidiChannelSelectorComponent> channelSelector;

    bool dragTopLeft = false, dragTopRight = false, dragBottomLeft = false, dragBottomRight = false;
    float handleRadius = 16.0f;
    bool draggingLaunch = false;
    // A press on the surface that began a drag; only a drag is reported to the host.
    bool wallsMoved = false;

    juce::DrawableButton saveButton { "Save", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton updateButton { "Update", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton helpButton { "Tool Tips", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton coloursButton { "Colours", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton setupButton { "Setup", juce::DrawableButton::ImageOnButtonBackground };
    juce::TextButton patternsButton { "Patterns" };

    juce::Slider gravityKnob, bounceKnob, decayKnob, velocityKnob, timeKnob;
    juce::Label patternsLabel, sequenceLabel, wallsLabel, gravityLabel, bounceLabel, sustainLabel, impulseLabel,
        timeLabel;

    juce::TooltipWindow tooltipWindow { this };

    juce::ComboBox arpCombo;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> arpAttachment;

    juce::TextButton dynamicButton, holdButton;
    juce::Label versionLabel;
    juce::TextButton collideButton { "Collide" }, monoButton { "Mono" }, wallsButton { "Panic" };

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gravityAttachment, bounceAttachment,
        decayAttachment, velocityAttachment, timeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> collisionAttachment, dynamicAttachment,
        monoAttachment, panicAttachment, decayAfterReleaseAttachment;

    // The balls copied for the current paint; kept so that painting reuses its storage.
    std::vector<PaintedBall> paintedBalls;

    // Last, so its dialogs close first when the editor goes.
    EditorDialogs dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumovanceAudioProcessorEditor)
};
