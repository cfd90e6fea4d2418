// The editor's shell: construction step by step, the destructor, the layout, the timer and the settings panel.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "engine/SettingsFile.h"
#include "ui/editor/HeaderIcons.h"

//==============================================================================
LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit)
    : LumovanceAudioProcessorEditor (processorToEdit, EditorEnvironment::forProcessor (processorToEdit))
{
}

// settingsPanel is built from p rather than from the processor member: members are built in
// declaration order, and settingsPanel is declared before processor and environment.
LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& p,
                                                              EditorEnvironment environmentToUse)
    : juce::AudioProcessorEditor (p)
    , settingsPanel (p.getParameterState(), p.getSplitLeft(), p.getSplitRight())
    , processor (p)
    , environment (std::move (environmentToUse))
{
    // The order of the steps matters: components are added back to front, and every control has its
    // handler before attachParameters makes the attachments, which push the parameters' values through it.
    setUpSettingsButton();
    setUpKeyboard();
    setUpSettingsPanel();
    setUpPresetBrowser();
    setUpPatternBrowser();
    // Comes after setUpSettingsPanel, because both branches hand their component to the settings
    // panel.
    setUpHostedPanel();
    // The setup button was styled in setUpSettingsButton; its click handler is only set here.
    setUpHeaderButtons();
    setUpKnobs();
    setUpSectionLabels();
    setUpSectionControls();
    setUpToggles();
    attachSequenceCombo();
    setUpLookAndFeels();
    setUpVersionLabel();
    restoreAccentColour();
    attachParameters();

    // Comes after attachParameters, so it reads the parameter values the attachments have just
    // pushed.
    syncTogglesFromParameters();

    // The world view fills every pixel, so nothing behind the editor needs drawing.
    setOpaque (true);
    // Going from the empty starting size to 800 x 600 calls resized, so every component it places
    // must already exist by now.
    setSize (800, 600);
    // 16 ms gives roughly 60 ticks a second; each tick repaints the world view.
    startTimer (16);
}

LumovanceAudioProcessorEditor::~LumovanceAudioProcessorEditor()
{
    // Stopped first, so no tick can repaint or start anything while the members are being torn
    // down.
    stopTimer();

    // A host may close the editor in the middle of a drag: the mouse-up never comes, so the drag ends
    // here, or the host would be left inside an open gesture and never hear of the widths.
    finishDrag();

    // Each of these was given one of the editor's look-and-feels, and JUCE expects a component to
    // let go of a look-and-feel before that look-and-feel is destroyed.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &presetNameButton, &patternsButton, &dynamicButton, &holdButton, &monoButton, &collideButton, &wallsButton,
             &gravityKnob, &bounceKnob, &decayKnob, &velocityKnob, &timeKnob, &arpCombo })
        child->setLookAndFeel (nullptr);

    // Also ends pattern entry, so a closed editor never leaves the plug-in launching nothing.
    processor.setOnPatternEntryNote ({});

    // The attachments are released explicitly, before any member is destroyed, so none is left
    // holding a control that has already gone.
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
    // Both pointers are cleared because setupPanel and channelSelector are declared after
    // settingsPanel, so they are destroyed before it.
    settingsPanel.setHostedSetupPanel (nullptr);
}

//==============================================================================
// Construction steps.

// The settings panel's split toggles, and the button that opens the panel.
void LumovanceAudioProcessorEditor::setUpSettingsButton()
{
    // The handler is in place before attachParameters runs, so the split values pushed at
    // attachment already reach the editor.
    settingsPanel.onSplitChanged = [this] (bool left, bool right) { onSplitChanged (left, right); };

    // The SVG text stays in a member, so the icon can be rebuilt later in another colour.
    setupIcon = HeaderIcons::setup();
    setUpIconButton (setupButton);
    // With false, the button is raised over its siblings without taking keyboard focus.
    setupButton.toFront (false);
}

void LumovanceAudioProcessorEditor::setUpKeyboard()
{
    addAndMakeVisible (keyboard);
    // Every key edit goes straight to the processor as a 12-bit mask.
    keyboard.onNoteMaskChanged = [this] (int mask) { processor.setNoteMask (mask); };
    keyboard.onRootScaleChanged = [this] (int root, int scale)
    {
        processor.setRootIndex (root);
        processor.setScaleIndex (scale);
    };
    // setState goes through setMask, which calls onNoteMaskChanged. The processor therefore gets
    // its own mask back, with bits above 11 dropped and an empty mask turned into C alone.
    keyboard.setState (processor.getRootIndex(), processor.getScaleIndex(), processor.getNoteMask(),
                       processor.isCustomScale());
}

