#include "ui/UpdateChecker.h"

#include "ui/VersionDocument.h"
#include "ui/WebVersionFetch.h"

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
    : UpdateChecker (std::make_shared<WebVersionFetch> (std::move (versionDocument), timeoutMs), std::move (onOffer),
                     timeoutMs)
{
}

UpdateChecker::UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer, int timeoutMs)
    : juce::Thread ("Rebounda update check")
    , documentFetch (std::move (fetch))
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
    documentFetch->cancel();
}

void UpdateChecker::run()
{
    const auto text = documentFetch->fetch();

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
