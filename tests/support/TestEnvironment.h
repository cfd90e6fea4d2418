#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** The private home folder that every test process runs in; nothing touches the real user's. */
juce::File getTestHome();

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
