#include "ui/UpdateChecker.h"

#include "ui/VersionDocument.h"

#include <juce_events/juce_events.h>

namespace
{
// How long the destructor waits beyond the time-out. A cancelled request ends within about a second,
// and even an uncancelled one is ended by the time-out; the margin keeps the framework from ever
// having to kill the thread.
constexpr int stopMarginMs = 2000;
} // namespace

juce::String UpdateChecker::builtInVersion()
{
    return JucePlugin_VersionString;
}

UpdateChecker::UpdateChecker (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs)
    : juce::Thread ("Rebounda update check")
    , address (std::move (versionDocument))
    , connectionTimeout (timeoutMs)
    , offerCallback (std::make_shared<const OfferCallback> (std::move (onOffer)))
{
    addListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // The exit signal cancels the request in flight, so the wait is short.
    stopThread (connectionTimeout + stopMarginMs);
    removeListener (this);
}

std::unique_ptr<juce::Thread> UpdateChecker::launch (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs)
{
    auto checker = std::make_unique<UpdateChecker> (std::move (versionDocument), std::move (onOffer), timeoutMs);
    checker->startThread (juce::Thread::Priority::low);
    return checker;
}

void UpdateChecker::exitSignalSent()
{
    const juce::ScopedLock lock (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

void UpdateChecker::run()
{
    const auto text = fetchDocumentText();

    if (! text.has_value() || threadShouldExit())
        return;

    const auto offer = findUpdateOffer (parseVersionDocument (*text), builtInVersion());

    if (! offer.has_value())
        return;

    juce::MessageManager::callAsync (
        [target = std::weak_ptr<const OfferCallback> (offerCallback), offer = *offer]
        {
            if (const auto callback = target.lock())
                if (*callback)
                    (*callback) (offer);
        });
}

std::optional<juce::String> UpdateChecker::fetchDocumentText()
{
    juce::WebInputStream stream (address, false);
    stream.withConnectionTimeout (connectionTimeout).withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock lock (streamLock);

        // The exit signal is raised before the listeners hear it, so a signal that came before this
        // point is seen here and one that comes after finds the stream to cancel.
        if (threadShouldExit())
            return std::nullopt;

        activeStream = &stream;
    }

    auto text = readDocument (stream);

    const juce::ScopedLock lock (streamLock);
    activeStream = nullptr;
    return text;
}

std::optional<juce::String> UpdateChecker::readDocument (juce::WebInputStream& stream)
{
    if (! stream.connect (nullptr) || threadShouldExit())
        return std::nullopt;

    if (const auto status = stream.getStatusCode(); status < 200 || status > 299)
        return std::nullopt;

    juce::MemoryOutputStream document;
    char buffer[4096];

    while (! threadShouldExit())
    {
        const auto bytesRead = stream.read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        if (document.getDataSize() + (size_t) bytesRead > (size_t) maximumDocumentBytes)
            return std::nullopt;

        document.write (buffer, (size_t) bytesRead);
    }

    if (threadShouldExit() || stream.isError())
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (document.getData()), (int) document.getDataSize());
}
