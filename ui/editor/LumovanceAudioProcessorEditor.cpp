#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "engine/SettingsFile.h"
#include "engine/StoredColour.h"
#include "ui/editor/HeaderIcons.h"
#include "ui/patterns/SavePatternDialogComponent.h"
#include "ui/style/PaletteEntry.h"
#include "ui/style/PalettePopupComponent.h"
#include "update/UpdateBubbleText.h"
#include "update/UpdateChecker.h"
#include "update/WebEndpoints.h"

#include <cmath>

namespace
{
const juce::StringArray arpModeNames { "none", "UP", "DOWN", "UP-DN", "DN-UP", "UP UP", "DN DN", "UP2 DN1", "RND" };

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

/** The preset the editor shows as current: a processor that has loaded none plays the Default one. */
juce::String currentPresetNameOrDefault (const LumovanceAudioProcessor& processor)
{
    const auto name = processor.getCurrentPresetName();
    return name.isNotEmpty() ? name : juce::String ("Default");
}

/** The Patterns button's text for the pattern playing. */
juce::String patternsButtonText (const juce::String& patternName)
{
    return patternName.isNotEmpty() ? patternName : juce::String ("Major Triad");
}
} // namespace

//==============================================================================
LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit)
    : LumovanceAudioProcessorEditor (processorToEdit, EditorEnvironment::forProcessor (processorToEdit))
{
}

LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& p,
                                                              EditorEnvironment environmentToUse)
    : juce::AudioProcessorEditor (p)
    , settingsPanel (p.getParameterState(), p.getSplitLeft(), p.getSplitRight())
    , processor (p)
    , environment (std::move (environmentToUse))
{
    settingsPanel.onSplitChanged = [this] (bool left, bool right) { onSplitChanged (left, right); };

    setupIcon = HeaderIcons::setup();
    setUpIconButton (setupButton);
    setupButton.toFront (false);

    addAndMakeVisible (keyboard);
    keyboard.onNoteMaskChanged = [this] (int mask) { processor.setNoteMask (mask); };
    keyboard.onRootScaleChanged = [this] (int root, int scale)
    {
        processor.setRootIndex (root);
        processor.setScaleIndex (scale);
    };
    keyboard.setState (processor.getRootIndex(), processor.getScaleIndex(), processor.getNoteMask(),
                       processor.isCustomScale());

    addAndMakeVisible (settingsPanel);
    settingsPanel.setVisible (false);
    settingsPanel.setUiColour (uiColour);
    settingsPanel.onClose = [this] { settingsPanel.setVisible (false); };
    settingsPanel.onCollisionToggled = [this] (bool on) { onSettingsCollisionToggled (on); };

    // A host may close and reopen the editor after a preset was loaded: the header names that one.
    presetNameButton.setButtonText (currentPresetNameOrDefault (processor));
    addAndMakeVisible (presetNameButton);
    addChildComponent (presetBrowser);
    presetBrowser.setPresetFolder (LumovanceAudioProcessor::getPresetFolder());
    presetBrowser.setSelectedPreset (currentPresetNameOrDefault (processor));
    presetNameButton.setLookAndFeel (&buttonStyle);
    presetNameButton.onClick = [this] { togglePresetBrowser(); };

    presetBrowser.onLoad = [this] (const juce::File& file) { applyPresetFile (file); };
    presetBrowser.onClose = [this] { presetBrowser.setVisible (false); };
    presetBrowser.onDelete = [this] (const juce::File& file) { showDeletePresetDialog (file); };
    presetBrowser.onRename = [this] (const juce::File& file) { showRenamePresetDialog (file); };

    addChildComponent (patternBrowser);
    patternBrowser.setSelectedPattern ("Major Triad");
    refreshPatternDisplay();

    patternBrowser.onRenamePattern = [this] (const juce::String& name) { showRenamePatternDialog (name); };
    patternBrowser.onDeletePattern = [this] (const juce::String& name) { showDeletePatternDialog (name); };
    patternBrowser.onClose = [this] { onPatternBrowserClosed(); };
    patternBrowser.onPatternSelected = [this] (const juce::String& name) { onPatternSelected (name); };
    patternBrowser.onLoadPattern = [this] (const juce::String& name) { onLoadPattern (name); };
    patternBrowser.onSavePattern = [this] (const juce::String& name, const std::vector<int>& steps)
    {
        if (! steps.empty())
            showSavePatternDialog (name, steps);
    };
    patternBrowser.onPatternEdited = [this] (const juce::String& name, const std::vector<int>& steps)
    { onPatternEdited (name, steps); };
    patternBrowser.onMidiEntryToggled = [this] (bool on) { processor.setPatternEntryActive (on); };

    // The processor looks the receiver up on the message thread when it delivers, and the destructor
    // empties it, so a note posted for a closed editor goes nowhere.
    processor.setOnPatternEntryNote ([this] (int note) { onPatternEntryNote (note); });

    if (environment.standaloneDevices != nullptr &&
        processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        setUpStandaloneBranch();
    else
        setUpPluginBranch();

    setupButton.onClick = [this] { toggleSettingsPanel(); };

    paletteIcon = HeaderIcons::palette();
    setUpIconButton (coloursButton);
    coloursButton.onClick = [this] { showColourPalette(); };

    helpIcon = HeaderIcons::help();
    setUpIconButton (helpButton);
    helpButton.onClick = [this] { showWebsitePrompt(); };

    updateIcon = HeaderIcons::update();
    setUpIconButton (updateButton);
    updateButton.setVisible (false);
    updateButton.onClick = [this] { openDownloadPage(); };

    addChildComponent (updateBubble);

    saveIcon = HeaderIcons::save();
    setUpIconButton (saveButton);
    saveButton.onClick = [this] { showSavePresetDialog(); };

    // Each knob gets a provisional value and its handler before its attachment, so that making the
    // attachment pushes the parameter's value through the handler.
    setUpKnob (gravityKnob);
    gravityKnob.setRange (0.3, 192.0, 0.25);
    gravityKnob.setValue (9.8, juce::sendNotificationAsync);
    gravityKnob.onValueChange = [this] { onGravityChanged(); };

    setUpKnob (bounceKnob);
    bounceKnob.setRange (0.1, 1.0, 0.05);
    bounceKnob.setValue (0.5, juce::sendNotificationAsync);
    bounceKnob.onValueChange = [this] { onBounceChanged(); };

    setUpKnob (decayKnob);
    decayKnob.onValueChange = [this] { onDecayChanged(); };

    addAndMakeVisible (holdButton);
    holdButton.setButtonText ("HOLD");
    holdButton.setClickingTogglesState (true);

    setUpKnob (velocityKnob);
    velocityKnob.onValueChange = [this] { onVelocityChanged(); };

    addAndMakeVisible (dynamicButton);
    dynamicButton.setButtonText ("FIXED");
    dynamicButton.setClickingTogglesState (true);
    dynamicButton.onClick = [this] { onDynamicClicked(); };

    setUpKnob (timeKnob);
    timeKnob.onValueChange = [this] { onTimeChanged(); };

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

    addAndMakeVisible (patternsButton);
    patternsButton.onClick = [this] { openPatternBrowser(); };

    arpCombo.setJustificationType (juce::Justification::centred);
    arpCombo.addItemList (arpModeNames, 1);
    addAndMakeVisible (arpCombo);

    addAndMakeVisible (collideButton);
    collideButton.setClickingTogglesState (true);
    collideButton.setButtonText ("OFF");
    collideButton.onClick = [this] { onCollideClicked(); };

    addAndMakeVisible (monoButton);
    monoButton.setClickingTogglesState (true);
    {
        const auto* mono = processor.getParameterState().getRawParameterValue ("mono");
        const auto on = mono != nullptr && mono->load() >= 0.5f;
        monoButton.setToggleState (on, juce::dontSendNotification);
        monoButton.setButtonText (on ? "MONO" : "POLY");
    }
    monoButton.onClick = [this] { onMonoClicked(); };

    addAndMakeVisible (wallsButton);
    wallsButton.setClickingTogglesState (true);
    wallsButton.setButtonText ("VISIBLE");
    wallsButton.onClick = [this] { onWallsClicked(); };

    auto& state = processor.getParameterState();
    arpAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "arp_type", arpCombo);

    arpCombo.setLookAndFeel (&noArrowLookAndFeel);

    for (auto* knob : { &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob })
        knob->setLookAndFeel (&knobStyle);

    for (auto* button : { &dynamicButton, &holdButton, &monoButton, &collideButton, &wallsButton, &patternsButton })
        button->setLookAndFeel (&buttonStyle);

    addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("Rebounda v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setColour (juce::Label::textColourId, uiColour);

    const auto storedColour =
        SettingsFile::readValue (processor.getSettingsFile(), SettingsFile::selectedUiColourKey, {});

    if (storedColour.isNotEmpty())
        uiColour = juce::Colour (StoredColour::parse (storedColour));

    applyUiColour();

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    gravityAttachment = std::make_unique<SliderAttachment> (state, "gravity", gravityKnob);
    bounceAttachment = std::make_unique<SliderAttachment> (state, "bounce", bounceKnob);
    decayAttachment = std::make_unique<SliderAttachment> (state, "decay", decayKnob);
    velocityAttachment = std::make_unique<SliderAttachment> (state, "velocity", velocityKnob);
    timeAttachment = std::make_unique<SliderAttachment> (state, "time", timeKnob);
    collisionAttachment = std::make_unique<ButtonAttachment> (state, "collision", collideButton);
    decayAfterReleaseAttachment = std::make_unique<ButtonAttachment> (state, "decay_after_release", holdButton);
    dynamicAttachment = std::make_unique<ButtonAttachment> (state, "dynamic", dynamicButton);
    monoAttachment = std::make_unique<ButtonAttachment> (state, "mono", monoButton);
    panicAttachment = std::make_unique<ButtonAttachment> (state, "panic", wallsButton);

    syncTogglesFromParameters();

    // The world view fills every pixel, so nothing behind the editor needs drawing.
    setOpaque (true);
    setSize (800, 600);
    startTimer (16);
}

LumovanceAudioProcessorEditor::~LumovanceAudioProcessorEditor()
{
    stopTimer();

    // A host may close the editor in the middle of a drag: the mouse-up never comes, so the drag ends
    // here, or the host would be left inside an open gesture and never hear of the widths.
    finishDrag();

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &presetNameButton, &patternsButton, &dynamicButton, &holdButton, &monoButton, &collideButton, &wallsButton,
             &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob, &arpCombo })
        child->setLookAndFeel (nullptr);

    // Also ends pattern entry, so a closed editor never leaves the plug-in launching nothing.
    processor.setOnPatternEntryNote ({});

    decayAfterReleaseAttachment.reset();
    panicAttachment.reset();
    monoAttachment.reset();
    dynamicAttachment.reset();
    collisionAttachment.reset();
    timeAttachment.reset();
    velocityAttachment.reset();
    decayAttachment.reset();
    bounceAttachment.reset();
    gravityAttachment.reset();

    // The hosted panel goes before the settings panel that shows it.
    settingsPanel.setHostedChannelSelector (nullptr);
    settingsPanel.setHostedSetupPanel (nullptr);
}

