/*
 * A modal naming step for saving a pattern, which reports the chosen name through onSaved. A Save
 * press either shows an error, arms an overwrite or calls the owner. An armed overwrite needs a
 * second press on the same trimmed name. Any text edit disarms it. The dialog closes its parent
 * DialogWindow with 0 for cancel and 1 after saving.
 */
#include "ui/patterns/SavePatternDialogComponent.h"

SavePatternDialogComponent::SavePatternDialogComponent (NameLookup isNameTakenToUse, const juce::String& proposedName,
                                                        std::vector<int> stepsToSave, SaveCallback onSavedToUse)
    : isNameTaken (std::move (isNameTakenToUse))
    , steps (std::move (stepsToSave))
    , onSaved (std::move (onSavedToUse))
{
    titleLabel.setText ("Save Pattern", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (titleLabel);

    // An empty proposal falls back to a default so the field never starts blank.
    nameEditor.setText (proposedName.isEmpty() ? juce::String ("New Pattern") : proposedName, false);
    nameEditor.addListener (this);
    // Focusing selects the whole name, so typing replaces it.
    nameEditor.setSelectAllWhenFocused (true);
    addAndMakeVisible (nameEditor);

    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setFont (juce::Font (13.0f, juce::Font::bold));
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    addAndMakeVisible (statusLabel);

    cancelButton.onClick = [this] { closeDialog (0); };
    addAndMakeVisible (cancelButton);

    saveButton.onClick = [this] { validateAndSave(); };
    addAndMakeVisible (saveButton);

    setSize (360, 150);
}

SavePatternDialogComponent::~SavePatternDialogComponent()
{
    // Detaches the listener before the editor, a member, is destroyed.
    nameEditor.removeListener (this);
}

//==============================================================================
void SavePatternDialogComponent::textEditorTextChanged (juce::TextEditor&)
{
    // Any edit, even back to the armed name, asks for two presses again.
    overwriteArmed = false;
    // Clearing the armed name as well keeps a later press from matching a stale name.
    armedName.clear();
    statusLabel.setText ({}, juce::dontSendNotification);
    saveButton.setButtonText ("Save");
}

void SavePatternDialogComponent::validateAndSave()
{
    // Surrounding spaces are dropped, so "  Bass " is checked and saved as "Bass".
    const auto name = nameEditor.getText().trim();

    if (name.isEmpty())
    {
        statusLabel.setText ("Name cannot be empty.", juce::dontSendNotification);
        return;
    }

    // Without a lookup function, every name counts as free and is saved at once.
    const auto exists = isNameTaken != nullptr && isNameTaken (name);

    // With "Bass" taken, the first press only arms and relabels the button. A second press on
    // "Bass" falls through and saves with exists = true.
    if (exists && (! overwriteArmed || armedName != name))
    {
        overwriteArmed = true;
        armedName = name;
        statusLabel.setText ("Pattern exists. Click Overwrite to replace it.", juce::dontSendNotification);
        saveButton.setButtonText ("Overwrite");
        return;
    }

    // The owner's answer may close the window itself; then there is nothing left to close.
    const juce::Component::SafePointer<SavePatternDialogComponent> stillHere (this);
    // The steps are copied because the callback may delete this dialog and its steps member while
    // it still holds the reference.
    const auto stepsToSave = steps;

    if (onSaved)
        onSaved (name, stepsToSave, exists);

    if (stillHere != nullptr)
        closeDialog (1);
}

void SavePatternDialogComponent::closeDialog (int result)
{
    // Outside a DialogWindow, nothing is closed.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

//==============================================================================
void SavePatternDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xf5000000));

    // A fixed outline colour: the dialog does not follow the user's accent colour.
    g.setColour (juce::Colour (0xff20b2aa).withAlpha ((juce::uint8) 0xcc));
    // The clamps keep the outline's size non-negative when the dialog is narrower or shorter than
    // 2 pixels.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0),
                            8.0f, 1.5f);
}

void SavePatternDialogComponent::resized()
{
    // Fields stack from the top inside a 14-pixel margin. The button row takes the bottom, with
    // Save at the far right and Cancel 8 pixels to its left.
    auto area = getLocalBounds().reduced (14);

    titleLabel.setBounds (area.removeFromTop (24));
    area.removeFromTop (8);
    nameEditor.setBounds (area.removeFromTop (26));
    area.removeFromTop (8);
    statusLabel.setBounds (area.removeFromTop (34));

    auto buttonRow = area.removeFromBottom (28);
    saveButton.setBounds (buttonRow.removeFromRight (100));
    buttonRow.removeFromRight (8);
    cancelButton.setBounds (buttonRow.removeFromRight (90));
}
