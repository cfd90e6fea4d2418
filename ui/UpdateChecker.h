#pragma once

#include "ui/UpdateOffer.h"
#include "ui/VersionFetch.h"

#include <functional>
#include <memory>
#include <optional>

/** Asks the maker's web host once, on a thread of its own, whether a newer version exists, and hands an
    offer to the message thread. Every failure (no connection, a time-out, an error status, a document
    that is too long, not JSON, not an object, not newer, or without a usable link) ends the thread
    without a word.

    Its owner may hold it as a plain juce::Thread. Destroying it, from the message thread, cancels a
    request still running and waits for the thread, so it never outlives its owner. The offer callback
    runs on the message thread and only while the checker still exists: an offer posted just before the
    checker was destroyed is dropped.
*/
class UpdateChecker final : public juce::Thread, private juce::Thread::Listener
{
public:
    using OfferCallback = std::function<void (const UpdateOffer& offer)>;

    static constexpr int connectionTimeoutMs = 5000;

    /** The version of this build, which an offer must be newer than. */
    static juce::String builtInVersion();

    /** A checker for the given document address; it does nothing until its thread is started. */
    UpdateChecker (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs = connectionTimeoutMs);

    /** A checker that fetches the document through the given fetch. */
    UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer, int timeoutMs = connectionTimeoutMs);
    ~UpdateChecker() override;

    /** Starts a check of the given address, with the given connection time-out. */
    static std::unique_ptr<juce::Thread> launch (juce::URL versionDocument, OfferCallback onOffer,
                                                 int timeoutMs = connectionTimeoutMs);

private:
    void run() override;
    void exitSignalSent() override;

    const std::shared_ptr<VersionFetch> documentFetch;
    const int connectionTimeout;

    // Shared with the messages the thread posts, which hold it weakly: it dies with the checker, on the
    // message thread, so a message delivered later finds it gone.
    const std::shared_ptr<const OfferCallback> offerCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
