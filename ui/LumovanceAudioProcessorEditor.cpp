#include "ui/LumovanceAudioProcessorEditor.h"

#include "engine/SettingsFile.h"
#include "ui/AudioDeviceManagerAccess.h"
#include "ui/HeaderIcons.h"
#include "ui/StoredUiColour.h"

// The standalone window is header-only; the editor asks it for the app's device manager.
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cmath>

namespace
{
/** The app's devices when this editor lives in the standalone app's window, else nothing. */
std::unique_ptr<DeviceAccess> findStandaloneDevices (const juce::AudioProcessor& processor)
{
    // Only the standalone wrapper has an app-wide device manager; every plug-in format gets an
    // empty result and so takes the plug-in branch.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return {};

    // The holder can be absent; returning nothing then also sends the editor down the plug-in
    // branch, because the constructor needs both a device access and the standalone wrapper type.
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        return std::make_unique<AudioDeviceManagerAccess> (holder->deviceManager);

    return {};
}

// ComboBoxAttachment selects by item index, so the entry at position n is what parameter value n
// shows; addItemList below gives these entries IDs starting at 1.
const juce::StringArray arpModeNames { "none", "UP", "DOWN", "UP-DN", "DN-UP", "UP UP", "DN DN", "UP2 DN1", "RND" };
} // namespace

//==============================================================================
LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit)
    : LumovanceAudioProcessorEditor (processorToEdit, findStandaloneDevices (processorToEdit))
{
}

