#pragma once

// The editor's own files share this; nothing outside ui/editor includes it.

#include <juce_core/juce_core.h>

/** A name as the editor's messages quote it: "Foo". */
inline juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
