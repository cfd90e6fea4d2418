#pragma once

#include <juce_core/juce_core.h>

/** A newer version that the version document announces, with a link to download it. */
struct UpdateOffer
{
    juce::String latestVersion;
    juce::String message;
    juce::String downloadUrl;
};
