#include "update/UpdateBubbleText.h"

juce::String updateBubbleText (const juce::String& message, const juce::String& latestVersion)
{
    constexpr int maximumLength = 220;

    const auto text = message.isNotEmpty() ? message : "Rebounda " + latestVersion + " is available.";

    // String counts and cuts in code points, so a cut never splits a character.
    if (text.length() > maximumLength)
        return text.substring (0, maximumLength) + "...";

    return text;
}