//==============================================================================
void LumovanceAudioProcessorEditor::setUpIconButton (juce::DrawableButton& button)
{
    button.setButtonStyle (juce::DrawableButton::ImageFitted);
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    button.setInterceptsMouseClicks (true, false);
    addAndMakeVisible (button);
}

void LumovanceAudioProcessorEditor::setUpKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 55, 16);
    addAndMakeVisible (knob);
}

void LumovanceAudioProcessorEditor::setUpStandaloneBranch()
{
    setupPanel = std::make_unique<StandaloneSetupComponent> (*environment.standaloneDevices);
    settingsPanel.setHostedSetupPanel (setupPanel.get());

    setupPanel->onMidiInputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiInputKey, identifier); };
    setupPanel->onMidiOutputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiOutputKey, identifier); };
    setupPanel->onPanic = [this] { processor.requestAllNotesOff(); };

    auto& settings = processor.getSettingsFile();
    const auto input = SettingsFile::readValue (settings, SettingsFile::standaloneMidiInputKey, {});
    const auto output = SettingsFile::readValue (settings, SettingsFile::standaloneMidiOutputKey, {});
    const auto mask =
        (juce::uint16) SettingsFile::readValue (settings, SettingsFile::allowedMidiChannelMaskKey, "65535")
            .getIntValue();

    setupPanel->selectMidiInput (input);
    setupPanel->selectMidiOutput (output);
    setupPanel->refreshMidiDevices (true);
    setupPanel->getChannelSelector().setChannelMask (mask);
    processor.setAllowedChannelMask (mask);

    setupPanel->onChannelMaskChanged = [this] (juce::uint16 newMask)
    {
        processor.setAllowedChannelMask (newMask);
        SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::allowedMidiChannelMaskKey,
                                       (int) newMask);
    };
}

void LumovanceAudioProcessorEditor::setUpPluginBranch()
{
    channelSelector = std::make_unique<MidiChannelSelectorComponent>();
    settingsPanel.setHostedChannelSelector (channelSelector.get());
    channelSelector->setChannelMask (processor.getAllowedChannelMask());
    channelSelector->onMaskChanged = [this] (juce::uint16 mask) { processor.setAllowedChannelMask (mask); };
    channelSelector->setVisible (true);
}

void LumovanceAudioProcessorEditor::styleSectionLabel (const juce::String& text, juce::Label& label)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    addAndMakeVisible (label);
}

//==============================================================================
void LumovanceAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    auto header = getLocalBounds().removeFromTop (juce::jmin (height, 30));
    const auto iconIn = [] (juce::Rectangle<int> cell) { return cell.withSizeKeepingCentre (26, 26); };

    setupButton.setBounds (iconIn (header.removeFromLeft (32)));
    header.removeFromLeft (4);
    helpButton.setBounds (iconIn (header.removeFromLeft (32)));
    header.removeFromLeft (4);
    coloursButton.setBounds (iconIn (header.removeFromLeft (32)));
    header.removeFromLeft (4);
    monoButton.setBounds (header.removeFromLeft (48).reduced (1, 4));
    header.removeFromLeft (4);
    updateButton.setBounds (iconIn (header.removeFromLeft (32)));
    header.removeFromLeft (4);

    saveButton.setBounds (iconIn (header.removeFromRight (32)));
    header.removeFromRight (4);
    presetNameButton.setBounds (header.removeFromRight (150).reduced (2));

    // The version label keeps a fixed width, leaving the middle of the header clear.
    versionLabel.setBounds (header.withTrimmedLeft (10).withWidth (311));

    updateButton.setVisible (updateAvailable);
    monoButton.setVisible (true);
    collideButton.setVisible (false);

    const auto standaloneLayout = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    settingsPanel.setBounds (20, 42, 380, standaloneLayout ? 430 : 300);
    presetBrowser.setBounds (40, 70, width - 80, 450);
    patternBrowser.setBounds (40, 50, width - 80, 500);

    // Two rows of knobs with their labels, in columns that spread out as the editor widens.
    const auto bandTop = juce::jmin (height, 30);
    const auto band = juce::jmin (height - 30, 140);
    const auto rowHeight = band / 2;
    const auto labelHeight = juce::jmin (rowHeight, 16);
    const auto q = (float) juce::jmax (width - 465, 0) * 0.25f;
    const auto step = (int) q;
    const auto margin = (int) (q * 0.5f);
    const int topColumns[] = { margin, margin + 70 + step, margin + 2 * (70 + step) };
    const int bottomColumns[] = { (topColumns[0] + topColumns[1]) / 2, (topColumns[1] + topColumns[2]) / 2 };

    const auto placeKnob = [&] (juce::Label& label, juce::Slider& knob, int x, int rowTop)
    {
        label.setBounds (x, rowTop, 70, labelHeight);
        knob.setBounds (x, rowTop + labelHeight, 70, rowHeight - labelHeight);
    };

    const auto topRow = bandTop;
    const auto bottomRow = bandTop + rowHeight;
    placeKnob (bounceLabel, bounceKnob, topColumns[0], topRow);
    placeKnob (sustainLabel, decayKnob, topColumns[1], topRow);
    placeKnob (impulseLabel, velocityKnob, topColumns[2], topRow);
    placeKnob (gravityLabel, gravityKnob, bottomColumns[0], bottomRow);
    placeKnob (timeLabel, timeKnob, bottomColumns[1], bottomRow);

    holdButton.setBounds (topColumns[1] + 10, bottomRow, 50, 20);
    dynamicButton.setBounds (topColumns[2] + 10, bottomRow, 50, 20);

    // The keyboard column, with the three small sections under the keyboard.
    const auto columnX = margin + step + 210 + (int) (2.0f * q);
    const auto columnWidth = juce::jmin (width - columnX - margin, 255);
    const auto keyboardWidth = juce::jmin (columnWidth, 252);
    const auto keyboardHeight = juce::jmin (band, 92);
    const auto keyboardY = bandTop + 12;
    keyboard.setBounds (columnX + columnWidth - keyboardWidth, keyboardY, keyboardWidth, keyboardHeight);

    const auto sectionsY = keyboardY + keyboardHeight + 8;
    const auto sectionWidth = (columnWidth - 16) / 3;
    const auto sectionLabelHeight = juce::jmin (height - sectionsY, 14);
    const auto controlHeight = juce::jmin (height - sectionsY - sectionLabelHeight, 22);

    const auto placeSection = [&] (int index, juce::Label& label, juce::Component& control)
    {
        const auto x = columnX + index * (sectionWidth + 8);
        label.setBounds (x, sectionsY, sectionWidth, sectionLabelHeight);
        control.setBounds (x + 2, sectionsY + sectionLabelHeight, sectionWidth - 4, controlHeight);
    };

    placeSection (0, sequenceLabel, arpCombo);
    placeSection (1, patternsLabel, patternsButton);
    placeSection (2, wallsLabel, wallsButton);
}

