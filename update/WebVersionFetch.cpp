/*
 * Fetches the version document with one web stream per call; cancel, from any thread, sets a flag
 * that the read polls throughout and, under the lock, cancels the stream in flight.
 */
#include "update/WebVersionFetch.h"

WebVersionFetch::WebVersionFetch (juce::URL document, int connectionTimeoutMs)
    : address (std::move (document))
    , connectionTimeout (connectionTimeoutMs)
{
}

std::optional<juce::String> WebVersionFetch::fetch()
{
    // The false asks for a GET, with no POST data.
    juce::WebInputStream stream (address, false);
    stream.withConnectionTimeout (connectionTimeout).withNumRedirectsToFollow (5);

    {
        const std::lock_guard<std::mutex> lock (streamLock);

        // A cancel that came before this point is seen here; one that comes after finds the stream.
        if (cancelled)
            return std::nullopt;

        activeStream = &stream;
    }

    auto text = readDocument (stream);

    const std::lock_guard<std::mutex> lock (streamLock);
    // Cleared under the lock before the stream is destroyed at return, so cancel never reaches a
    // destroyed stream.
    activeStream = nullptr;
    return text;
}

void WebVersionFetch::cancel()
{
    const std::lock_guard<std::mutex> lock (streamLock);
    // The flag is never cleared, so every later fetch on this object also gives nothing.
    cancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}

std::optional<juce::String> WebVersionFetch::readDocument (juce::WebInputStream& stream)
{
    if (! stream.connect (nullptr) || cancelled)
        return std::nullopt;

    if (const auto status = stream.getStatusCode(); status < 200 || status > 299)
        return std::nullopt;

    juce::MemoryOutputStream document;
    char buffer[4096];

    while (! cancelled)
    {
        const auto bytesRead = stream.read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        // A document over the limit is refused whole rather than cut: one of exactly 64 KiB
        // passes, one byte more fails.
        if (document.getDataSize() + (size_t) bytesRead > (size_t) maximumDocumentBytes)
            return std::nullopt;

        document.write (buffer, (size_t) bytesRead);
    }

    if (cancelled || stream.isError())
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (document.getData()), (int) document.getDataSize());
}
