#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#if JUCE_WINDOWS
#include <process.h>
#endif

namespace
{
juce::File& testHome()
{
    static juce::File home;
    return home;
}

/** Points the variables that name the user's folders at the given folder. */
void pointUserFoldersAt (const juce::File& folder)
{
    setEnvironmentVariable ("HOME", folder.getFullPathName());
    setEnvironmentVariable ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName());
#if JUCE_WINDOWS
    // Where the product keeps its files on Windows (the shell's own folder is not moved by HOME).
    setEnvironmentVariable ("APPDATA", folder.getChildFile (".config").getFullPathName());
#endif
}

/** Points the user's folders at a fresh temporary folder before JUCE asks for any path. */
void isolateHome()
{
#if JUCE_WINDOWS
    // The small volume the test run gives for the tests' files (a full disk is made by filling it; see
    // ScopedFullDisk), else the system's temporary folder; under a name no other test process picks.
    const auto volume = juce::SystemStats::getEnvironmentVariable ("REBOUNDA_TEST_VOLUME", {});
    const auto base = juce::File::isAbsolutePath (volume) ? juce::File (volume)
                                                          : juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto made = base.getChildFile ("rebounda-test-" + juce::String (_getpid()) + "-" +
                                         juce::String::toHexString (juce::Random().nextInt64()));

    if (! made.createDirectory().wasOk() || ! made.getChildFile ("temp").createDirectory().wasOk())
    {
        std::fprintf (stderr, "cannot create %s\n", made.getFullPathName().toRawUTF8());
        std::exit (2);
    }

    testHome() = made;

    // The temporary folder too, so that every file the tests make lies on that volume.
    setEnvironmentVariable ("TEMP", made.getChildFile ("temp").getFullPathName());
    setEnvironmentVariable ("TMP", made.getChildFile ("temp").getFullPathName());
#else
    char pattern[] = "/tmp/rebounda-test-XXXXXX";
    const auto* made = mkdtemp (pattern);

    if (made == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (2);
    }

    testHome() = juce::File (made);
#endif

    pointUserFoldersAt (testHome());
}

/** The tests ask servers of their own on the loopback address, or a name server of their own: a proxy
    that the machine names (curl and WinINet both read these) would take those requests elsewhere. */
void bypassTheMachinesProxy()
{
    for (const auto* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetEnvironmentVariable (name);
}

class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }

    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

juce::File getTestHome()
{
    return testHome();
}

void setEnvironmentVariable (const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    _putenv_s (name, value.toRawUTF8());
#else
    setenv (name, value.toRawUTF8(), 1);
#endif
}

void unsetEnvironmentVariable (const char* name)
{
#if JUCE_WINDOWS
    _putenv_s (name, ""); // an empty value removes it
#else
    unsetenv (name);
#endif
}

bool isRunningUnderWine()
{
#if JUCE_WINDOWS
    // Wine's own system library has a function Windows' lacks.
    juce::DynamicLibrary ntdll;
    return ntdll.open ("ntdll.dll") && ntdll.getFunction ("wine_get_version") != nullptr;
#else
    return false;
#endif
}

//==============================================================================
ScopedTestHome::ScopedTestHome()
    : folder (getTestHome().getNonexistentChildFile ("home", {}, false))
    , previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    , previousConfigHome (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
    , previousAppData (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}))
{
    folder.createDirectory();
    pointUserFoldersAt (folder);
}

ScopedTestHome::~ScopedTestHome()
{
    setEnvironmentVariable ("HOME", previousHome);
    setEnvironmentVariable ("XDG_CONFIG_HOME", previousConfigHome);
#if JUCE_WINDOWS
    setEnvironmentVariable ("APPDATA", previousAppData);
#endif
    folder.deleteRecursively();
}

//==============================================================================
CapturingLogger::CapturingLogger()
    : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

CapturingLogger::~CapturingLogger()
{
    juce::Logger::setCurrentLogger (previous);
}

juce::StringArray CapturingLogger::getLines() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return lines;
}

bool CapturingLogger::contains (const juce::String& line) const
{
    return getLines().contains (line);
}

bool CapturingLogger::containsStartingWith (const juce::String& start) const
{
    return countStartingWith (start) > 0;
}

int CapturingLogger::countStartingWith (const juce::String& start) const
{
    int count = 0;

    for (auto& line : getLines())
        if (line.startsWith (start))
            ++count;

    return count;
}

void CapturingLogger::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    lines.clear();
}

void CapturingLogger::logMessage (const juce::String& message)
{
    const std::lock_guard<std::mutex> lock (mutex);
    lines.add (message);
}

//==============================================================================
int main (int argc, char** argv)
{
#ifdef SIGPIPE
    // A peer that has gone (a client of the tests' local HTTP server, the X server) must make a write
    // fail, not end the test program.
    std::signal (SIGPIPE, SIG_IGN);
#endif

    isolateHome();
    bypassTheMachinesProxy();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const auto result = RUN_ALL_TESTS();

    // Also when only the test list was asked for, which runs no environment.
    testHome().deleteRecursively();
    return result;
}