//==============================================================================
void LumovanceAudioProcessorEditor::timerCallback()
{
    if (! processor.hasEditorStarted())
        onFirstTimerTick();

    repaint();
}

void LumovanceAudioProcessorEditor::onFirstTimerTick()
{
    if (! processor.markEditorStarted())
        return;

    // Once per processor: a later editor of it asks nothing, and an offer that arrives after this
    // editor has closed is dropped.
    updateCheck = UpdateChecker::launch (environment.versionDocument,
                                         whileOpen ([] (LumovanceAudioProcessorEditor& editor, const UpdateOffer& offer)
                                                    { editor.handleUpdateResult (offer); }),
                                         environment.versionCheckTimeoutMs);
}

void LumovanceAudioProcessorEditor::syncTogglesFromParameters()
{
    auto& state = processor.getParameterState();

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

    if (sync ("mono", monoButton))
        monoButton.setButtonText (monoButton.getToggleState() ? "MONO" : "POLY");

    sync ("panic", wallsButton);
    repaint();
}

void LumovanceAudioProcessorEditor::togglePresetBrowser()
{
    if (presetBrowser.isVisible())
    {
        presetBrowser.setVisible (false);
        return;
    }

    presetBrowser.setVisible (true);
    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (currentPresetNameOrDefault (processor));
    presetBrowser.toFront (true);
}

void LumovanceAudioProcessorEditor::toggleSettingsPanel()
{
    settingsPanel.setUiColour (uiColour);

    if (settingsPanel.isVisible())
    {
        settingsPanel.setVisible (false);
        return;
    }

    settingsPanel.setVisible (true);
    settingsPanel.toFront (true);

    if (setupPanel != nullptr)
        setupPanel->refreshMidiDevices (false);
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
    processor.setSplitLeft (left);
    processor.setSplitRight (right);
}

void LumovanceAudioProcessorEditor::onSettingsCollisionToggled (bool on)
{
    processor.setBallCollisions (on);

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

void LumovanceAudioProcessorEditor::onPatternEntryNote (int note)
{
    if (patternBrowser.isVisible())
        patternBrowser.appendMidiEntryNote (note);
}

//==============================================================================
// The world view.

juce::Point<float> LumovanceAudioProcessorEditor::worldToScreen (float wx, float wy) const noexcept
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    return { (wx - PhysicsWorld::minX) / (PhysicsWorld::maxX - PhysicsWorld::minX) * width,
             (1.0f - (wy - PhysicsWorld::minY) / (PhysicsWorld::maxY - PhysicsWorld::minY)) *
                     (height - (float) worldViewTop) +
                 (float) worldViewTop };
}

float LumovanceAudioProcessorEditor::screenXToWorld (float px) const noexcept
{
    return px / (float) getWidth() * (PhysicsWorld::maxX - PhysicsWorld::minX) + PhysicsWorld::minX;
}

float LumovanceAudioProcessorEditor::screenYToWorld (float py) const noexcept
{
    const auto height = (float) getHeight();

    if (height <= (float) worldViewTop)
        return PhysicsWorld::minY;

    const auto t = juce::jlimit (0.0f, 1.0f, (py - (float) worldViewTop) / (height - (float) worldViewTop));
    return PhysicsWorld::minY + (PhysicsWorld::maxY - PhysicsWorld::minY) * (1.0f - t);
}

juce::Colour LumovanceAudioProcessorEditor::pitchClassColour (int note) noexcept
{
    static constexpr juce::uint32 colours[] = {
        0xffff7777, 0xffffa366, 0xffffce77, 0xffdede77, 0xffb3f56c, 0xff66df66,
        0xff66dfa3, 0xff77dede, 0xff66a3df, 0xff8888ff, 0xffb377de, 0xffff77ce
    };

    return juce::Colour (colours[((note % 12) + 12) % 12]);
}

