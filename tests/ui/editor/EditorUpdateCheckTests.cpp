/*
 * Exercises the editor's update check against a LocalHttpServer on the loopback address. The
 * fetching code is the real one; only the version document's address and the time-out are changed,
 * through the test environment. Each test starts a server with one canned response and opens an
 * editor. It then pumps the message loop until the request, or its outcome, is seen. A newer
 * version must show the Update button and a bubble, and a click must open the download link. Every
 * other answer must show nothing. Closing the editor and the processor while a request is open
 * must return at once and log nothing.
 */
#include "support/DisplayForTests.h"
#include "support/LocalHttpServer.h"
#include "ui/editor/EditorFixture.h"

#include <ostream>

// The editor's update check with its real fetching code, pointed at a server on the loopback address.
// The product itself asks only its https address; plain http is for this local server.

namespace
{
constexpr const char* documentPath = "/brightfold/rebounda-version.json";

// Builds the JSON body by plain concatenation, so the arguments are not escaped and must hold no
// quote or backslash. The Windows link is left empty in every case, so the fallback link is the
// only one the document gives.
juce::String versionDocument (const juce::String& version, const juce::String& link, const juce::String& message = {})
{
    return "{ \"latest_version\": \"" + version + "\", \"message\": \"" + message +
           "\", \"windows_download_url\": \"\", \"fallback_download_url\": \"" + link + "\" }";
}

class EditorUpdateCheckTest : public ::testing::Test
{
protected:
    /** Opens an editor whose update check asks this server; its first timer tick starts the check. */
    void openEditorAsking (const LocalHttpServer& server, int timeoutMs = 1000)
    {
        // The environment is handed openedPages, and the click test reads from it which link the
        // editor asked to open.
        auto environment = testEnvironment (&openedPages);
        environment.versionDocument = server.url (documentPath);
        environment.versionCheckTimeoutMs = timeoutMs;
        editor = std::make_unique<LumovanceAudioProcessorEditor> (engine->processor, std::move (environment));
    }