void LumovanceAudioProcessorEditor::setUpSettingsPanel()
{
    addAndMakeVisible (settingsPanel);
    // Added hidden. Only the setup button's toggle and the panel's onClose change its visibility.
    settingsPanel.setVisible (false);
    settingsPanel.setUiColour (uiColour);
    settingsPanel.onClose = [this] { settingsPanel.setVisible (false); };
    settingsPanel.onCollisionToggled = [this] (bool on) { onSettingsCollisionToggled (on); };
}

// What the settings panel hosts: the app's MIDI set-up over its own devices, or the plug-in's channel selector.
void LumovanceAudioProcessorEditor::setUpHostedPanel()
{
    // Both conditions are needed: devices alone, or a standalone wrapper alone, still lead to the
    // plug-in branch.
    if (environment.standaloneDevices != nullptr &&
        processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        setUpStandaloneBranch();
    else
        setUpPluginBranch();
}

void LumovanceAudioProcessorEditor::setUpHeaderButtons()
{
    setupButton.onClick = [this] { toggleSettingsPanel(); };

    paletteIcon = HeaderIcons::palette();
    setUpIconButton (coloursButton);
    coloursButton.onClick = [this] { showColourPalette(); };

    helpIcon = HeaderIcons::help();
    setUpIconButton (helpButton);
    helpButton.onClick = [this] { showWebsitePrompt(); };

    updateIcon = HeaderIcons::update();
    setUpIconButton (updateButton);
    // Hidden until an update is found; resized also sets its visibility from updateAvailable on
    // every layout.
    updateButton.setVisible (false);
    updateButton.onClick = [this] { openDownloadPage(); };

    // The bubble is added as a child but stays hidden until an update is shown.
    addChildComponent (updateBubble);

    saveIcon = HeaderIcons::save();
    setUpIconButton (saveButton);
    saveButton.onClick = [this] { showSavePresetDialog(); };
}

void LumovanceAudioProcessorEditor::setUpVersionLabel()
{
    addAndMakeVisible (versionLabel);
    // The version string comes from the JUCE project settings at build time.
    versionLabel.setText (juce::String ("Rebounda v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setColour (juce::Label::textColourId, uiColour);
}

void LumovanceAudioProcessorEditor::setUpIconButton (juce::DrawableButton& button)
{
    button.setButtonStyle (juce::DrawableButton::ImageFitted);
    // Both states get a transparent background, so only the icon shows, whether the button is on
    // or off.
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    // The button takes clicks but its drawable child does not, so a press anywhere on the icon
    // reaches the button.
    button.setInterceptsMouseClicks (true, false);
    addAndMakeVisible (button);
}

void LumovanceAudioProcessorEditor::setUpStandaloneBranch()
{
    // standaloneDevices is known to be non-null here, because setUpHostedPanel checks it before
    // choosing this branch.
    setupPanel = std::make_unique<StandaloneSetupComponent> (*environment.standaloneDevices);
    settingsPanel.setHostedSetupPanel (setupPanel.get());

    // Every device change is written to the settings file at once, so the choice survives a
    // restart.
    setupPanel->onMidiInputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiInputKey, identifier); };
    setupPanel->onMidiOutputChanged = [this] (const juce::String& identifier)
    { SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::standaloneMidiOutputKey, identifier); };
    setupPanel->onPanic = [this] { processor.requestAllNotesOff(); };

    auto& settings = processor.getSettingsFile();
    // An empty default is used when no device has been saved yet.
    const auto input = SettingsFile::readValue (settings, SettingsFile::standaloneMidiInputKey, {});
    const auto output = SettingsFile::readValue (settings, SettingsFile::standaloneMidiOutputKey, {});
    // The default "65535" sets all 16 bits, so every MIDI channel is allowed. The cast keeps the
    // low 16 bits; for example, a saved "5" allows channels 1 and 3.
    const auto mask =
        (juce::uint16) SettingsFile::readValue (settings, SettingsFile::allowedMidiChannelMaskKey, "65535")
            .getIntValue();

    setupPanel->selectMidiInput (input);
    setupPanel->selectMidiOutput (output);
    // The saved devices are selected before the refresh, so the refreshed lists can show them.
    setupPanel->refreshMidiDevices (true);
    setupPanel->getChannelSelector().setChannelMask (mask);
    // The processor gets the saved mask now, so it filters channels even if the panel is never
    // opened.
    processor.setAllowedChannelMask (mask);

    // Assigned only after the saved mask has been applied above. For example, a newMask of 0x0001
    // allows only channel 1 and is stored as "1".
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
    // In the plug-in the mask is not read from the settings file: the selector starts from the
    // processor's current mask.
    channelSelector->setChannelMask (processor.getAllowedChannelMask());
    channelSelector->onMaskChanged = [this] (juce::uint16 mask) { processor.setAllowedChannelMask (mask); };
    // The selector is not added to the editor here; the settings panel hosts it, so it is made
    // visible explicitly.
    channelSelector->setVisible (true);
}