juce::Point<float> LumovanceAudioProcessorEditor::launchMarkerCentre() const noexcept
{
    const auto launchPosition = processor.getLaunchPosition();
    return worldToScreen (processor.getLaunchMarkerX(),
                          PhysicsWorld::wallTopY +
                              launchPosition * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
}

void LumovanceAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    {
        // The audio thread only tries this lock, so holding it for the copy never makes it wait.
        const juce::SpinLock::ScopedLockType lock (processor.getBallSnapshotLock());
        paintedBalls.clear();

        for (const auto& snapshot : processor.getBallSnapshotsUnlocked())
            if (! snapshot.state.lastBounce)
                paintedBalls.push_back (
                    { snapshot.x, snapshot.y, snapshot.radius, snapshot.state.velocity, snapshot.state.lastNote });
    }

    const auto width = (float) getWidth();

    for (const auto& ball : paintedBalls)
    {
        const auto centre = worldToScreen (ball.x, ball.y);
        const auto r = ball.radius / (PhysicsWorld::maxX - PhysicsWorld::minX) * width;
        const auto alpha = juce::jlimit (0.18f, 1.0f, std::sqrt (juce::jlimit (0.0f, 1.0f, ball.velocity / 127.0f)));

        g.setColour (pitchClassColour (ball.lastNote).withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    }

    const auto marker = launchMarkerCentre();
    juce::Path triangle;
    triangle.addTriangle (marker.x - 7.0f, marker.y - 9.0f, marker.x + 7.0f, marker.y, marker.x - 7.0f,
                          marker.y + 9.0f);
    g.setColour (juce::Colour (0xfff8f8ff).withAlpha ((juce::uint8) 0x66));
    g.fillPath (triangle);

    if (processor.getWallsHidden())
        return;

    // One consistent read: the ends always belong to the same rebuild.
    const auto walls = processor.getWallGeometry();
    const auto topLeft = worldToScreen (walls.leftTopX, PhysicsWorld::wallTopY);
    const auto bottomLeft = worldToScreen (walls.leftBottomX, PhysicsWorld::wallBottomY);
    const auto topRight = worldToScreen (walls.rightTopX, PhysicsWorld::wallTopY);
    const auto bottomRight = worldToScreen (walls.rightBottomX, PhysicsWorld::wallBottomY);

    g.setColour (uiColour);
    g.drawLine ({ topLeft, bottomLeft }, 4.0f);
    g.drawLine ({ topRight, bottomRight }, 4.0f);

    g.setColour (uiColour.withAlpha (0.4f));

    for (const auto& end : { topLeft, topRight, bottomLeft, bottomRight })
        g.fillEllipse (end.x - handleRadius, end.y - handleRadius, 2.0f * handleRadius, 2.0f * handleRadius);
}

void LumovanceAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.position;

    if (position.getDistanceFrom (launchMarkerCentre()) < 1.8f * handleRadius)
    {
        draggingLaunch = true;

        // One gesture for the whole drag, so that a host records it as one change.
        if (auto* parameter = processor.getParameterState().getParameter ("launch_pos"))
            parameter->beginChangeGesture();

        return;
    }

    const auto walls = processor.getWallGeometry();
    const auto near = [&] (float wx, float wy)
    { return position.getDistanceFrom (worldToScreen (wx, wy)) < handleRadius; };

    dragTopLeft = near (walls.leftTopX, PhysicsWorld::wallTopY);
    dragTopRight = near (walls.rightTopX, PhysicsWorld::wallTopY);
    dragBottomLeft = near (walls.leftBottomX, PhysicsWorld::wallBottomY);
    dragBottomRight = near (walls.rightBottomX, PhysicsWorld::wallBottomY);
}

void LumovanceAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingLaunch)
    {
        const auto worldY = screenYToWorld (e.position.y);
        const auto f = juce::jlimit (
            0.02f, 0.98f, (worldY - PhysicsWorld::wallTopY) / (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
        processor.setLaunchPosition (f);
        repaint();
        return;
    }

    if (! isDraggingAWall())
        return;

    const auto x = screenXToWorld (e.position.x);
    const auto centre = PhysicsWorld::wallCentreX;

    if (dragTopRight)
        processor.setTopWidth (2.0f * (x - centre));

    if (dragTopLeft)
        processor.setTopWidth (2.0f * (centre - x));

    if (dragBottomRight)
        processor.moveBottomWidth (2.0f * (x - centre));

    if (dragBottomLeft)
        processor.moveBottomWidth (2.0f * (centre - x));

    wallsMoved = true;
    repaint();
}

void LumovanceAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    finishDrag();
}

void LumovanceAudioProcessorEditor::finishDrag()
{
    if (draggingLaunch)
        if (auto* parameter = processor.getParameterState().getParameter ("launch_pos"))
            parameter->endChangeGesture();

    // Only a wall drag tells the host of the widths it left: a plain click must not mark the
    // project as changed or write automation.
    if (wallsMoved)
    {
        setParameterFromDrag ("bottom_width", processor.getBottomWidth());
        setParameterFromDrag ("top_width", processor.getTopWidth());
    }

    dragTopLeft = dragTopRight = dragBottomLeft = dragBottomRight = false;
    draggingLaunch = false;
    wallsMoved = false;
}

bool LumovanceAudioProcessorEditor::isDraggingAWall() const noexcept
{
    return dragTopLeft || dragTopRight || dragBottomLeft || dragBottomRight;
}

