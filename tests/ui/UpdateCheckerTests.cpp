/*
 * Tests the update check against an HTTP server running on this machine. Each test starts an
 * UpdateChecker thread pointed at the server and runs the message loop until the thread ends. It
 * then checks what the server received and which offers reached the callback. Offers are collected
 * in the fixture's vector by a callback that is only delivered when the message loop runs. A
 * parameterised table lists answers that must end the check quietly. The last tests destroy the
 * checker at several moments to show that cancelling is prompt and that a late offer is dropped.
 */
#include "ui/UpdateChecker.h"
#include "ui/WebVersionFetch.h"

#include "support/LocalHttpServer.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
const juce::String versionPath ("/brightfold/rebounda-version.json");

// Pastes the values into the JSON unescaped, so callers pass text with no quotes or backslashes.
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
    // Drops the closing brace, pads with spaces, then restores the brace, so the length is exactly
    // bytes and the JSON still parses; bytes is expected to be at least the length of the core
    // document.
    return core.dropLastCharacters (1) + juce::String::repeatedString (" ", bytes - core.length()) + "}";
}

juce::uint32 millisecondsSince (juce::uint32 start)
{
    // Unsigned subtraction stays correct if the millisecond counter wraps between the two reads.
    return juce::Time::getMillisecondCounter() - start;
}

/** An update check pointed at a server on this machine, held the way its owner holds it. */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    // The caller owns the returned thread; resetting it is how the tests destroy a check partway
    // through.
    std::unique_ptr<juce::Thread> startCheck (LocalHttpServer& server,
                                              int timeoutMs = UpdateChecker::connectionTimeoutMs)
    {
        EXPECT_TRUE (server.isListening());
        return UpdateChecker::launch (
            server.url (versionPath), [this] (const UpdateOffer& offer) { offers.push_back (offer); }, timeoutMs);
    }

    /** Runs the message loop until the check's thread has ended by itself, then once more to deliver
        what it posted. Returns whether it ended in time. */
    static bool finish (juce::Thread& check, int timeoutMs)
    {
        const auto start = juce::Time::getMillisecondCounter();

        // Polls in 10 ms slices so that posted messages are handled while waiting, and stops at
        // the deadline even if the thread is still running.
        while (check.isThreadRunning() && millisecondsSince (start) < (juce::uint32) timeoutMs)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        // One more pass after the thread has ended, because an offer posted from the thread is
        // only delivered when the loop runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return ! check.isThreadRunning();
    }

    std::vector<UpdateOffer> offers;
};
} // namespace

TEST_F (UpdateCheckerTest, ANewerVersionWithALinkIsOfferedOnTheMessageThread)
{
    LocalHttpServer server ({ 200, offerDocument ("1.0.1", "https://dl.example/rebounda-1.0.1.zip") });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (*check, 5000));
    EXPECT_EQ (server.requestCount(), 1);
    // Exactly one plain GET of the configured path is made.
    EXPECT_EQ (server.lastRequestLine(), "GET " + versionPath + " HTTP/1.1");

    ASSERT_EQ (offers.size(), 1u);
    EXPECT_EQ (offers[0].latestVersion, "1.0.1");
    EXPECT_EQ (offers[0].message, "Faster balls.");
    EXPECT_EQ (offers[0].downloadUrl, "https://dl.example/rebounda-1.0.1.zip");
}

TEST_F (UpdateCheckerTest, ADocumentOfExactlyTheLimitIsRead)
{
    // A document of exactly the limit must be accepted; the OneByteOverTheLimit case below
    // requires one more byte to be refused.
    const auto document = offerDocumentOfSize (WebVersionFetch::maximumDocumentBytes);
    ASSERT_EQ (document.getNumBytesAsUTF8(), (size_t) WebVersionFetch::maximumDocumentBytes);

    LocalHttpServer server ({ 200, document });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (*check, 5000));
    EXPECT_EQ (offers.size(), 1u);
}

