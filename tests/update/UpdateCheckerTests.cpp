#include "update/UpdateChecker.h"
#include "update/WebVersionFetch.h"

#include "support/Deadline.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "support/SystemThread.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <ostream>
#include <vector>

namespace
{
const juce::String versionPath ("/brightfold/rebounda-version.json");

// Letting go of a check waits a quarter of a second at most; a wait for the request would take
// seconds, or for ever.
constexpr juce::uint32 promptMs = 500;

juce::String offerDocument (const juce::String& latestVersion, const juce::String& link,
                            const juce::String& message = "Faster balls.")
{
    return "{\"latest_version\":\"" + latestVersion + "\",\"message\":\"" + message +
           "\",\"fallback_download_url\":\"" + link + "\"}";
}

/** A document that would make an offer, padded with spaces inside the object to exactly the given size. */
juce::String offerDocumentOfSize (int bytes)
{
    const auto core = offerDocument ("2.0.0", "https://dl.example/r.zip");
    return core.dropLastCharacters (1) + juce::String::repeatedString (" ", bytes - core.length()) + "}";
}

juce::uint32 millisecondsSince (juce::uint32 start)
{
    return juce::Time::getMillisecondCounter() - start;
}

/** How long destroying the check took. */
juce::uint32 letGo (std::unique_ptr<UpdateChecker>& check)
{
    const auto start = juce::Time::getMillisecondCounter();
    check.reset();
    return millisecondsSince (start);
}

/** How a fetch's network layer takes a cancel. */
enum class CancelTaken
{
    /** Heard, and changes nothing: WinINet under Wine. */
    ignored,

    /** Does not return until the request ends: curl waiting for its name resolver, with a name server
        that never answers. */
    blocksUntilReleased
};

/** A fetch that blocks until the test lets it answer, as the network layer does with a server that is
    slow or never answers. */
class BlockingFetch final : public VersionFetch
{
public:
    explicit BlockingFetch (juce::String answerToGive, CancelTaken cancelTaken = CancelTaken::ignored)
        : answer (std::move (answerToGive))
        , cancelBlocks (cancelTaken == CancelTaken::blocksUntilReleased)
    {
    }

    std::optional<juce::String> fetch() override
    {
        std::unique_lock<std::mutex> lock (mutex);
        fetchingThread = SystemThread::current();
        started = true;
        changed.notify_all();
        changed.wait (lock, [this] { return released; });
        return answer;
    }

    void cancel() override
    {
        std::unique_lock<std::mutex> lock (mutex);
        ++cancelRequests;

        if (cancelBlocks)
            changed.wait (lock, [this] { return released; });
    }

    bool waitUntilStarted()
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (5), [this] { return started; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        released = true;
        changed.notify_all();
    }

    int cancelRequestCount()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return cancelRequests;
    }

    /** Whether the thread that ran the fetch has ended, or ends within the time given. */
    bool fetchingThreadEnds (int timeoutMilliseconds)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return fetchingThread.endsWithin (timeoutMilliseconds);
    }

private:
    const juce::String answer;
    const bool cancelBlocks;
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, released = false;
    int cancelRequests = 0;
    SystemThread fetchingThread;
};

/** An update check held the way its owner holds it. */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    std::unique_ptr<UpdateChecker> startCheck (LocalHttpServer& server,
                                               int timeoutMs = UpdateChecker::connectionTimeoutMs)
    {
        EXPECT_TRUE (server.isListening());
        return UpdateChecker::launch (server.url (versionPath), recordOffers(), timeoutMs);
    }

    /** A check through the given fetch; keeping its code loaded is only counted (this program is never
        unloaded), and succeeds unless the test says otherwise. */
    std::unique_ptr<UpdateChecker> startCheck (std::shared_ptr<VersionFetch> fetch)
    {
        auto check = std::make_unique<UpdateChecker> (std::move (fetch), recordOffers(),
                                                      [this]
                                                      {
                                                          ++codeKeptLoaded;
                                                          return codeCanBeKeptLoaded;
                                                      });
        EXPECT_TRUE (check->start());
        return check;
    }

    UpdateChecker::OfferCallback recordOffers()
    {
        return [this] (const UpdateOffer& offer) { offers.push_back (offer); };
    }

    /** Whether the threads this test started have all ended by themselves within the time given. */
    bool waitForItsThreads (int timeoutMs) const
    {
        const Deadline deadline (timeoutMs);

        while (UpdateChecker::threadsRunning() > threadsBefore)
        {
            if (deadline.hasPassed())
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }

    /** Runs the message loop until the check's thread has ended by itself, then once more to deliver
        what it posted. Returns whether it ended in time. */
    bool finish (int timeoutMs) const
    {
        const Deadline deadline (timeoutMs);

        while (UpdateChecker::threadsRunning() > threadsBefore && ! deadline.hasPassed())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return UpdateChecker::threadsRunning() <= threadsBefore;
    }

    /** The count of check threads once it has held still for a while: threads that earlier tests
        of this program let go of may still be ending. */
    static int settledThreadCount()
    {
        auto count = UpdateChecker::threadsRunning();

        for (int unchangedFor = 0, waited = 0; unchangedFor < 3 && waited < 50; ++waited)
        {
            juce::Thread::sleep (100);
            const auto now = UpdateChecker::threadsRunning();
            unchangedFor = now == count ? unchangedFor + 1 : 0;
            count = now;
        }

        return count;
    }

    // A thread that an earlier test left blocked on purpose still counts.
    const int threadsBefore = UpdateChecker::threadsRunning();
    std::vector<UpdateOffer> offers;
    int codeKeptLoaded = 0;
    bool codeCanBeKeptLoaded = true;
};