//==============================================================================
void LumovanceAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The header is at most 30 px tall, and no taller than the editor.
    auto header = getLocalBounds().removeFromTop (juce::jmin (height, 30));
    // Each icon is 26 x 26, centred in a 32 px cell.
    const auto iconIn = [] (juce::Rectangle<int> cell) { return cell.withSizeKeepingCentre (26, 26); };

    // From the left, with 4 px gaps: setup at 0..32, help at 36..68, colours at 72..104, mono at
    // 108..156 and update at 160..192.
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

    // From the right at 800 px wide: save at 768..800, then the preset name at 614..764, shrunk by
    // 2 px on each side.
    saveButton.setBounds (iconIn (header.removeFromRight (32)));
    header.removeFromRight (4);
    presetNameButton.setBounds (header.removeFromRight (150).reduced (2));

    // The version label keeps a fixed width, leaving the middle of the header clear.
    versionLabel.setBounds (header.withTrimmedLeft (10).withWidth (311));

    updateButton.setVisible (updateAvailable);
    monoButton.setVisible (true);
    collideButton.setVisible (false);

    const auto standaloneLayout = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    // The standalone panel is taller (430 against 300) because it holds the MIDI device set-up.
    settingsPanel.setBounds (20, 42, 380, standaloneLayout ? 430 : 300);
    presetBrowser.setBounds (40, 70, width - 80, 450);
    patternBrowser.setBounds (40, 50, width - 80, 500);

    // Two rows of knobs with their labels, in columns that spread out as the editor widens.
    const auto bandTop = juce::jmin (height, 30);
    // At a height of 600: band 140, rowHeight 70, labelHeight 16, which leaves 54 px for each
    // knob.
    const auto band = juce::jmin (height - 30, 140);
    const auto rowHeight = band / 2;
    const auto labelHeight = juce::jmin (rowHeight, 16);
    // q is a quarter of the width beyond 465. At 800: q = 83.75, step 83, margin 41, which puts
    // the top columns at 41, 194 and 347.
    const auto q = (float) juce::jmax (width - 465, 0) * 0.25f;
    const auto step = (int) q;
    const auto margin = (int) (q * 0.5f);
    const int topColumns[] = { margin, margin + 70 + step, margin + 2 * (70 + step) };
    // Bottom knobs sit midway between the top columns: at 800 px wide, x = 117 and 270.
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

    // Hold and dynamic sit in the bottom row under the sustain and impulse knobs, to the right of
    // the bottom knobs: at 800 px, 204..254 and 357..407.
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
    // Three sections with two 8 px gaps: (255 - 16) / 3 = 79, at x = 501, 588 and 675, starting at
    // y = 142.
    const auto sectionWidth = (columnWidth - 16) / 3;
    // Both heights are clamped to what is left below, so a short editor gives zero-height rows
    // instead of rows that spill past the bottom.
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
    // Runs on every tick for as long as processor.hasEditorStarted() is false.
    if (! processor.hasEditorStarted())
        onFirstTimerTick();

    // The whole editor is repainted on every tick, so the world view animates.
    repaint();
}

void LumovanceAudioProcessorEditor::toggleSettingsPanel()
{
    // The colour is refreshed on every toggle, so the panel follows accent changes made while it
    // was hidden.
    settingsPanel.setUiColour (uiColour);

    if (settingsPanel.isVisible())
    {
        settingsPanel.setVisible (false);
        return;
    }

    settingsPanel.setVisible (true);
    // true takes keyboard focus, and the panel is raised above the browsers that share its area.
    settingsPanel.toFront (true);

    // Only the standalone branch has device lists to refresh.
    if (setupPanel != nullptr)
        setupPanel->refreshMidiDevices (false);
}

//==============================================================================
juce::AudioProcessorEditor* LumovanceAudioProcessor::createEditor()
{
    // JUCE's caller takes ownership of the new editor.
    return new LumovanceAudioProcessorEditor (*this);
}
