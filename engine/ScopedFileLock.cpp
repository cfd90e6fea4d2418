#include "engine/ScopedFileLock.h"

#include <chrono>
#include <map>

namespace
{
/** The process's own mutex for a lock name. Kept for the life of the process: there is one per file
    ever locked, which is a handful. */
std::timed_mutex& threadLockFor (const juce::String& lockName)
{
    static std::mutex registryLock;
    static std::map<juce::String, std::unique_ptr<std::timed_mutex>> locks;

    const std::lock_guard<std::mutex> guard (registryLock);
    auto& lock = locks[lockName];

    if (lock == nullptr)
        lock = std::make_unique<std::timed_mutex>();

    return *lock;
}
} // namespace

ScopedFileLock::ScopedFileLock (const juce::File& file, int timeoutMilliseconds)
    : threadLock (threadLockFor (getLockName (file)))
{
    const auto start = juce::Time::getMillisecondCounter();

    if (! threadLock.try_lock_for (std::chrono::milliseconds (juce::jmax (timeoutMilliseconds, 0))))
        return;

    // At least a millisecond: on Windows a wait of 0 gives up whenever another process has the mutex
    // open, even when nobody holds it.
    const auto left = timeoutMilliseconds - (int) (juce::Time::getMillisecondCounter() - start);
    auto lock = std::make_unique<juce::InterProcessLock> (getLockName (file));

    if (lock->enter (juce::jmax (left, 1)))
        processLock = std::move (lock);
    else
        threadLock.unlock();
}

ScopedFileLock::~ScopedFileLock()
{
    if (processLock != nullptr)
    {
        processLock->exit();
        threadLock.unlock();
    }
}

juce::String ScopedFileLock::getLockName (const juce::File& file)
{
    // Where one file has several spellings (Windows ignores case), every process must hash the same one.
    auto path = file.getFullPathName();

    if (! juce::File::areFileNamesCaseSensitive())
        path = path.toLowerCase();

    // A clash of two paths' hashes would only make their saves wait for each other.
    return "Brightfold-Rebounda-" + juce::String::toHexString (path.hashCode64());
}
