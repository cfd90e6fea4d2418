#pragma once

#include "update/VersionFetch.h"

#include <atomic>
#include <mutex>

/** Fetches a document with the framework's web stream: a GET with a connection time-out and at most
    five redirects. A status other than 2xx, a document longer than the limit, or a cancel gives
    nothing. */
class WebVersionFetch final : public VersionFetch
{
public:
    /** A longer version document is taken as a failure. */
    static constexpr int maximumDocumentBytes = 64 * 1024;

    WebVersionFetch (juce::URL document, int connectionTimeoutMs);

    std::optional<juce::String> fetch() override;

    /** Cancels the stream in flight, which frees its connection at once where the network layer
        allows it. */
    void cancel() override;

private:
    std::optional<juce::String> readDocument (juce::WebInputStream& stream);

    const juce::URL address;
    const int connectionTimeout;

    std::atomic<bool> cancelled { false };

    // The stream in flight, for cancel; guarded by streamLock.
    std::mutex streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (WebVersionFetch)
};