void LumovanceAudioProcessorEditor::setParameterFromDrag (const juce::String& id, float value)
{
    if (auto* parameter = processor.getParameterState().getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}

//==============================================================================
// Accent colour.

void LumovanceAudioProcessorEditor::showColourPalette()
{
    auto palette = std::make_unique<PalettePopupComponent> (
        paletteColourNames(), whileOpen ([] (LumovanceAudioProcessorEditor& editor, const juce::String& name,
                                             juce::Colour colour) { editor.setUiColourFromPalette (name, colour); }));

    // A child of the editor, so it goes with it.
    juce::CallOutBox::launchAsynchronously (std::move (palette), coloursButton.getBounds(), this);
}

void LumovanceAudioProcessorEditor::setUiColourFromPalette (const juce::String&, juce::Colour colour)
{
    uiColour = colour;
    SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::selectedUiColourKey,
                                   StoredColour::toText (uiColour.getARGB()));
    applyUiColour();
    repaint();
}

void LumovanceAudioProcessorEditor::applyUiColour()
{
    recolourIcon (coloursButton, paletteIcon);
    recolourIcon (helpButton, helpIcon);
    recolourIcon (updateButton, updateIcon);
    recolourIcon (saveButton, saveIcon);
    recolourIcon (setupButton, setupIcon);
    versionLabel.setColour (juce::Label::textColourId, uiColour);
    keyboard.setUiColour (uiColour);

    // The knob style takes the thumb colour from the accent as it draws; giving it now as well keeps
    // the first frame after a change from showing the old colour.
    for (auto* knob : { &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob })
        knob->setColour (juce::Slider::thumbColourId, uiColour);

    repaint();
}

void LumovanceAudioProcessorEditor::recolourIcon (juce::DrawableButton& button, const juce::String& svgText)
{
    const auto xml = juce::parseXML (svgText);

    if (xml == nullptr)
        return;

    auto drawable = juce::Drawable::createFromSVG (*xml);

    if (drawable == nullptr)
        return;

    drawable->replaceColour (juce::Colours::white, uiColour);
    button.setImages (drawable.get());
    button.repaint();
}

//==============================================================================
// Presets.

std::optional<juce::File> LumovanceAudioProcessorEditor::presetFileOrWarn (const PresetFileChoice& choice,
                                                                           const juce::String& dialogTitle)
{
    if (! choice.file.has_value())
        dialogs.showWarning (dialogTitle, choice.reason, this);

    return choice.file;
}

void LumovanceAudioProcessorEditor::showSavePresetDialog()
{
    auto window =
        std::make_unique<juce::AlertWindow> ("Save Preset", "Enter a preset name:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("presetNameField", currentPresetNameOrDefault (processor), "Name:");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    dialogs.show (std::move (window),
                  whileOpen ([] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.confirmOverwritePreset (result, shown); }));
}

void LumovanceAudioProcessorEditor::confirmOverwritePreset (int result, juce::AlertWindow& window)
{
    auto* field = window.getTextEditor ("presetNameField");

    if (result != 1 || field == nullptr)
        return;

    auto name = field->getText().trim();

    if (name.endsWithIgnoreCase (".xml"))
        name = name.dropLastCharacters (4);

    if (name.isEmpty())
        return;

    const auto file = presetFileOrWarn (LumovanceAudioProcessor::choosePresetFile (name), "Save Preset");

    if (! file.has_value())
        return;

    if (! file->exists())
    {
        writePresetNamed (name);
        return;
    }

    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Overwrite Preset",
                            "A preset named " + quoted (name) + " already exists.\n\nOverwrite it?",
                            { "Overwrite", "Cancel" }, this,
                            whileOpen (
                                [name] (LumovanceAudioProcessorEditor& editor, int answer)
                                {
                                    if (answer == 1)
                                        editor.writePresetNamed (name);
                                }));
}

void LumovanceAudioProcessorEditor::writePresetNamed (const juce::String& name)
{
    // A keyboard with nothing selected has no index to store; the preset keeps the last one.
    if (const auto root = keyboard.selectedRootIndex(); root >= 0)
        processor.setRootIndex (root);

    if (const auto scale = keyboard.selectedScaleIndex(); scale >= 0)
        processor.setScaleIndex (scale);

    if (! processor.savePreset (name, uiColour.getARGB()))
    {
        dialogs.showWarning ("Save Preset", "Could not save preset " + quoted (name) + ".", this);
        return;
    }

    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (name);
    presetNameButton.setButtonText (name);
}

void LumovanceAudioProcessorEditor::applyPresetFile (const juce::File& file)
{
    if (! processor.loadPresetFile (file))
        return;

    const auto name = processor.getCurrentPresetName();
    presetBrowser.setSelectedPreset (name);
    presetNameButton.setButtonText (name);

    syncTogglesFromParameters();
    settingsPanel.syncFromParameters();

    keyboard.setState (processor.getRootIndex(), processor.getScaleIndex(), processor.getNoteMask(),
                       processor.isCustomScale());

    // The preset's colour for this editor only: the palette choice stays the user's.
    uiColour = juce::Colour (processor.getPresetUiColour());
    settingsPanel.setUiColour (uiColour);
    applyUiColour();

    const auto patternName = processor.getCurrentPatternName();
    patternBrowser.setSelectedPattern (patternName);
    patternBrowser.updateButtonStates();
    patternsButton.setButtonText (patternName);

    const auto steps = processor.getCurrentPatternSteps();
    patternBrowser.loadPatternIntoBuilder (patternName, steps);
    keyboard.setPatternSteps (steps);

    repaint();
}

void LumovanceAudioProcessorEditor::showRenamePresetDialog (const juce::File& file)
{
    auto window =
        std::make_unique<juce::AlertWindow> ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", PresetFile::getPresetName (file), "Name:");
    window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    dialogs.show (std::move (window),
                  whileOpen ([file] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.renamePresetConfirmed (result, shown, file); }));
}

