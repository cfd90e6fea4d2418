#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The direct child combo box that holds an item with this text, or nullptr. */
inline juce::ComboBox* findComboWithItem (juce::Component& parent, const juce::String& itemText)
{
    for (auto* child : parent.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == itemText)
                    return box;

    return nullptr;
}

/** Chooses an item the way the box's menu does for a user's choice (an asynchronous change
    notification), then runs the message queue until it has been delivered. False when there is no
    such item. */
inline bool chooseItem (juce::ComboBox& box, const juce::String& itemText)
{
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        if (box.getItemText (i) == itemText)
        {
            box.setSelectedId (box.getItemId (i));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return true;
        }
    }

    return false;
}

/** The texts of a box's items, in order. */
inline juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;

    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));

    return texts;
}
