#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** The private home folder that every test process runs in; nothing touches the real user's. */
juce::File getTestHome();

/** Sets an environment variable of this process (setenv, on Windows _putenv_s). */
void setEnvironmentVariable (const char* name, const juce::String& value);

/** Removes an environment variable of this process. */
void unsetEnvironmentVariable (const char* name);

/** True for a Windows program that runs under Wine rather than on Windows itself. */
bool isRunningUnderWine();

/** For one test: HOME and XDG_CONFIG_HOME (on Windows also APPDATA, the application-data folder)
    point at a fresh empty folder inside getTestHome(), so tests that share a process never see
    each other's preset folders or settings files. The application-data folder is the folder's
    ".config" on both systems. The previous values come back at destruction. */
class ScopedTestHome final
{
public:
    ScopedTestHome();
    ~ScopedTestHome();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    juce::String previousHome, previousConfigHome, previousAppData;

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