void LumovanceAudioProcessorEditor::renamePresetConfirmed (int result, juce::AlertWindow& window,
                                                           const juce::File& oldFile)
{
    auto* field = window.getTextEditor ("name");

    if (result != 1 || field == nullptr)
        return;

    const auto oldName = PresetFile::getPresetName (oldFile);
    const auto newName = field->getText().trim();

    if (newName.isEmpty() || newName == oldName)
        return;

    // The name the user typed is the tile's name afterwards, ".xml" ending and all: "Foo" renamed
    // to "Foo.xml" is the file "Foo.xml.xml", not "Foo"'s own file.
    const auto newFile = presetFileOrWarn (LumovanceAudioProcessor::choosePresetFileNamed (newName), "Rename Preset");

    if (! newFile.has_value())
        return;

    if (newFile->exists())
    {
        dialogs.showWarning ("Preset Exists", "A preset with that name already exists.");
        return;
    }

    if (! processor.renamePresetFile (oldFile, newName))
    {
        dialogs.showWarning ("Rename Preset",
                             "Could not rename preset " + quoted (oldName) + " to " + quoted (newName) + ".", this);
        return;
    }

    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (newName);
    presetNameButton.setButtonText (newName);
}

void LumovanceAudioProcessorEditor::showDeletePresetDialog (const juce::File& file)
{
    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Delete Preset",
                            "Delete preset " + quoted (PresetFile::getPresetName (file)) + "?", { "Delete", "Cancel" },
                            this,
                            whileOpen ([file] (LumovanceAudioProcessorEditor& editor, int result)
                                       { editor.deletePresetConfirmed (result, file); }));
}

void LumovanceAudioProcessorEditor::deletePresetConfirmed (int result, const juce::File& file)
{
    if (result != 1)
        return;

    if (! processor.deletePresetFile (file))
    {
        dialogs.showWarning ("Delete Preset",
                             "Could not delete preset " + quoted (PresetFile::getPresetName (file)) + ".", this);
        return;
    }

    presetBrowser.refreshPresetList();
}

//==============================================================================
// Patterns.

void LumovanceAudioProcessorEditor::openPatternBrowser()
{
    pendingPattern.name = processor.getCurrentPatternName();
    pendingPattern.steps = processor.getCurrentPatternSteps();
    pendingPattern.hasPending = true;
    pendingPattern.changed = false;

    refreshPatternList();
    patternBrowser.setSelectedPattern (pendingPattern.name);
    patternBrowser.loadPatternIntoBuilder (pendingPattern.name, pendingPattern.steps);
    keyboard.setPatternSteps (pendingPattern.steps);

    patternBrowser.setVisible (true);
    patternBrowser.toFront (true);
}

void LumovanceAudioProcessorEditor::refreshPatternDisplay()
{
    const auto name = processor.getCurrentPatternName();
    const auto steps = processor.getCurrentPatternSteps();

    patternsButton.setButtonText (patternsButtonText (name));
    patternBrowser.setSelectedPattern (name);
    patternBrowser.loadPatternIntoBuilder (name, steps);
    keyboard.setPatternSteps (steps);
}

void LumovanceAudioProcessorEditor::refreshPatternList()
{
    std::vector<PatternListEntry> entries;
    processor.getPatternLibrary().forEachEntry (
        [&entries] (const PatternEntry& entry) {
            entries.push_back ({ entry.name, entry.steps });
        });
    patternBrowser.setPatterns (std::move (entries));
}

