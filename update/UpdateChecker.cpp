#include "update/UpdateChecker.h"

#include "update/VersionDocument.h"
#include "update/WebVersionFetch.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace
{
std::atomic<int> runningThreads { 0 };

// How long letting go of a running check waits for it to stop. A request that honours the cancel ends
// within this (on Linux about 100 ms after the cancel is made), and then nothing of the check is left
// behind; anything slower is left running, and closing never waits longer.
constexpr auto stopGrace = std::chrono::milliseconds (100);
} // namespace

/** What the threads hold, and with it the messages they post: it may outlive the checker. */
struct UpdateChecker::Shared
{
    Shared (std::shared_ptr<VersionFetch> fetchToUse, OfferCallback callback)
        : fetch (std::move (fetchToUse))
        , onOffer (std::move (callback))
    {
    }

    const std::shared_ptr<VersionFetch> fetch;

    // Message thread only: emptied when the checker goes.
    OfferCallback onOffer;

    // Set by the checker when it goes. The check posts only under the lock and while it is clear, so
    // once the checker has set it the check never reaches the message queue again.
    std::mutex lock;
    bool letGo = false;

    // Set by each thread when it is done with everything but its own return; guarded by lock.
    bool fetchDone = false, cancelDone = false;
    std::condition_variable doneChanged;

    bool isLetGo()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return letGo;
    }
};

juce::String UpdateChecker::builtInVersion()
{
    return JucePlugin_VersionString;
}

UpdateChecker::UpdateChecker (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs)
    : UpdateChecker (std::make_shared<WebVersionFetch> (std::move (versionDocument), timeoutMs), std::move (onOffer))
{
}

UpdateChecker::UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer,
                              KeepCodeLoaded keepCodeLoadedToUse)
    : shared (std::make_shared<Shared> (std::move (fetch), std::move (onOffer)))
    , keepCodeLoaded (std::move (keepCodeLoadedToUse))
{
}

UpdateChecker::~UpdateChecker()
{
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->letGo = true;
    }

    // The callback belongs to the owner: it goes here, on the message thread.
    shared->onOffer = nullptr;

    if (! checkThread.joinable())
        return;

    std::unique_lock<std::mutex> guard (shared->lock);

    // Ended: the thread has only its return left, so joining it takes no time.
    if (shared->fetchDone)
    {
        guard.unlock();
        checkThread.join();
        return;
    }

    // Still in its request. The cancel is made by a thread of its own: it may block for as long as the
    // network layer likes, and nothing may wait for it here.
    guard.unlock();
    auto cancelThread = launchThread (cancelRequest, shared);
    guard.lock();

    if (! cancelThread.joinable())
        shared->cancelDone = true; // no thread to cancel with: the request runs to its own end

    const auto stopped =
        shared->doneChanged.wait_for (guard, stopGrace, [this] { return shared->fetchDone && shared->cancelDone; });
    guard.unlock();

    // Left running only with its code kept loaded; where that cannot be, waiting is the only safe way.
    if (stopped || ! keepCodeLoaded())
    {
        checkThread.join();

        if (cancelThread.joinable())
            cancelThread.join();

        return;
    }

    checkThread.detach();

    if (cancelThread.joinable())
        cancelThread.detach();
}

bool UpdateChecker::start()
{
    if (checkThread.joinable() || shared->fetchDone)
        return false;

    checkThread = launchThread (run, shared);

    if (! checkThread.joinable())
        shared->fetchDone = true; // no thread: never again

    return checkThread.joinable();
}

std::thread UpdateChecker::launchThread (void (*body) (std::shared_ptr<Shared>), std::shared_ptr<Shared> sharedState)
{
    // A plain thread, not the framework's: nobody can kill it, and the framework's Thread::launch
    // deletes a thread that ends at once while it still holds the thread's start lock.
    ++runningThreads;

    try
    {
        return std::thread (body, std::move (sharedState));
    }
    catch (const std::system_error&)
    {
        --runningThreads;
        return {};
    }
}

std::unique_ptr<UpdateChecker> UpdateChecker::launch (juce::URL versionDocument, OfferCallback onOffer, int timeoutMs)
{
    auto checker = std::make_unique<UpdateChecker> (std::move (versionDocument), std::move (onOffer), timeoutMs);
    checker->start();
    return checker;
}

int UpdateChecker::threadsRunning()
{
    return runningThreads.load();
}

void UpdateChecker::run (std::shared_ptr<Shared> shared)
{
    if (const auto text = shared->fetch->fetch(); text.has_value() && ! shared->isLetGo())
    {
        if (const auto offer = findUpdateOffer (parseVersionDocument (*text), builtInVersion()))
        {
            const std::lock_guard<std::mutex> guard (shared->lock);

            if (! shared->letGo)
                juce::MessageManager::callAsync (
                    [shared, offer = *offer]
                    {
                        if (shared->onOffer)
                            shared->onOffer (offer);
                    });
        }
    }

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->fetchDone = true;
        shared->doneChanged.notify_all();
    }

    // Counted down last, so that a thread counted as ended holds nothing of the check any more.
    shared.reset();
    --runningThreads;
}

void UpdateChecker::cancelRequest (std::shared_ptr<Shared> shared)
{
    // Ends the request at once where the network layer allows it.
    shared->fetch->cancel();

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->cancelDone = true;
        shared->doneChanged.notify_all();
    }

    shared.reset();
    --runningThreads;
}
