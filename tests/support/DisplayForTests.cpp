#if ! defined(_WIN32) && ! defined(__APPLE__)
// The framework's X11 declarations are only visible with this set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#define REBOUNDA_TESTS_USE_X11 1
#endif
#include "support/DisplayForTests.h"
#include "support/Deadline.h"

#include <cstdlib>

#if REBOUNDA_TESTS_USE_X11
#include <dlfcn.h>

namespace
{
int ignoreXError (::Display*, XErrorEvent*)
{
    return 0;
}

bool openDisplay()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return false;

    // The framework unloads Xlib at shutdown, which would hide the memory Xlib still holds through its
    // own globals from the leak checker, and make it report that memory as leaked. Keep it loaded.
    dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);

    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem == nullptr || ! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return false;

    juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreXError);
    return true;
}
} // namespace
#else
namespace
{
/** Windows always has a desktop to open windows on (under Wine, the virtual display it runs on). */
bool openDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace
#endif

bool DisplayForTests::displayAvailable()
{
    static const bool available = openDisplay();
    return available;
}

void DisplayForTests::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool DisplayForTests::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const Deadline deadline (timeoutMs);

    while (! condition())
    {
        if (deadline.hasPassed())
            return false;

        pumpMessages (10);
    }

    return true;
}

juce::Component* DisplayForTests::topModalComponent()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (0);
}

int DisplayForTests::modalComponentCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

juce::String DisplayForTests::alertMessage (juce::AlertWindow& box)
{
    // The box describes itself to accessibility clients as its title, ". " and its message.
    return box.getDescription().fromFirstOccurrenceOf (box.getName() + ". ", false, false);
}

juce::StringArray DisplayForTests::alertButtonTexts (juce::AlertWindow& box)
{
    juce::StringArray texts;

    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());

    return texts;
}

void DisplayForTests::dismissAllModals()
{
    for (int attempts = 0; attempts < 16 && modalComponentCount() > 0; ++attempts)
    {
        if (auto* modal = topModalComponent())
            modal->exitModalState (0);

        pumpMessages (20);
    }
}
