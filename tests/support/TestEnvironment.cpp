#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace
{
juce::File& testHome()
{
    static juce::File home;
    return home;
}

/** Points HOME and XDG_CONFIG_HOME at a fresh temporary folder before JUCE asks for any path. */
void isolateHome()
{
    char pattern[] = "/tmp/rebounda-test-XXXXXX";
    const auto* made = mkdtemp (pattern);

    if (made == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (2);
    }

    testHome() = juce::File (made);
    setenv ("HOME", made, 1);
    setenv ("XDG_CONFIG_HOME", (juce::String (made) + "/.config").toRawUTF8(), 1);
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

//==============================================================================
ScopedTestHome::ScopedTestHome()
    : folder (getTestHome().getNonexistentChildFile ("home", {}, false))
    , previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    , previousConfigHome (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
{
    folder.createDirectory();
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
}

ScopedTestHome::~ScopedTestHome()
{
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", previousConfigHome.toRawUTF8(), 1);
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
    // A peer that has gone (a client of the tests' local HTTP server, the X server) must make a write
    // fail, not end the test program.
    std::signal (SIGPIPE, SIG_IGN);

    isolateHome();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const auto result = RUN_ALL_TESTS();

    // Also when only the test list was asked for, which runs no environment.
    testHome().deleteRecursively();
    return result;
}