// Takes the device access as an argument so the caller chooses it; ownership passes to the editor
// only on the standalone branch, and otherwise the pointer is dropped when this constructor
// returns.
LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& p,
                                                              std::unique_ptr<DeviceAccess> devices)
    : juce::AudioProcessorEditor (p)
    , settingsPanel (p.getParameterState(), p.getSplitLeft(), p.getSplitRight())
    , processor (p)
{
    settingsPanel.onSplitChanged = [this] (bool left, bool right) { onSplitChanged (left, right); };

    setupIcon = HeaderIcons::setup();
    setUpIconButton (setupButton);
    setupButton.toFront (false);

    addAndMakeVisible (keyboard);
    // Keyboard edits go straight to the processor; setState below seeds the keyboard from the
    // processor's current root, scale, mask and custom flag so both agree before any edit.
    keyboard.onNoteMaskChanged = [this] (int mask) { processor.setNoteMask (mask); };
    keyboard.onRootScaleChanged = [this] (int root, int scale)
    {
        processor.setRootIndex (root);
        processor.setScaleIndex (scale);
    };
    keyboard.setState (processor.getRootIndex(), processor.getScaleIndex(), processor.getNoteMask(),
                       processor.isCustomScale());

    addAndMakeVisible (settingsPanel);
    // The settings panel starts hidden and is shown only through the setup button's toggle.
    settingsPanel.setVisible (false);
    settingsPanel.setUiColour (uiColour);
    settingsPanel.onClose = [this] { settingsPanel.setVisible (false); };
    settingsPanel.onCollisionToggled = [this] (bool on) { onSettingsCollisionToggled (on); };

    addAndMakeVisible (presetNameButton);
    addChildComponent (presetBrowser);
    presetBrowser.setPresetFolder (LumovanceAudioProcessor::getPresetFolder());
    // An empty current preset name falls back to "Default"; togglePresetBrowser repeats this
    // choice each time the browser opens.
    presetBrowser.setSelectedPreset (processor.getCurrentPresetName().isNotEmpty() ? processor.getCurrentPresetName()
                                                                                   : juce::String ("Default"));
    presetNameButton.setLookAndFeel (&buttonStyle);
    presetNameButton.onClick = [this] { togglePresetBrowser(); };

    presetBrowser.onLoad = [this] (const juce::String& name) { applyPresetByName (name); };
    presetBrowser.onClose = [this] { presetBrowser.setVisible (false); };
    presetBrowser.onDelete = [this] (const juce::String& name) { showDeletePresetDialog (name); };
    presetBrowser.onRename = [this] (const juce::String& name) { showRenamePresetDialog (name); };

    addChildComponent (patternBrowser);
    // A provisional selection; refreshPatternDisplay on the next line replaces it with the
    // processor's current pattern name.
    patternBrowser.setSelectedPattern ("Major Triad");
    refreshPatternDisplay();

    // Notes played during pattern entry reach the browser only while it is visible; the destructor
    // clears this callback again.
    processor.setOnPatternEntryNote ([this] (int note) { onPatternEntryNote (note); });

    // Devices handed in by a plug-in build are ignored, so the standalone panel never appears
    // outside the standalone wrapper.
    if (devices != nullptr && processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        setUpStandaloneBranch (std::move (devices));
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
    // Kept hidden here; resized sets its visibility from updateAvailable on every layout pass.
    updateButton.setVisible (false);
    updateButton.onClick = [this] { openDownloadPage(); };

    addChildComponent (updateBubble);

    saveIcon = HeaderIcons::save();
    setUpIconButton (saveButton);
    saveButton.onClick = [this] { showSavePresetDialog(); };

    // Each knob gets a provisional value and its handler before its attachment, so that making the
    // attachment pushes the parameter's value through the handler.
    setUpKnob (gravityKnob);
    // The slider snaps from its minimum, so 9.8 stays exact: 0.3 + round((9.8 - 0.3) / 0.25) *
    // 0.25 = 0.3 + 38 * 0.25 = 9.8.
    gravityKnob.setRange (0.3, 192.0, 0.25);
    // The asynchronous notification is delivered after the handler on the next line is set, so
    // that handler still sees this value.
    gravityKnob.setValue (9.8, juce::sendNotificationAsync);
    gravityKnob.onValueChange = [this] { onGravityChanged(); };

    setUpKnob (bounceKnob);
    // 0.5 lies on the grid: 0.1 + 8 * 0.05 = 0.5.
    bounceKnob.setRange (0.1, 1.0, 0.05);
    bounceKnob.setValue (0.5, juce::sendNotificationAsync);
    bounceKnob.onValueChange = [this] { onBounceChanged(); };

    // Decay, velocity and time get no provisional range; their attachments set the range from the
    // parameters.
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

    // Zero borders let each label's text use the full 70-pixel column that resized gives it.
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
    // This caption holds until the collide button is clicked; syncTogglesFromParameters sets its
    // toggle state but not its text.
    collideButton.setButtonText ("OFF");
    collideButton.onClick = [this] { onCollideClicked(); };

    addAndMakeVisible (monoButton);
    monoButton.setClickingTogglesState (true);
    {
        // A missing "mono" parameter reads as off, leaving the button in POLY.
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

    // Applied after the attachment; the destructor clears it again before the style object goes
    // away.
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

    // An empty stored value keeps the default accent; anything else goes through
    // parseStoredUiColour.
    const auto storedColour =
        SettingsFile::readValue (processor.getSettingsFile(), SettingsFile::selectedUiColourKey, {});

    if (storedColour.isNotEmpty())
        uiColour = parseStoredUiColour (storedColour);

    // Called whether or not a colour was stored: the icon buttons receive their images only
    // through recolourIcon, so without this call they would show nothing.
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
    // The walls button is bound to the "panic" parameter, and onWallsClicked turns its toggle into
    // the walls-hidden state.
    panicAttachment = std::make_unique<ButtonAttachment> (state, "panic", wallsButton);

    // Runs after the button attachments exist, so the mono caption matches the restored parameter
    // rather than its initial value.
    syncTogglesFromParameters();

    // The world view fills every pixel, so nothing behind the editor needs drawing.
    setOpaque (true);
    setSize (800, 600);
    // A 16 ms period gives roughly 62 repaints per second of the world view.
    startTimer (16);
}

LumovanceAudioProcessorEditor::~LumovanceAudioProcessorEditor()
{
    // Stopped first so no tick can repaint or touch the processor while the members are being torn
    // down.
    stopTimer();

    // Each of these had a look-and-feel member set on it; JUCE requires it cleared before that
    // look-and-feel object is destroyed.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &presetNameButton, &patternsButton, &dynamicButton, &holdButton, &monoButton, &collideButton, &wallsButton,
             &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob, &arpCombo })
        child->setLookAndFeel (nullptr);

    // Also ends pattern entry, so a closed editor never leaves the plug-in launching nothing.
    processor.setOnPatternEntryNote ({});

    // The attachments are released before the sliders and buttons they listen to are destroyed.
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
    // Both background colours are fully transparent, so only the icon drawable shows in either
    // toggle state.
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    // The button takes clicks itself, but its drawable child never does.
    button.setInterceptsMouseClicks (true, false);
    addAndMakeVisible (button);
}

