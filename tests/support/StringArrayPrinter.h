#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
/** Lets GoogleTest show a StringArray's texts in a failure message instead of its bytes. */
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "{ \"" << strings.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce
