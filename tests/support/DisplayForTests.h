#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// GoogleTest is not included here: this file is also compiled with the X11 headers, whose macros
// clash with it. SKIP_WITHOUT_DISPLAY is used in test files, which include it anyway.

/** For tests that open real windows and dialogs (under xvfb-run).

    On Linux, outside a JUCEApplication the framework leaves Xlib's default error handler in place,
    and that one ends the process at the first harmless error a bare X server without a window
    manager reports. The first call of displayAvailable() installs a handler that ignores X errors.
*/
namespace DisplayForTests
{
/** On Linux, true when DISPLAY is set and the X server could be opened; on Windows, when the system
    reports a display. */
bool displayAvailable();

/** Runs the message loop for a while, so that posted clicks, async dialogs and deletions happen. */
void pumpMessages (int milliseconds = 50);

/** Runs the message loop until the condition holds, at most for the time-out; whether it came to hold.
    Slow machines may need more than one turn of the loop for a chain of posted messages. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);

/** The newest open modal component (an alert box, a dialog window), or nullptr. */
juce::Component* topModalComponent();

/** The number of modal components open. */
int modalComponentCount();

/** An alert box's message (its title is getName()). */
juce::String alertMessage (juce::AlertWindow& box);

/** The texts of an alert box's buttons, in the order they were added. */
juce::StringArray alertButtonTexts (juce::AlertWindow& box);

/** Closes every open modal component with result 0 and lets the framework delete them. */
void dismissAllModals();
} // namespace DisplayForTests

/** Skips the current test when there is no display to open windows on. */
#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! DisplayForTests::displayAvailable())                                                                     \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";                                                 \
    } while (false)