/** Releases the fetch after a while from a thread of its own, so that a check that waits for it does
    not wait for ever. */
class ReleaseLater final
{
public:
    ReleaseLater (BlockingFetch& fetch, int milliseconds)
        : thread (
              [&fetch, milliseconds]
              {
                  std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
                  fetch.release();
              })
    {
    }

    ~ReleaseLater() { thread.join(); }

private:
    std::thread thread;
};
} // namespace

TEST_F (UpdateCheckerTest, ANewerVersionWithALinkIsOfferedOnTheMessageThread)
{
    LocalHttpServer server ({ 200, offerDocument ("1.0.1", "https://dl.example/rebounda-1.0.1.zip") });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (5000));
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (server.lastRequestLine(), "GET " + versionPath + " HTTP/1.1");

    ASSERT_EQ (offers.size(), 1u);
    EXPECT_EQ (offers[0].latestVersion, "1.0.1");
    EXPECT_EQ (offers[0].message, "Faster balls.");
    EXPECT_EQ (offers[0].downloadUrl, "https://dl.example/rebounda-1.0.1.zip");
}

TEST_F (UpdateCheckerTest, ADocumentOfExactlyTheLimitIsRead)
{
    const auto document = offerDocumentOfSize (WebVersionFetch::maximumDocumentBytes);
    ASSERT_EQ (document.getNumBytesAsUTF8(), (size_t) WebVersionFetch::maximumDocumentBytes);

    LocalHttpServer server ({ 200, document });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (5000));
    EXPECT_EQ (offers.size(), 1u);
}

