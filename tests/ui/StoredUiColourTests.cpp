/*
 * Checks how an accent colour is turned into stored text and read back. A table of named cases
 * feeds texts to parseStoredUiColour and compares the ARGB value it returns. Each case's own name
 * becomes the generated test's name, so a failure shows which reading rule broke. A second test
 * sends every palette entry through storedUiColourText and back.
 */
#include "ui/StoredUiColour.h"

#include "ui/PaletteEntry.h"

#include <gtest/gtest.h>

namespace
{
// One parse case: name becomes the generated test's suffix, text is what was stored, and argb is
// the colour expected from it.
struct ParseCase
{
    const char* name;
    const char* text;
    juce::uint32 argb;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredUiColourParseTest : public ::testing::TestWithParam<ParseCase>
{
};
} // namespace

TEST_P (StoredUiColourParseTest, ReadsTheStoredText)
{
    // On failure, the streamed hex shows the ARGB value actually read, so a wrong alpha or a
    // dropped digit is visible at once.
    EXPECT_EQ (parseStoredUiColour (GetParam().text).getARGB(), GetParam().argb)
        << juce::String::toHexString (parseStoredUiColour (GetParam().text).getARGB());
}

// The expectations set the reading rules. Hex digits are gathered in either case and every other
// character is skipped. "0xff00bfff" gives the nine digits 0ff00bfff, and only the low 32 bits are
// kept, which leaves 0xff00bfff. Six or fewer digits get full alpha, so "abc" gives 0xff000abc.
// Text with no hex digit gives the same value as "FF20B2AA".
INSTANTIATE_TEST_SUITE_P (StoredUiColourTexts, StoredUiColourParseTest,
                          ::testing::Values (ParseCase { "APaletteChoice", "ff00bfff", 0xff00bfff },
                                             ParseCase { "UpperCaseDigits", "FF20B2AA", 0xff20b2aa },
                                             ParseCase { "White", "ffffffff", 0xffffffff },
                                             ParseCase { "TranslucentWithEightDigits", "8000bfff", 0x8000bfff },
                                             ParseCase { "SixDigitsWithoutAlphaCountAsOpaque", "00bfff", 0xff00bfff },
                                             ParseCase { "FewerDigitsCountAsOpaqueToo", "abc", 0xff000abc },
                                             ParseCase { "OtherCharactersAreSkipped", "#ff-00-bf-ff", 0xff00bfff },
                                             ParseCase { "AHexPrefixIsReadAsDigitsAndLetterSkipped", "0xff00bfff",
                                                         0xff00bfff },
                                             ParseCase { "OnlyTheLowThirtyTwoBitsRemain", "12ffff69b4", 0xffff69b4 },
                                             ParseCase { "NoHexDigitFallsBackToTheDefault", "pink", 0xff20b2aa },
                                             ParseCase { "EmptyTextFallsBackToTheDefault", "", 0xff20b2aa }),
                          [] (const ::testing::TestParamInfo<ParseCase>& param)
                          { return std::string (param.param.name); });

// Every palette colour must be written as exactly eight lower-case hex digits that parse back to
// the same colour, so a stored choice returns unchanged.
TEST (StoredUiColour, EveryPaletteColourSurvivesStoringAsEightLowerCaseDigits)
{
    for (const auto& entry : paletteColourNames())
    {
        const auto text = storedUiColourText (entry.colour);
        EXPECT_EQ (text.length(), 8) << entry.name;
        EXPECT_EQ (text, text.toLowerCase()) << entry.name;
        EXPECT_EQ (parseStoredUiColour (text), entry.colour) << entry.name;
    }

    // Fixed spellings pin the digit order to that of getARGB, alpha first.
    EXPECT_EQ (storedUiColourText (juce::Colour (0xff00bfff)), "ff00bfff");
    EXPECT_EQ (storedUiColourText (juce::Colours::white), "ffffffff");
}