void LumovanceAudioProcessorEditor::setUpKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 55, 16);
    addAndMakeVisible (knob);
}

void LumovanceAudioProcessorEditor::setUpStandaloneBranch (std::unique_ptr<DeviceAccess> devices)
{
    // The editor owns the device access, and the setup panel is built from the stored object so
    // the reference it takes stays valid while standaloneDevices holds it.
    standaloneDevices = std::move (devices);
    setupPanel = std::make_unique<StandaloneSetupComponent> (*standaloneDevices);
    settingsPanel.setHostedSetupPanel (setupPanel.get());

    // Each MIDI port choice is written to the settings file straight away, so the next launch can
    // select it again.
    setupPanel->onMidiInputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiInputKey, identifier); };
    setupPanel->onMidiOutputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiOutputKey, identifier); };
    setupPanel->onPanic = [this] { processor.requestAllNotesOff(); };

    auto& settings = processor.getSettingsFile();
    const auto input = SettingsFile::readValue (settings, SettingsFile::standaloneMidiInputKey, {});
    const auto output = SettingsFile::readValue (settings, SettingsFile::standaloneMidiOutputKey, {});
    // With no stored mask, "65535" sets all sixteen bits; the cast keeps only the low sixteen
    // bits, and a value that is not a number reads as 0, allowing no channel.
    const auto mask =
        (juce::uint16) SettingsFile::readValue (settings, SettingsFile::allowedMidiChannelMaskKey, "65535")
            .getIntValue();

    setupPanel->selectMidiInput (input);
    setupPanel->selectMidiOutput (output);
    setupPanel->refreshMidiDevices (true);
    setupPanel->getChannelSelector().setChannelMask (mask);
    // The processor gets the same restored mask as the selector, so filtering matches the display
    // from the start.
    processor.setAllowedChannelMask (mask);

    // Installed only after the restored mask is applied; from here on every user change updates
    // the processor and is saved to the settings file.
    setupPanel->onChannelMaskChanged = [this] (juce::uint16 newMask)
    {
        processor.setAllowedChannelMask (newMask);
        SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::allowedMidiChannelMaskKey,
                                       (int) newMask);
    };
}

void LumovanceAudioProcessorEditor::setUpPluginBranch()
{
    // In a plug-in the mask lives only in the processor, so the selector starts from it and writes
    // nothing to the settings file.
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

    // The header is 30 pixels high, or the whole editor if it is shorter; cells are cut from its
    // left and right ends in turn.
    auto header = getLocalBounds().removeFromTop (juce::jmin (height, 30));
    // Centres a 26 by 26 icon inside each 32-pixel cell.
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
    // The standalone panel also hosts the device setup, so it is given 430 pixels of height
    // instead of 300.
    settingsPanel.setBounds (20, 42, 380, standaloneLayout ? 430 : 300);
    presetBrowser.setBounds (40, 70, width - 80, 450);
    patternBrowser.setBounds (40, 50, width - 80, 500);

    // Two rows of knobs with their labels, in columns that spread out as the editor widens.
    const auto bandTop = juce::jmin (height, 30);
    // The knob band is at most 140 pixels, so at a height of 600 each row is 70 high: a 16-pixel
    // label over a 54-pixel knob.
    const auto band = juce::jmin (height - 30, 140);
    const auto rowHeight = band / 2;
    const auto labelHeight = juce::jmin (rowHeight, 16);
    // Only width beyond 465 spreads the columns; at 800, q = 335 * 0.25 = 83.75, step = 83 and
    // margin = 41, giving top columns at 41, 194 and 347 and bottom columns halfway between them
    // at 117 and 270.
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

    // The hold and dynamic toggles sit in the bottom row under the sustain and impulse knobs,
    // between the two bottom-row knobs.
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
    // Three sections with two 8-pixel gaps: at a column width of 255 each is (255 - 16) / 3 = 79
    // pixels wide, starting at 501, 588 and 675.
    const auto sectionWidth = (columnWidth - 16) / 3;
    // Both heights shrink toward zero rather than running past the bottom of a short editor.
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
    // Checked on every tick, so the start is marked on the first tick where the processor still
    // reports the editor as not started.
    if (! processor.hasEditorStarted())
        onFirstTimerTick();

    repaint();
}

void LumovanceAudioProcessorEditor::onFirstTimerTick()
{
    processor.markEditorStarted();
}

void LumovanceAudioProcessorEditor::syncTogglesFromParameters()
{
    auto& state = processor.getParameterState();

    // Returns whether the parameter exists, so the caller can tell a missing parameter from an off
    // one.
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

    // The mono caption follows the toggle only when the parameter exists; otherwise button and
    // text stay as they were.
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
    // The list is rebuilt on every opening, so preset files added or removed on disk since the
    // last opening appear.
    presetBrowser.refreshPresetList();
    presetBrowser.setSelectedPreset (processor.getCurrentPresetName().isNotEmpty() ? processor.getCurrentPresetName()
                                                                                   : juce::String ("Default"));
    presetBrowser.toFront (true);
}

void LumovanceAudioProcessorEditor::toggleSettingsPanel()
{
    // The current accent is pushed on every click, even when the click closes the panel.
    settingsPanel.setUiColour (uiColour);

    if (settingsPanel.isVisible())
    {
        settingsPanel.setVisible (false);
        return;
    }

    settingsPanel.setVisible (true);
    settingsPanel.toFront (true);

    // Only the standalone branch has a setup panel; its MIDI port list is refreshed each time the
    // panel opens.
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
    // The velocity knob is repainted so its next frame is drawn after the new dynamic state is
    // set.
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

    // The parameter is compared in normalised units and written only when it differs, so a click
    // that matches the stored value sends nothing to the host.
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
        // For a two-state parameter the normalised value is 0 or 1, so on and off compare directly
        // with getValue.
        const auto wanted = on ? 1.0f : 0.0f;

        if (parameter->getValue() != wanted)
        {
            // A single change wrapped in its own gesture, so a host records it as one edit.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (wanted);
            parameter->endChangeGesture();
        }
    }
}

void LumovanceAudioProcessorEditor::onPatternEntryNote (int note)
{
    // Notes that arrive while the browser is hidden are dropped.
    if (patternBrowser.isVisible())
        patternBrowser.appendMidiEntryNote (note);
}

//==============================================================================
// The world view.

juce::Point<float> LumovanceAudioProcessorEditor::worldToScreen (float wx, float wy) const noexcept
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // X maps linearly over the full width; Y is flipped, so maxY lands at worldViewTop and minY at
    // the bottom edge, and the two axes scale independently, so the world is stretched to fill the
    // editor.
    return { (wx - PhysicsWorld::minX) / (PhysicsWorld::maxX - PhysicsWorld::minX) * width,
             (1.0f - (wy - PhysicsWorld::minY) / (PhysicsWorld::maxY - PhysicsWorld::minY)) *
                     (height - (float) worldViewTop) +
                 (float) worldViewTop };
}

float LumovanceAudioProcessorEditor::screenXToWorld (float px) const noexcept
{
    // The inverse of the x mapping, with no clamping, so a drag past an edge gives a world x
    // outside minX to maxX.
    return px / (float) getWidth() * (PhysicsWorld::maxX - PhysicsWorld::minX) + PhysicsWorld::minX;
}

float LumovanceAudioProcessorEditor::screenYToWorld (float py) const noexcept
{
    const auto height = (float) getHeight();

    // An editor no taller than worldViewTop has no world area; returning minY avoids dividing by
    // zero or a negative height.
    if (height <= (float) worldViewTop)
        return PhysicsWorld::minY;

    // Points above the world area clamp to maxY and points below it to minY.
    const auto t = juce::jlimit (0.0f, 1.0f, (py - (float) worldViewTop) / (height - (float) worldViewTop));
    return PhysicsWorld::minY + (PhysicsWorld::maxY - PhysicsWorld::minY) * (1.0f - t);
}

