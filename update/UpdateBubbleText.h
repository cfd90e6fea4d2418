#pragma once

#include <juce_core/juce_core.h>

/** The text of the update bubble: the document's message, or "Rebounda <version> is available." when
    it has none; longer than 220 characters (code points), its first 220 followed by "...". */
juce::String updateBubbleText (const juce::String& message, const juce::String& latestVersion);
