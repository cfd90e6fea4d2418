#pragma once

#include "update/UpdateOffer.h"
#include "update/VersionFetch.h"

#include <functional>
#include <memory>

/** Asks the maker's web host once, on a thread of its own, whether a newer version exists, and hands an
    offer to the message thread. Every failure (no connection, a time-out, an error status, a document
    that is too long, not JSON, not an object, not newer, or without a usable link) ends the thread
    without a word.

    Destroying the checker, on the message thread, lets go of the check: it asks the request to cancel
    and gives the thread a quarter of a second to end, never more, since a network layer may ignore
    the cancel and block for good (WinINet under Wine does). The thread, which nobody keeps and so
    nobody can kill, then ends by itself whenever its request does. Once let go of, it posts nothing
    and touches only the state it shares with the checker, which it keeps alive itself; the offer
    callback runs on the message thread and only while the checker exists. The module that holds its
    code is pinned before the thread starts (see pinThisModule), so a host that unloads the plug-in
    cannot take the code from under it.
*/
class UpdateChecker final
{
public:
    using OfferCallback = std::function<void (const UpdateOffer& offer)>;

    static constexpr int connectionTimeoutMs = 5000;

    /** The version of this build, which an offer must be newer than. */
    static juce::String builtInVersion();

    /** A check of the given document address over the network; it does nothing until started. */
    UpdateChecker (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs = connectionTimeoutMs);

    /** A check that fetches the document through the given fetch; it does nothing until started. */
    UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer);

    ~UpdateChecker();

    /** Starts the check on a thread of its own, the first time only. False when it did not start:
        a second call, no thread to be had, or code that could not be kept loaded. */
    bool start();

    /** A started check of the given address, with the given connection time-out. */
    static std::unique_ptr<UpdateChecker> launch (juce::URL versionDocument, OfferCallback onOffer,
                                                  int timeoutMs = connectionTimeoutMs);

    /** How many check threads of this process have not ended yet, those let go of included. */
    static int threadsRunning();

private:
    struct Shared;

    static void run (std::shared_ptr<Shared> shared);

    const std::shared_ptr<Shared> shared;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