juce::Colour LumovanceAudioProcessorEditor::pitchClassColour (int note) noexcept
{
    static constexpr juce::uint32 colours[] = {
        0xffff7777, 0xffffa366, 0xffffce77, 0xffdede77, 0xffb3f56c, 0xff66df66,
        0xff66dfa3, 0xff77dede, 0xff66a3df, 0xff8888ff, 0xffb377de, 0xffff77ce
    };

    // The double modulo keeps negative notes in range: 61 gives 1, while -1 gives -1 + 12 = 11.
    return juce::Colour (colours[((note % 12) + 12) % 12]);
}

juce::Point<float> LumovanceAudioProcessorEditor::launchMarkerCentre() const noexcept
{
    // Launch position is a fraction between the wall tops (0) and the wall bottoms (1); the
    // marker's x comes from the processor.
    const auto launchPosition = processor.getLaunchPosition();
    return worldToScreen (processor.getLaunchMarkerX(),
                          PhysicsWorld::wallTopY +
                              launchPosition * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
}

void LumovanceAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Filling every pixel keeps the setOpaque promise made in the constructor.
    g.fillAll (juce::Colours::black);

    {
        // The audio thread only tries this lock, so holding it for the copy never makes it wait.
        const juce::SpinLock::ScopedLockType lock (processor.getBallSnapshotLock());
        // The member vector keeps its capacity across frames, so refilling it rarely allocates
        // while the lock is held.
        paintedBalls.clear();

        // Snapshots flagged with lastBounce are not drawn; the rest are copied so that drawing
        // happens after the lock is released.
        for (const auto& snapshot : processor.getBallSnapshotsUnlocked())
            if (! snapshot.state.lastBounce)
                paintedBalls.push_back (
                    { snapshot.x, snapshot.y, snapshot.radius, snapshot.state.velocity, snapshot.state.lastNote });
    }

    const auto width = (float) getWidth();

    for (const auto& ball : paintedBalls)
    {
        const auto centre = worldToScreen (ball.x, ball.y);
        // The radius is scaled by the horizontal factor only, so balls stay round even though the
        // world is stretched.
        const auto r = ball.radius / (PhysicsWorld::maxX - PhysicsWorld::minX) * width;
        // Alpha is the square root of velocity over 127, with a floor: velocity 32 gives
        // sqrt(0.252) = 0.50, about 128 of 255, while velocity 0 still gives 0.18, about 46.
        const auto alpha = juce::jlimit (0.18f, 1.0f, std::sqrt (juce::jlimit (0.0f, 1.0f, ball.velocity / 127.0f)));

        g.setColour (pitchClassColour (ball.lastNote).withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    }

    const auto marker = launchMarkerCentre();
    juce::Path triangle;
    // A right-pointing triangle 14 pixels wide and 18 tall, centred vertically on the marker.
    triangle.addTriangle (marker.x - 7.0f, marker.y - 9.0f, marker.x + 7.0f, marker.y, marker.x - 7.0f,
                          marker.y + 9.0f);
    g.setColour (juce::Colour (0xfff8f8ff).withAlpha ((juce::uint8) 0x66));
    g.fillPath (triangle);

    // Hidden walls also hide their end handles, though mouseDown still tests for them.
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

    // Handles mark the four ends that mouseDown tests against handleRadius.
    for (const auto& end : { topLeft, topRight, bottomLeft, bottomRight })
        g.fillEllipse (end.x - handleRadius, end.y - handleRadius, 2.0f * handleRadius, 2.0f * handleRadius);
}

void LumovanceAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.position;

    // The launch marker is tested first and with a larger radius, so it wins over any wall end
    // close to it.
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

    // Each flag is set independently, so a press near two ends drags both, and a press away from
    // every end clears all four.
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
        // The drag is turned into a fraction from the wall tops and clamped to 0.02 to 0.98, so
        // the marker never reaches the very top or bottom of the walls.
        const auto f = juce::jlimit (
            0.02f, 0.98f, (worldY - PhysicsWorld::wallTopY) / (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
        processor.setLaunchPosition (f);
        repaint();
        return;
    }

    if (! isDraggingAWall())
        return;

    const auto x = screenXToWorld (e.position.x);
    // Widths are twice the distance from the centre line, mirrored for the left ends: with the
    // centre at 0, dragging a left end to x = -3 gives a width of 6.
    const auto centre = PhysicsWorld::wallCentreX;

    if (dragTopRight)
        processor.setTopWidth (2.0f * (x - centre));

    if (dragTopLeft)
        processor.setTopWidth (2.0f * (centre - x));

    if (dragBottomRight)
        processor.moveBottomWidth (2.0f * (x - centre));

    if (dragBottomLeft)
        processor.moveBottomWidth (2.0f * (centre - x));

    // Set only once a wall end has actually moved, so mouseUp can tell a drag from a plain click.
    wallsMoved = true;
    repaint();
}

void LumovanceAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    // Closes the gesture that mouseDown opened for the launch marker.
    if (draggingLaunch)
        if (auto* parameter = processor.getParameterState().getParameter ("launch_pos"))
            parameter->endChangeGesture();

    // Only a wall drag tells the host of the widths it left: a plain click must not mark the
    // project as changed or write automation.
    if (wallsMoved)
    {
        // The processor's current widths are sent, each snapped to its parameter's range, bottom
        // before top.
        setParameterFromDrag ("bottom_width", processor.getBottomWidth());
        setParameterFromDrag ("top_width", processor.getTopWidth());
    }

    // All drag state is cleared on every release, whatever was being dragged.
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
        // The value is snapped to a legal step before normalising, so the host receives a value
        // the parameter can hold, in a gesture of its own.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}

//==============================================================================
// Accent colour.

void LumovanceAudioProcessorEditor::showColourPalette() {}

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
    // The SVG text is parsed again on each recolour; if parsing or building the drawable fails,
    // the button keeps whatever images it had.
    const auto xml = juce::parseXML (svgText);

    if (xml == nullptr)
        return;

    auto drawable = juce::Drawable::createFromSVG (*xml);

    if (drawable == nullptr)
        return;

    // Only pure white in the icon takes the accent; the button keeps its own copy of the drawable,
    // which is freed when this function returns.
    drawable->replaceColour (juce::Colours::white, uiColour);
    button.setImages (drawable.get());
    button.repaint();
}