    void closeEditor()
    {
        // JUCE's editor destructor asserts that the processor no longer holds it as its active
        // editor, so the processor is told first, as a plug-in wrapper does.
        if (editor != nullptr)
            engine->processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    // Also runs after a test that has already closed the editor. Editor is then null, so engine,
    // which that test may have reset, is not dereferenced.
    ~EditorUpdateCheckTest() override { closeEditor(); }

    // The result is dereferenced unchecked, so every editor must hold a button named Update,
    // whether it is visible or not.
    juce::Button& updateButton() { return *findButtonNamed (*editor, "Update"); }

    // May be null before any bubble has been made; ShowsNothing accepts null as well as hidden.
    juce::BubbleMessageComponent* bubble() { return findChild<juce::BubbleMessageComponent> (*editor); }

    ScopedTestHome home;
    // Held by pointer so the closing test can destroy the processor while its check is still open.
    std::unique_ptr<EngineHarness> engine = std::make_unique<EngineHarness>();
    juce::StringArray openedPages;
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;
};

struct SilentCase
{
    const char* name;
    // The one answer the server gives to every request; the editor must show nothing for it.
    LocalHttpServer::Response response;
};

void PrintTo (const SilentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SilentUpdateCheckTest : public EditorUpdateCheckTest, public ::testing::WithParamInterface<SilentCase>
{
};
} // namespace

TEST_F (EditorUpdateCheckTest, ANewerVersionShowsTheUpdateButtonAndTheBubble)
{
    LocalHttpServer server ({ 200, versionDocument ("1.2.0", "https://downloads.example.com/rebounda-1.2.0.tar.gz") });
    openEditorAsking (server);

    // The answer reaches the editor only while the message loop runs, so the test pumps until the
    // flag turns true or 5000 ms pass.
    ASSERT_TRUE (DisplayForTests::pumpUntil ([this] { return editor->isUpdateAvailable(); }, 5000));
    EXPECT_EQ (server.lastRequestLine(), juce::String ("GET ") + documentPath + " HTTP/1.1");

    EXPECT_TRUE (updateButton().isVisible());
    // The Update button takes the header slot at x 163, 26 px square, 2 px below the top.
    EXPECT_EQ (updateButton().getBounds(), juce::Rectangle<int> (163, 2, 26, 26));
    ASSERT_NE (bubble(), nullptr);
    EXPECT_TRUE (bubble()->isVisible());

    updateButton().triggerClick();
    DisplayForTests::pumpMessages (30);
    EXPECT_EQ (openedPages, juce::StringArray { "https://downloads.example.com/rebounda-1.2.0.tar.gz" });
}

TEST_F (EditorUpdateCheckTest, TheProcessorAsksOnceHoweverOftenItsEditorOpens)
{
    LocalHttpServer server ({ 200, versionDocument ("1.2.0", "https://downloads.example.com/r.tar.gz") });
    openEditorAsking (server);
    ASSERT_TRUE (DisplayForTests::pumpUntil ([&server] { return server.requestCount() >= 1; }, 5000));
    closeEditor(); // before the answer could be shown: it is dropped

    // This second editor sees the same processor. The count of 1 below shows the processor did not
    // ask again, and the answer the first editor missed is not shown now.
    openEditorAsking (server);
    DisplayForTests::pumpMessages (300);

    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_FALSE (editor->isUpdateAvailable());
    EXPECT_FALSE (updateButton().isVisible());
}

TEST_P (SilentUpdateCheckTest, ShowsNothing)
{
    LocalHttpServer server (GetParam().response);
    openEditorAsking (server);

    ASSERT_TRUE (DisplayForTests::pumpUntil ([&server] { return server.requestCount() >= 1; }, 5000));
    // A server that never answers gets 1500 ms, past the 1000 ms time-out set by openEditorAsking,
    // so the time-out path runs. The other cases need only time for their reply to arrive.
    DisplayForTests::pumpMessages (GetParam().response.neverAnswer ? 1500 : 400);

    EXPECT_FALSE (editor->isUpdateAvailable());
    EXPECT_FALSE (updateButton().isVisible());
    EXPECT_TRUE (bubble() == nullptr || ! bubble()->isVisible());
}

// Each case differs from the good answer in one way: a version not newer than 1.0.0, a truncated
// body, a 70 KiB message, a plain http link, no link, or no reply at all.
INSTANTIATE_TEST_SUITE_P (
    Answers, SilentUpdateCheckTest,
    ::testing::Values (
        SilentCase { "OlderVersion", { 200, versionDocument ("0.9.9", "https://downloads.example.com/r.tar.gz") } },
        SilentCase { "SameVersion", { 200, versionDocument ("1.0.0", "https://downloads.example.com/r.tar.gz") } },
        SilentCase { "MalformedJson", { 200, "{ \"latest_version\": \"2.0.0\", " } },
        SilentCase { "OversizedDocument",
                     { 200, versionDocument ("2.0.0", "https://downloads.example.com/r.tar.gz",
                                             juce::String::repeatedString ("x", 70 * 1024)) } },
        SilentCase { "LinkNotHttps", { 200, versionDocument ("2.0.0", "http://downloads.example.com/r.tar.gz") } },
        SilentCase { "NoLink", { 200, versionDocument ("2.0.0", "") } },
        SilentCase { "ServerNeverAnswers", { 200, {}, 0, true } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct ClosingCase
{
    const char* name;
    LocalHttpServer::Response response;
};

void PrintTo (const ClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClosingThePlugInDuringTheCheckTest : public EditorUpdateCheckTest,
                                           public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P (ClosingThePlugInDuringTheCheckTest, NeitherWaitsForItNorKillsItsThread)
{
    LocalHttpServer server (GetParam().response);
    // A 5000 ms time-out, so that it is the closing, not the time-out, that ends the wait.
    openEditorAsking (server, 5000);
    ASSERT_TRUE (DisplayForTests::pumpUntil ([&server] { return server.requestCount() >= 1; }, 5000));

    // Collects every log line from here to the end of the test, including those written while the
    // editor and processor go down.
    CapturingLogger log;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    closeEditor();
    engine.reset(); // the processor as well: the plug-in is gone
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_LT (tookMs, 1000.0);          // well inside the server's silence and the 5 s time-out
    DisplayForTests::pumpMessages (100); // an answer posted meanwhile finds nobody

    // Nor did the framework log "!! killing thread by force !!", or anything else.
    EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (
    UpdateCheck, ClosingThePlugInDuringTheCheckTest,
    ::testing::Values (ClosingCase { "ASlowAnswer",
                                     { 200, versionDocument ("1.2.0", "https://downloads.example.com/r.tar.gz"),
                                       3000 } },
                       ClosingCase { "AServerThatNeverAnswers", { 200, {}, 0, true } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
