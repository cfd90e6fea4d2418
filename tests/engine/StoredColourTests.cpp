/*
 * Checks how a stored colour's text becomes a 32-bit ARGB value and back: a parameterised suite
 * feeds table cases to parse, and a plain test checks the exact text toText writes and that parse
 * reads it back.
 */
#include "engine/StoredColour.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// One parse case: name becomes the generated test's suffix and its printed label, text is what
// parse is given, and argb is the value it must return.
struct ParseCase
{
    const char* name;
    const char* text;
    uint32_t argb;
};

// gtest finds this by argument-dependent lookup and prints a failing case by its name instead of
// its raw bytes.
void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredColourParseTest : public ::testing::TestWithParam<ParseCase>
{
};
} // namespace

TEST_P (StoredColourParseTest, ReadsTheStoredText)
{
    // On failure the actual value is printed in hex, so a wrong alpha byte is plain to see.
    EXPECT_EQ (StoredColour::parse (GetParam().text), GetParam().argb)
        << juce::String::toHexString ((juce::int64) StoredColour::parse (GetParam().text));
}

// The cases pin the rules: non-hex characters are skipped, so "0xff00bfff" reads as 0x0ff00bfff
// and keeping the low 32 bits gives 0xff00bfff; a zero alpha byte counts as ff, so "20b2aa" and
// "00ffffff" come back opaque; text with no hex digit gives 0xff20b2aa.
INSTANTIATE_TEST_SUITE_P (
    StoredColourTexts, StoredColourParseTest,
    ::testing::Values (ParseCase { "APaletteChoice", "ff00bfff", 0xff00bfff },
                       ParseCase { "UpperCaseDigits", "FF20B2AA", 0xff20b2aa },
                       ParseCase { "White", "ffffffff", 0xffffffff },
                       ParseCase { "TranslucentWithEightDigits", "8000bfff", 0x8000bfff },
                       ParseCase { "SixDigitsWithoutAlphaCountAsOpaque", "20b2aa", 0xff20b2aa },
                       ParseCase { "FewerDigitsCountAsOpaqueToo", "abc", 0xff000abc },
                       ParseCase { "AZeroAlphaInFrontCountsAsOpaque", "00ffffff", 0xffffffff },
                       ParseCase { "AllZeroIsOpaqueBlack", "00000000", 0xff000000 },
                       ParseCase { "OtherCharactersAreSkipped", "#ff-00-bf-ff", 0xff00bfff },
                       ParseCase { "AHexPrefixIsReadAsDigitsAndLetterSkipped", "0xff00bfff", 0xff00bfff },
                       ParseCase { "OnlyTheLowThirtyTwoBitsRemain", "12ffff69b4", 0xffff69b4 },
                       ParseCase { "TheLowThirtyTwoBitsMayHaveNoAlphaEither", "ff0020b2aa", 0xff20b2aa },
                       ParseCase { "NoHexDigitFallsBackToTheDefault", "x", 0xff20b2aa },
                       ParseCase { "EmptyTextFallsBackToTheDefault", "", 0xff20b2aa }),
    [] (const ::testing::TestParamInfo<ParseCase>& param) { return std::string (param.param.name); });

TEST (StoredColour, IsWrittenAsLowerCaseHexadecimalWithoutLeadingZerosAndReadBack)
{
    EXPECT_EQ (StoredColour::toText (0xff00bfff), "ff00bfff");
    EXPECT_EQ (StoredColour::toText (0xffffffff), "ffffffff");
    EXPECT_EQ (StoredColour::toText (0x0020b2aa), "20b2aa");

    // Only values with a non-zero alpha byte can make the round trip: 0x0020b2aa is written as
    // "20b2aa", which parse reads back as 0xff20b2aa.
    for (const auto argb : { 0xff20b2aau, 0xffe6e6fau, 0x8000bfffu, 0xff000000u })
        EXPECT_EQ (StoredColour::parse (StoredColour::toText (argb)), argb) << StoredColour::toText (argb);
}