TEST_F (UpdateCheckerTest, OffThisSystemTheWindowsLinkIsNotOffered)
{
    // The only link given is for Windows, so only a Windows build may offer it.
    LocalHttpServer server ({ 200, R"({"latest_version":"2.0.0","windows_download_url":"https://dl.example/r.exe"})" });
    auto check = startCheck (server);

    ASSERT_TRUE (finish (*check, 5000));
    EXPECT_EQ (server.requestCount(), 1);
#if JUCE_WINDOWS
    EXPECT_EQ (offers.size(), 1u);
#else
    EXPECT_TRUE (offers.empty());
#endif
}

TEST (UpdateCheckerVersion, TheBuiltInVersionIsOneZeroZero)
{
    // The table's versions are judged against this one: 0.9.9 and 1.0.0 must stay silent, and
    // 1.0.1 is offered.
    EXPECT_EQ (UpdateChecker::builtInVersion(), "1.0.0");
}

//==============================================================================
struct SilentCase
{
    const char* name;
    LocalHttpServer::Response response;
    // How long the check may wait for the server; finish is given 4000 ms beyond this.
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
    LocalHttpServer server (GetParam().response);
    auto check = startCheck (server, GetParam().timeoutMs);

    // Each case must end by itself within its time-out plus that margin, after exactly one
    // request, without any offer.
    ASSERT_TRUE (finish (*check, GetParam().timeoutMs + 4000));
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_TRUE (offers.empty());
}

// Each case would look like an offer if read loosely. They fail because the version is not newer,
// the body is broken, not an object, too large or nested too deep, the link is plain http or
// missing, or the status is an error. The last server never answers, and its check's time-out is
// cut to 1000 ms.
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
TEST_F (UpdateCheckerTest, DestroyingItDuringASlowAnswerCancelsPromptlyAndDeliversNothing)
{
    // The answer would come, with an offer, well after the owner is gone.
    LocalHttpServer server ({ 200, offerDocument ("2.0.0", "https://dl.example/r.zip"), 3000 });
    auto check = startCheck (server);
    // Waits until the request has arrived, so the reset below interrupts a request in progress
    // rather than a thread that has not yet asked.
    ASSERT_TRUE (server.waitForRequests (1, 5000));

    const auto start = juce::Time::getMillisecondCounter();
    check.reset();
    const auto destroyMs = millisecondsSince (start);

    // Well within the connection time-out of 5000 ms: the request was cancelled, not waited out.
    EXPECT_LT (destroyMs, 2500u);
    std::cout << "destroying a check waiting for its answer took " << destroyMs << " ms\n";

    // Runs the loop past the server's 3000 ms delay, so any offer from an uncancelled request
    // would have arrived by now.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3500);
    EXPECT_TRUE (offers.empty());
}

TEST_F (UpdateCheckerTest, DestroyingItWhileAServerNeverAnswersIsPrompt)
{
    LocalHttpServer server ({ 200, {}, 0, true });
    auto check = startCheck (server);
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    // A short pause so that destruction happens while the check is waiting on the open, silent
    // connection.
    juce::Thread::sleep (200);

    const auto start = juce::Time::getMillisecondCounter();
    check.reset();
    EXPECT_LT (millisecondsSince (start), 2500u);
    EXPECT_TRUE (offers.empty());
}

TEST_F (UpdateCheckerTest, AnOfferPostedBeforeTheCheckerWasDestroyedIsDropped)
{
    LocalHttpServer server ({ 200, offerDocument ("2.0.0", "https://dl.example/r.zip") });
    auto check = startCheck (server);

    // The thread ends after posting its offer; the message loop has not run yet.
    ASSERT_TRUE (check->waitForThreadToExit (5000));
    // The posted offer is still pending in the message queue; running the loop below after the
    // reset must deliver nothing.
    check.reset();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (offers.empty());
}

TEST_F (UpdateCheckerTest, DestroyingItBeforeItsThreadRanAsksNothing)
{
    LocalHttpServer server ({ 200, offerDocument ("2.0.0", "https://dl.example/r.zip") });

    {
        // Constructed directly instead of through launch, and destroyed at the end of this block;
        // the test expects no request to reach the server.
        UpdateChecker unstarted (server.url (versionPath),
                                 [this] (const UpdateOffer& offer) { offers.push_back (offer); });
    }

    // A loop run gives any stray posted message the chance to arrive before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (server.requestCount(), 0);
    EXPECT_TRUE (offers.empty());
}
