#pragma once

#include <juce_core/juce_core.h>

/** A time limit counted from when it is made. It compares the time gone by, not clock readings: the
    millisecond counter wraps round every 49.7 days of a machine's uptime, and a limit reckoned as
    "now + time" past the wrap would pass at once. */
class Deadline final
{
public:
    explicit Deadline (int milliseconds)
        : start (juce::Time::getMillisecondCounter())
        , length ((juce::uint32) milliseconds)
    {
    }

    bool hasPassed() const { return juce::Time::getMillisecondCounter() - start > length; }

private:
    const juce::uint32 start, length;
};