TEST_F (UpdateCheckerTest, OffThisSystemTheWindowsLinkIsNotOffered)
{
    LocalHttpServer server ({ 200, R"({"latest_version":"2.0.0","windows_download_url":"https://dl.example/r.exe"})" });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (5000));
    EXPECT_EQ (server.requestCount(), 1);
#if JUCE_WINDOWS
    EXPECT_EQ (offers.size(), 1u);
#else
    EXPECT_TRUE (offers.empty());
#endif
}

TEST (UpdateCheckerVersion, TheBuiltInVersionIsOneZeroZero)
{
    EXPECT_EQ (UpdateChecker::builtInVersion(), "1.0.0");
}

//==============================================================================
struct SilentCase
{
    const char* name;
    LocalHttpServer::Response response;
    int timeoutMs;
};

void PrintTo (const SilentCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheckerSilenceTest : public UpdateCheckerTest, public ::testing::WithParamInterface<SilentCase>
{
};

TEST_P (UpdateCheckerSilenceTest, EndsByItselfAndOffersNothing)
{
    // Measured under Wine 8: a receive time-out set on the session handle, where the framework sets its
    // time-out, never reaches the session's connections (set on a connection or request it works); on
    // Windows the handles made from a session take its time-outs.
    if (GetParam().response.neverAnswer && isRunningUnderWine())
        GTEST_SKIP() << "under Wine, WinINet does not pass the framework's time-out on from the session to its "
                        "requests: a server that never answers holds the request until it closes";

    LocalHttpServer server (GetParam().response);
    auto check = startCheck (server, GetParam().timeoutMs);

    ASSERT_TRUE (finish (GetParam().timeoutMs + 4000));
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_TRUE (offers.empty());
}

INSTANTIATE_TEST_SUITE_P (
    FailedChecks, UpdateCheckerSilenceTest,
    ::testing::Values (
        SilentCase { "OlderVersion", { 200, offerDocument ("0.9.9", "https://dl.example/r.zip") }, 5000 },
        SilentCase { "EqualVersion", { 200, offerDocument ("1.0.0", "https://dl.example/r.zip") }, 5000 },
        SilentCase { "MalformedJson", { 200, R"({"latest_version":"2.0.0","fallback_download_url":)" }, 5000 },
        SilentCase { "NotAnObject", { 200, R"(["2.0.0","https://dl.example/r.zip"])" }, 5000 },
        SilentCase {
            "OneByteOverTheLimit", { 200, offerDocumentOfSize (WebVersionFetch::maximumDocumentBytes + 1) }, 5000 },
        SilentCase { "AHugeDocument", { 200, offerDocumentOfSize (4 * 1024 * 1024) }, 5000 },
        SilentCase { "DeeplyNestedArrays",
                     { 200, juce::String::repeatedString ("[", WebVersionFetch::maximumDocumentBytes) },
                     5000 },
        SilentCase { "PlainHttpLink", { 200, offerDocument ("2.0.0", "http://dl.example/r.zip") }, 5000 },
        SilentCase { "NoLink", { 200, R"({"latest_version":"2.0.0","message":"Soon."})" }, 5000 },
        SilentCase { "ServerError", { 500, offerDocument ("2.0.0", "https://dl.example/r.zip") }, 5000 },
        SilentCase { "NotFound", { 404, offerDocument ("2.0.0", "https://dl.example/r.zip") }, 5000 },
        SilentCase { "AServerThatNeverAnswers", { 200, {}, 0, true }, 1000 }),
    [] (const ::testing::TestParamInfo<SilentCase>& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// Letting go of a check whose request is still running: the owner never waits, no thread is killed,
// and nothing reaches the owner afterwards.

struct CancelCase
{
    const char* name;
    CancelTaken cancelTaken;
};

void PrintTo (const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheckerCancelTest : public UpdateCheckerTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P (UpdateCheckerCancelTest, LettingGoDuringAFetchIsPromptAndDeliversNothing)
{
    auto fetch =
        std::make_shared<BlockingFetch> (offerDocument ("2.0.0", "https://dl.example/r.zip"), GetParam().cancelTaken);
    CapturingLogger log;
    auto check = startCheck (fetch);
    ASSERT_TRUE (fetch->waitUntilStarted());

    {
        // The answer, an offer, comes after the owner has gone; the threads then end by themselves.
        ReleaseLater answer (*fetch, 3000);
        EXPECT_LT (letGo (check), promptMs);
    }

    ASSERT_TRUE (waitForItsThreads (5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // The request was asked to stop, and the code kept loaded for the threads left running.
    EXPECT_EQ (fetch->cancelRequestCount(), 1);
    EXPECT_EQ (codeKeptLoaded, 1);

    // Nor did the framework log "!! killing thread by force !!", or anything else.
    EXPECT_TRUE (offers.empty());
    EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (NetworkLayers, UpdateCheckerCancelTest,
                          ::testing::Values (CancelCase { "CancelIgnored", CancelTaken::ignored },
                                             CancelCase { "CancelWaitsForTheRequest",
                                                          CancelTaken::blocksUntilReleased }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (UpdateCheckerTest, ACheckThatHasEndedLeavesNothingBehind)
{
    auto fetch = std::make_shared<BlockingFetch> (offerDocument ("0.9.0", "https://dl.example/r.zip"));
    fetch->release();
    const auto checkThreads = settledThreadCount();

    auto check = startCheck (fetch);
    ASSERT_TRUE (finish (5000));
    letGo (check);

    // Its thread is gone, no thread was started to cancel it, and the code was not kept loaded: a host
    // may unload the plug-in at once. Only the check's own threads are looked at: under Wine every case
    // runs in one process, with threads of other cases and of the runtime coming and going meanwhile.
    EXPECT_EQ (UpdateChecker::threadsRunning(), checkThreads);
    EXPECT_TRUE (fetch->fetchingThreadEnds (1000));
    EXPECT_EQ (codeKeptLoaded, 0);
    EXPECT_EQ (fetch->cancelRequestCount(), 0);
}

TEST_F (UpdateCheckerTest, WhereItsCodeCannotBeKeptLoadedLettingGoWaitsForTheRequest)
{
    // Never seen in practice; but a thread must never outlive the code it runs.
    codeCanBeKeptLoaded = false;
    const auto checkThreads = settledThreadCount();
    auto fetch = std::make_shared<BlockingFetch> (offerDocument ("2.0.0", "https://dl.example/r.zip"));
    auto check = startCheck (fetch);
    ASSERT_TRUE (fetch->waitUntilStarted());

    ReleaseLater answer (*fetch, 500);
    letGo (check);

    EXPECT_EQ (UpdateChecker::threadsRunning(), checkThreads);
    EXPECT_EQ (codeKeptLoaded, 1);
    EXPECT_TRUE (offers.empty());
}

struct RequestCase
{
    const char* name;
    LocalHttpServer::Response response;

    /** How long to watch for an offer after letting go: past the moment the answer would come. */
    int watchMs;
};

void PrintTo (const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheckerRequestTest : public UpdateCheckerTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P (UpdateCheckerRequestTest, LettingGoIsPromptAndDeliversNothing)
{
    LocalHttpServer server (GetParam().response);
    CapturingLogger log;
    auto check = startCheck (server);
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    juce::Thread::sleep (100);

    // Well within the server's delay and the connection time-out of 5000 ms.
    EXPECT_LT (letGo (check), promptMs);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (GetParam().watchMs);
    EXPECT_TRUE (offers.empty());
    EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (
    ARequestStillRunning, UpdateCheckerRequestTest,
    ::testing::Values (RequestCase { "ASlowAnswerWithAnOffer",
                                     { 200, offerDocument ("2.0.0", "https://dl.example/r.zip"), 3000 },
                                     3500 },
                       RequestCase { "AServerThatNeverAnswers", { 200, {}, 0, true }, 300 }),
    [] (const ::testing::TestParamInfo<RequestCase>& testInfo) { return std::string (testInfo.param.name); });

TEST_F (UpdateCheckerTest, AnOfferPostedBeforeTheCheckerWasDestroyedIsDropped)
{
    LocalHttpServer server ({ 200, offerDocument ("2.0.0", "https://dl.example/r.zip") });
    auto check = startCheck (server);

    // The thread ends after posting its offer; the message loop has not run yet.
    ASSERT_TRUE (waitForItsThreads (5000));
    check.reset();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (offers.empty());
}

TEST_F (UpdateCheckerTest, DestroyingItBeforeItsThreadRanAsksNothing)
{
    LocalHttpServer server ({ 200, offerDocument ("2.0.0", "https://dl.example/r.zip") });

    {
        UpdateChecker unstarted (server.url (versionPath), recordOffers());
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (server.requestCount(), 0);
    EXPECT_TRUE (offers.empty());
}

//==============================================================================
// A check whose request never returns, left behind when its owner goes: the program it runs in must
// still end normally, through the framework's shutdown and the static destructors.

class UpdateCheckerLeftBlocked : public ::testing::TestWithParam<CancelCase>
{
};

TEST_P (UpdateCheckerLeftBlocked, LettingGoIsPromptAndLeavesTheThreadBlocked)
{
    // Never released: the thread stays inside the fetch for the rest of this program, and where the
    // cancel waits for the request, the cancel too.
    auto fetch =
        std::make_shared<BlockingFetch> (offerDocument ("2.0.0", "https://dl.example/r.zip"), GetParam().cancelTaken);
    auto check = std::make_unique<UpdateChecker> (fetch, [] (const UpdateOffer&) { ADD_FAILURE() << "offered"; });
    ASSERT_TRUE (check->start());
    ASSERT_TRUE (fetch->waitUntilStarted());

    EXPECT_LT (letGo (check), promptMs);

    // Still running, at least this one: threads that earlier tests left may end meanwhile, so the
    // count is not compared with the one before.
    EXPECT_GE (UpdateChecker::threadsRunning(), 1);
}

INSTANTIATE_TEST_SUITE_P (NetworkLayers, UpdateCheckerLeftBlocked,
                          ::testing::Values (CancelCase { "CancelIgnored", CancelTaken::ignored },
                                             CancelCase { "CancelWaitsForTheRequest",
                                                          CancelTaken::blocksUntilReleased }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (UpdateCheckerLeftBlockedProgram, StillEndsNormallyAfterwards)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const juce::String onlyThatTest (
        "--gtest_filter=NetworkLayers/UpdateCheckerLeftBlocked.LettingGoIsPromptAndLeavesTheThreadBlocked/*");

#if JUCE_WINDOWS
    const juce::StringArray command { program, onlyThatTest };
#else
    // The framework reads an end by a signal as exit code 0; the shell reports it as 128 + the signal.
    const juce::StringArray command { "/bin/sh", "-c", "\"$0\" \"$1\"; echo \"exit code $?\"", program, onlyThatTest };
#endif

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (command));

    // Only a bound for a program that hangs at its end.
    if (! child.waitForProcessToFinish (60000))
    {
        child.kill();
        FAIL() << "the program did not end";
    }

    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (output.contains ("[  PASSED  ] 2 tests.")) << output;
#if JUCE_WINDOWS
    EXPECT_EQ (child.getExitCode(), 0u) << output;
#else
    EXPECT_TRUE (output.trimEnd().endsWith ("exit code 0")) << output;
#endif
}
