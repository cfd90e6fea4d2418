/*
 * Shows alert windows modally and keeps track of those still open so they can be closed together.
 * show releases the window from its unique_ptr, records it, and hands it to the modal manager,
 * which deletes it after the result callback; a closed window's entry becomes null and is dropped
 * the next time a dialog is tracked. showMessageBox and showWarning build the window and pass it
 * through show, and the destructor closes whatever remains.
 */
#include "ui/editor/EditorDialogs.h"

EditorDialogs::~EditorDialogs()
{
    closeAll();
}

void EditorDialogs::show (std::unique_ptr<juce::AlertWindow> window,
                          std::function<void (int, juce::AlertWindow&)> onResult)
{
    auto* shown = window.release();
    track (shown);

    // The modal manager deletes the window after the callback has run.
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [shown, callback = std::move (onResult)] (int result)
                                {
                                    // The window is still alive here, so a callback may read its
                                    // contents.
                                    if (callback != nullptr)
                                        callback (result, *shown);
                                }),
                            true);
}

void EditorDialogs::showMessageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::StringArray& buttonTexts,
                                    juce::Component* associatedComponent, std::function<void (int)> onResult)
{
    auto& lookAndFeel = associatedComponent != nullptr ? associatedComponent->getLookAndFeel()
                                                       : juce::LookAndFeel::getDefaultLookAndFeel();

    // jmax keeps the button count at one or more, so an empty list still asks for one button.
    std::unique_ptr<juce::AlertWindow> box (
        lookAndFeel.createAlertWindow (title, message, buttonTexts[0], buttonTexts[1], buttonTexts[2], icon,
                                       juce::jmax (1, buttonTexts.size()), associatedComponent));

    show (std::move (box),
          [callback = std::move (onResult)] (int result, juce::AlertWindow&)
          {
              if (callback != nullptr)
                  callback (result);
          });
}

void EditorDialogs::showWarning (const juce::String& title, const juce::String& message,
                                 juce::Component* associatedComponent)
{
    showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message, { TRANS ("OK") }, associatedComponent);
}

void EditorDialogs::track (juce::Component* dialog)
{
    forgetClosed();

    if (dialog != nullptr)
        open.emplace_back (dialog);
}

void EditorDialogs::closeAll()
{
    // isCurrentlyModal (false) counts any modal window, not only the foremost; each is ended with
    // result 0, which its callback receives.
    for (auto& dialog : open)
        if (auto* component = dialog.getComponent(); component != nullptr && component->isCurrentlyModal (false))
            component->exitModalState (0);

    open.clear();
}

void EditorDialogs::forgetClosed()
{
    open.erase (std::remove_if (open.begin(), open.end(), [] (const auto& dialog) { return dialog == nullptr; }),
                open.end());
}
