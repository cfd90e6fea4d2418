#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The dialog in which the user names the builder's pattern before it is stored in the library. It
    asks for a second press before an existing pattern is replaced and reports the decision through
    onSaved; it never changes the library itself. It lives in a juce::DialogWindow and closes that
    window.

    The dialog holds nothing of the engine. It asks whether a name is taken through the owner's
    isNameTaken function, because its window can outlive the editor that opened it (and the
    plug-in): both that function and onSaved must stay safe to call then, for example by holding a
    SafePointer to the editor, and answer "not taken" and do nothing once it is gone.
*/
class SavePatternDialogComponent final : public juce::Component, private juce::TextEditor::Listener
{
public:
    /** Whether the library already holds a pattern of this name (trimmed, ignoring case). */
    using NameLookup = std::function<bool (const juce::String&)>;

    /** Called with the trimmed name, the steps and whether an existing pattern is to be replaced. */
    using SaveCallback = std::function<void (const juce::String&, const std::vector<int>&, bool)>;

    SavePatternDialogComponent (NameLookup isNameTaken, const juce::String& proposedName, std::vector<int> steps,
                                SaveCallback onSaved);
    ~SavePatternDialogComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void validateAndSave();
    void closeDialog (int result);

    NameLookup isNameTaken;
    std::vector<int> steps;
    SaveCallback onSaved;
    juce::Label titleLabel;
    juce::TextEditor nameEditor;
    juce::Label statusLabel;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton saveButton { "Save" };
    bool overwriteArmed = false;
    juce::String armedName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePatternDialogComponent)
};
