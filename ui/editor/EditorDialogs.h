#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/**
    The editor's dialogs: alert windows, message boxes and dialog windows, each modal and asynchronous.

    A dialog can still be open when the host closes the editor. Every dialog shown here is closed when
    this object is destroyed (with the editor), so none outlives it; its answer then arrives with
    result 0, and the owner's callbacks must check that the owner still exists (a SafePointer) before
    acting on it.
*/
class EditorDialogs final
{
public:
    EditorDialogs() = default;
    ~EditorDialogs();

    /** A button of a message box: its text and the result it gives. */
    struct Button
    {
        juce::String text;
        int result;
    };

    /** Shows an alert window built by the caller. The callback gets the result and the window, which
        lives until the callback has returned. */
    void show (std::unique_ptr<juce::AlertWindow> window, std::function<void (int, juce::AlertWindow&)> onResult);

    /** A message box as the framework builds one: one button (result 0, Return and Escape), or two
        (the first gives 1 and answers Return, the second 0 and answers Escape). */
    void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         const juce::StringArray& buttonTexts, juce::Component* associatedComponent,
                         std::function<void (int)> onResult = {});

    /** A warning with the framework's OK button and nothing to answer. */
    void showWarning (const juce::String& title, const juce::String& message,
                      juce::Component* associatedComponent = nullptr);

    /** A dialog opened elsewhere (a juce::DialogWindow launched asynchronously), to be closed with the rest. */
    void track (juce::Component* dialog);

    /** Closes every dialog still open, each with result 0. */
    void closeAll();

private:
    void forgetClosed();

    std::vector<juce::Component::SafePointer<juce::Component>> open;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorDialogs)
};