void LumovanceAudioProcessorEditor::onPatternSelected (const juce::String& name)
{
    const auto entry = processor.getPatternLibrary().getPattern (name);

    if (! entry.has_value())
        return;

    patternBrowser.loadPatternIntoBuilder (entry->name, entry->steps);
    processor.applyPattern (entry->name, entry->steps);
    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::onLoadPattern (const juce::String& name)
{
    const auto entry = processor.getPatternLibrary().getPattern (name);

    if (! entry.has_value())
        return;

    pendingPattern.changed = true;
    processor.applyPattern (entry->name, entry->steps);
    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::onPatternEdited (const juce::String& name, const std::vector<int>& steps)
{
    if (steps.empty())
        return;

    pendingPattern.changed = true;
    processor.applyPattern (name, steps);

    // The builder already shows the edit and keeps its undo history: it is not loaded again.
    patternsButton.setButtonText (patternsButtonText (name));
    patternBrowser.setSelectedPattern (name);
    keyboard.setPatternSteps (steps);
}

void LumovanceAudioProcessorEditor::onPatternBrowserClosed()
{
    patternBrowser.builder.setMidiEntryOff();
    processor.setPatternEntryActive (false);

    if (pendingPattern.hasPending && ! pendingPattern.changed)
    {
        processor.applyPattern (pendingPattern.name, pendingPattern.steps);
        refreshPatternDisplay();
    }

    pendingPattern = {};
    patternBrowser.setVisible (false);
}

void LumovanceAudioProcessorEditor::showRenamePatternDialog (const juce::String& name)
{
    if (name.isEmpty())
        return;

    auto window = std::make_unique<juce::AlertWindow> ("Rename Pattern", "Enter a new name for " + quoted (name) + ":",
                                                       juce::MessageBoxIconType::QuestionIcon);
    window->addTextEditor ("newName", name, "New name:");
    window->addButton ("Rename", 1);
    window->addButton ("Cancel", 0);

    dialogs.show (std::move (window),
                  whileOpen ([name] (LumovanceAudioProcessorEditor& editor, int result, juce::AlertWindow& shown)
                             { editor.renamePatternConfirmed (result, name, shown); }));
}

void LumovanceAudioProcessorEditor::renamePatternConfirmed (int result, const juce::String& oldName,
                                                            juce::AlertWindow& window)
{
    if (result != 1)
        return;

    auto* field = window.getTextEditor ("newName");
    const auto newName = field != nullptr ? field->getText().trim() : juce::String();

    if (newName.isEmpty() || newName == oldName)
        return;

    if (! processor.getPatternLibrary().renamePattern (oldName, newName))
    {
        // The library took up what the file holds, whatever the outcome.
        refreshPatternList();
        dialogs.showWarning ("Rename Pattern", "Could not rename " + quoted (oldName) + " to " + quoted (newName) +
                                                   ".\n\nA pattern with that name may already exist.");
        return;
    }

    refreshPatternList();

    if (processor.getCurrentPatternName() == oldName)
    {
        processor.applyPattern (newName, processor.getCurrentPatternSteps());
        refreshPatternDisplay();
    }
    else
    {
        patternBrowser.setSelectedPattern (processor.getCurrentPatternName());
    }
}

void LumovanceAudioProcessorEditor::showDeletePatternDialog (const juce::String& name)
{
    dialogs.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Delete Pattern",
                            "Delete pattern " + quoted (name) + "?\n\nThis cannot be undone.", { "Delete", "Cancel" },
                            this,
                            whileOpen ([name] (LumovanceAudioProcessorEditor& editor, int result)
                                       { editor.deletePatternConfirmed (result, name); }));
}

void LumovanceAudioProcessorEditor::deletePatternConfirmed (int result, const juce::String& name)
{
    if (result == 0)
        return;

    if (! processor.getPatternLibrary().deletePattern (name))
    {
        refreshPatternList();
        dialogs.showWarning ("Delete Pattern", "Could not delete pattern " + quoted (name) + ".");
        return;
    }

    refreshPatternList();

    if (processor.getCurrentPatternName() != name)
        return;

    if (const auto fallback = processor.getPatternLibrary().getPattern ("Major Triad Oct"))
        processor.applyPattern (fallback->name, fallback->steps);
    else
        processor.applyPattern ("Custom", { 0, 4, 7, 12 });

    refreshPatternDisplay();
}

void LumovanceAudioProcessorEditor::showSavePatternDialog (const juce::String& name, const std::vector<int>& steps)
{
    // The dialog's window can outlive this editor: both functions find the editor gone then, and the
    // dialog asks nothing of the plug-in.
    auto dialog = std::make_unique<SavePatternDialogComponent> (
        [safe = juce::Component::SafePointer<LumovanceAudioProcessorEditor> (this)] (const juce::String& candidate)
        { return safe != nullptr && safe->processor.getPatternLibrary().findPattern (candidate) >= 0; },
        name, steps,
        whileOpen ([] (LumovanceAudioProcessorEditor& editor, const juce::String& savedName,
                       const std::vector<int>& savedSteps, bool overwrite)
                   { editor.patternSaved (savedName, savedSteps, overwrite); }));

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Save Pattern";
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    options.content.setOwned (dialog.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    dialogs.track (options.launchAsync());
}

void LumovanceAudioProcessorEditor::patternSaved (const juce::String& name, const std::vector<int>& steps,
                                                  bool overwrite)
{
    if (! processor.getPatternLibrary().addOrReplacePattern (name, steps, overwrite))
    {
        refreshPatternList();
        dialogs.showWarning ("Save Pattern", "Could not save pattern " + quoted (name) + ".");
        return;
    }

    refreshPatternList();
    patternBrowser.loadPatternIntoBuilder (name, steps);
    patternBrowser.setSelectedPattern (name);
    keyboard.setPatternSteps (steps);
}

//==============================================================================
// Update check and web links.

void LumovanceAudioProcessorEditor::handleUpdateResult (const UpdateOffer& offer)
{
    // The checker has already decided that the version is newer and the link usable.
    if (offer.downloadUrl.isEmpty())
        return;

    latestVersion = offer.latestVersion;
    downloadUrl = offer.downloadUrl;
    updateButton.setVisible (true);
    updateAvailable = true;
    resized();

    showUpdateBubble (updateBubbleText (offer.message, offer.latestVersion));
}

void LumovanceAudioProcessorEditor::showUpdateBubble (const juce::String& text)
{
    juce::AttributedString message;
    message.setText (text);
    message.setFont (juce::Font (13.0f));
    message.setColour (juce::Colours::white);
    message.setWordWrap (juce::AttributedString::byWord);
    message.setJustification (juce::Justification::centredLeft);

    updateBubble.toFront (false);
    updateBubble.setAllowedPlacement (juce::BubbleComponent::below);
    updateBubble.showAt (&updateButton, message, 8000, true, false);
}

void LumovanceAudioProcessorEditor::openDownloadPage()
{
    if (downloadUrl.isNotEmpty() && environment.openWebPage != nullptr)
        environment.openWebPage (juce::URL (downloadUrl));
}

void LumovanceAudioProcessorEditor::showWebsitePrompt()
{
    dialogs.showMessageBox (juce::MessageBoxIconType::QuestionIcon, "Rebounda Website",
                            "Visit the Rebounda website now?", { "Yes", "Cancel" }, this,
                            whileOpen (
                                [] (LumovanceAudioProcessorEditor& editor, int result)
                                {
                                    if (result == 1 && editor.environment.openWebPage != nullptr)
                                        editor.environment.openWebPage (productWebPageUrl());
                                }));
}

//==============================================================================
juce::AudioProcessorEditor* LumovanceAudioProcessor::createEditor()
{
    return new LumovanceAudioProcessorEditor (*this);
}
