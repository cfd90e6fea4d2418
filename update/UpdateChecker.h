#pragma once

#include "update/ModulePin.h"
#include "update/UpdateOffer.h"
#include "update/VersionFetch.h"

#include <functional>
#include <memory>
#include <thread>

/** Asks the maker's web host once, on a thread of its own, whether a newer version exists, and hands an
    offer to the message thread. Every failure (no connection, a time-out, an error status, a document
    that is too long, not JSON, not an object, not newer, or without a usable link) ends the thread
    without a word.

    Destroying the checker, on the message thread, lets go of the check and never calls into the network
    layer there: a network layer's cancel may wait for seconds (curl waits for its name resolver) or for
    good (WinINet under Wine ignores it). A check that has ended leaves nothing behind: its thread is
    joined. A check still running is asked to stop by a short-lived thread of its own, and given a
    tenth of a second; what is still running then is left to end by itself, with the module that holds
    its code kept loaded (see pinThisModule), so that a host that unloads the plug-in cannot take the
    code from under it. Once let go of, the check posts nothing and touches only the state it shares
    with the checker, which it keeps alive itself; the offer callback runs on the message thread and
    only while the checker exists.
*/
class UpdateChecker final
{
public:
    using OfferCallback = std::function<void (const UpdateOffer& offer)>;

    /** Keeps the code of the running check loaded for the rest of the process; true when it does. */
    using KeepCodeLoaded = std::function<bool()>;

    static constexpr int connectionTimeoutMs = 5000;

    /** The version of this build, which an offer must be newer than. */
    static juce::String builtInVersion();

    /** A check of the given document address over the network; it does nothing until started. */
    UpdateChecker (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs = connectionTimeoutMs);

    /** A check that fetches the document through the given fetch; it does nothing until started. */
    UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer,
                   KeepCodeLoaded keepCodeLoaded = pinThisModule);

    ~UpdateChecker();

    /** Starts the check on a thread of its own, the first time only. False when it did not start:
        a second call, or no thread to be had. */
    bool start();

    /** A started check of the given address, with the given connection time-out. */
    static std::unique_ptr<UpdateChecker> launch (juce::URL versionDocument, OfferCallback onOffer,
                                                  int timeoutMs = connectionTimeoutMs);

    /** How many threads of update checks in this process have not ended yet, those let go of included. */
    static int threadsRunning();

private:
    struct Shared;

    static void run (std::shared_ptr<Shared> shared);
    static void cancelRequest (std::shared_ptr<Shared> shared);

    /** Starts a counted thread; an empty thread when none could be had. */
    static std::thread launchThread (void (*body) (std::shared_ptr<Shared>), std::shared_ptr<Shared> shared);

    const std::shared_ptr<Shared> shared;
    const KeepCodeLoaded keepCodeLoaded;
    std::thread checkThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