//==============================================================================
// Presets.

void LumovanceAudioProcessorEditor::showSavePresetDialog() {}

void LumovanceAudioProcessorEditor::applyPresetByName (const juce::String&) {}

void LumovanceAudioProcessorEditor::showRenamePresetDialog (const juce::String&) {}

void LumovanceAudioProcessorEditor::showDeletePresetDialog (const juce::String&) {}

//==============================================================================
// Patterns.

void LumovanceAudioProcessorEditor::openPatternBrowser() {}

void LumovanceAudioProcessorEditor::refreshPatternDisplay()
{
    const auto name = processor.getCurrentPatternName();
    const auto steps = processor.getCurrentPatternSteps();

    // The button falls back to "Major Triad" for an empty name, but the browser receives the name
    // unchanged.
    patternsButton.setButtonText (name.isNotEmpty() ? name : juce::String ("Major Triad"));
    patternBrowser.setSelectedPattern (name);

    // With no steps, the builder and keyboard keep whatever pattern they showed before.
    if (! steps.empty())
    {
        patternBrowser.loadPatternIntoBuilder (name, steps);
        keyboard.setPatternSteps (steps);
    }
}

//==============================================================================
// Web links.

void LumovanceAudioProcessorEditor::showWebsitePrompt() {}

void LumovanceAudioProcessorEditor::openDownloadPage() {}

//==============================================================================
juce::AudioProcessorEditor* LumovanceAudioProcessor::createEditor()
{
    // Each call makes a new editor for this processor; the caller takes ownership of it.
    return new LumovanceAudioProcessorEditor (*this);
}
