#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** The private home folder that every test process runs in; nothing touches the real user's. */
juce::File getTestHome();

/** For one test: HOME and XDG_CONFIG_HOME point at a fresh empty folder inside getTestHome(), so
    tests that share a process never see each other's preset folders or settings files. The
    previous values come back at destruction. */
class ScopedTestHome final
{
public:
    ScopedTestHome();
    ~ScopedTestHome();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    juce::String previousHome, previousConfigHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedTestHome)
};

/** Collects the lines written to the framework's logger while it is alive. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger();
    ~CapturingLogger() override;

    juce::StringArray getLines() const;
    bool contains (const juce::String& line) const;
    bool containsStartingWith (const juce::String& start) const;
    int countStartingWith (const juce::String& start) const;
    void clear();

private:
    void logMessage (const juce::String& message) override;

    juce::Logger* previous = nullptr;
    mutable std::mutex mutex;
    juce::StringArray lines;
};
