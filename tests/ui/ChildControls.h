#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The first direct child of the given type that satisfies the predicate, or nullptr. */
template <typename ChildType>
ChildType* findChild (juce::Component& parent, std::function<bool (ChildType&)> matches = {})
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ChildType*> (child))
            if (! matches || matches (*typed))
                return typed;

    return nullptr;
}

/** The direct child button that shows the given text, or nullptr. */
inline juce::TextButton* findTextButton (juce::Component& parent, const juce::String& text)
{
    return findChild<juce::TextButton> (parent, [&text] (juce::TextButton& b) { return b.getButtonText() == text; });
}

/** Runs the message loop until every message posted so far has been delivered: messages arrive in
    the order they were posted, so a marker posted now arrives after them. A loaded machine may take
    longer than any fixed time would allow. */
inline void deliverPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });

    for (int turns = 0; turns < 500 && ! *delivered; ++turns)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** The direct child button with this component name, or nullptr: the editor names its icon and
    toggle buttons ("Setup", "Mono", ...) and shows other texts on them. */
inline juce::Button* findButtonNamed (juce::Component& parent, const juce::String& name)
{
    return findChild<juce::Button> (parent, [&name] (juce::Button& b) { return b.getName() == name; });
}

/** Clicks a button the way the framework does for a user's click: the click is posted to the message
    queue, which is then run until it has been delivered. */
inline void clickButton (juce::Button& button)
{
    button.triggerClick();
    deliverPostedMessages();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
