#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Fetches the text of the version document for the update check, on the check's own thread. */
class VersionFetch
{
public:
    virtual ~VersionFetch() = default;

    /** The document's text, or nothing when the request failed or was cancelled. Blocks for as long
        as the network layer takes. */
    virtual std::optional<juce::String> fetch() = 0;

    /** From any thread: asks a fetch in progress, or one still to come, to give up. A network layer
        may ignore it, so nothing may wait for it to take effect. */
    virtual void cancel() = 0;
};
