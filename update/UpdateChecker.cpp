#include "update/UpdateChecker.h"

#include "update/ModulePin.h"
#include "update/VersionDocument.h"
#include "update/WebVersionFetch.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
std::atomic<int> runningThreads { 0 };

// How long letting go waits for a thread whose request honours the cancel (on Linux it ends within
// about 100 ms): such a thread then ends before the plug-in goes instead of running on into the host's
// shutdown. A request that ignores the cancel is not waited out.
constexpr auto cancelGrace = std::chrono::milliseconds (250);
} // namespace

/** What the thread holds, and with it the messages it posts: it may outlive the checker. */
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

    // Set by the checker when it goes. The thread posts only under the lock and while it is clear, so
    // once the checker has set it the thread never reaches the message queue again.
    std::mutex lock;
    bool letGo = false;

    // Set by the thread when it is done with everything but its own ending; guarded by lock.
    bool finished = false;
    std::condition_variable finishedChanged;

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

UpdateChecker::UpdateChecker (std::shared_ptr<VersionFetch> fetch, OfferCallback onOffer)
    : shared (std::make_shared<Shared> (std::move (fetch), std::move (onOffer)))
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

    // Ends the request at once where the network layer allows it.
    shared->fetch->cancel();

    if (started)
    {
        std::unique_lock<std::mutex> guard (shared->lock);
        shared->finishedChanged.wait_for (guard, cancelGrace, [this] { return shared->finished; });
    }
}

bool UpdateChecker::start()
{
    if (started || ! pinThisModule())
        return false;

    started = true;
    ++runningThreads;

    // A plain detached thread: nobody keeps it, so nobody can stop or kill it; it ends when its request
    // does. (The framework's Thread::launch is not used: a thread that ends at once deletes itself
    // while launch still holds the thread's start lock.)
    try
    {
        std::thread (run, shared).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        --runningThreads;
        shared->finished = true; // no thread to wait for
        return false;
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
        shared->finished = true;
        shared->finishedChanged.notify_all();
    }

    // Counted down last, so that a thread counted as ended holds nothing of the check any more.
    shared.reset();
    --runningThreads;
}
