#pragma once

#include <juce_core/juce_core.h>

/** Whether the shared library or DLL at this path (as it was opened) is loaded in this process. */
bool isLibraryLoaded (const juce::String& path);
