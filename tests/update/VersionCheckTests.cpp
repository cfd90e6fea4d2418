/*
 * Checks the functions an update check is built from: reading version numbers, comparing a version
 * with the built-in one, picking a usable download link for a platform, building an offer, parsing
 * a version document under a nesting limit, shortening the bubble text, and the web addresses.
 * Most groups are gtest value-parameterised tables in which each case struct holds a name and its
 * inputs and expected result. The helpers turn each name into the case's test name, and nothing is
 * shared between cases.
 */
#include "update/UpdateBubbleText.h"
#include "update/VersionDocument.h"
#include "update/VersionNumbers.h"
#include "update/WebEndpoints.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Gives each parameterised case its own name as the test name; gtest accepts only letters, digits
// and underscores there, and each name must be unique within its instantiation.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Reads the raw literal as UTF-8 before parsing, so the documents in the tables reach the code
// under test exactly as a server would send them.
juce::var parseJson (const char* text)
{
    return juce::JSON::parse (juce::String::fromUTF8 (text));
}
} // namespace

//==============================================================================
struct VersionTextCase
{
    // Used both for the test name and, through PrintTo, in failure messages.
    const char* name;
    const char* text;
    // Expected major, minor and patch, in that order; a part the text lacks is expected as zero.
    std::array<int, 3> parts;
};

// Without this overload gtest would print the struct as raw bytes when a case fails; printing the
// name alone points straight at the case.
void PrintTo (const VersionTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseVersionNumbersTest : public ::testing::TestWithParam<VersionTextCase>
{
};

TEST_P (ParseVersionNumbersTest, ReadsThreeNumbers)
{
    // The whole array is compared, so all three parts must match at once.
    EXPECT_EQ (parseVersionNumbers (GetParam().text), GetParam().parts);
}

// Worked cases: "v2.1" gives {0, 1, 0}, because the leading letter makes the first part read as
// zero while the rest read normally; "1..3" gives an empty middle part, read as 0;
// "99999999999999.1" is expected to stop at the largest int rather than wrap.
INSTANTIATE_TEST_SUITE_P (
    VersionTexts, ParseVersionNumbersTest,
    ::testing::Values (VersionTextCase { "ThreeParts", "1.2.3", { 1, 2, 3 } },
                       VersionTextCase { "OnePart", "2", { 2, 0, 0 } },
                       VersionTextCase { "AFourthPartIsIgnored", "1.2.3.4", { 1, 2, 3 } },
                       VersionTextCase { "ALeadingLetterReadsZero", "v2.1", { 0, 1, 0 } },
                       VersionTextCase { "ASuffixEndsTheNumber", "1.0-beta", { 1, 0, 0 } },
                       VersionTextCase { "SurroundingWhiteSpaceIsTrimmed", " \t1.2.3\n", { 1, 2, 3 } },
                       VersionTextCase { "ConsecutiveDotsGiveAnEmptyPart", "1..3", { 1, 0, 3 } },
                       VersionTextCase { "EmptyText", "", { 0, 0, 0 } },
                       VersionTextCase { "SignsAreRead", "-1.+2", { -1, 2, 0 } },
                       VersionTextCase { "AHugeNumberSaturates", "99999999999999.1", { 2147483647, 1, 0 } }),
    caseName<VersionTextCase>);

//==============================================================================
struct NewerCase
{
    const char* name;
    const char* latest;
    bool newer;
};

void PrintTo (const NewerCase& c, std::ostream* os)
{
    *os << c.name;
}

class IsNewerVersionTest : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P (IsNewerVersionTest, ComparesWithTheBuiltInVersion)
{
    // The built-in version is passed in as "1.0.0", so these cases stay fixed whatever version the
    // product reports.
    EXPECT_EQ (isNewerVersion (GetParam().latest, "1.0.0"), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P (
    LatestVersions, IsNewerVersionTest,
    ::testing::Values (NewerCase { "Equal", "1.0.0", false }, NewerCase { "NewerPatch", "1.0.1", true },
                       NewerCase { "NewerMinorInTwoParts", "1.1", true },
                       NewerCase { "NewerMajorInOnePart", "2", true }, NewerCase { "Older", "0.9.9", false },
                       NewerCase { "EqualInTwoParts", "1.0", false },
                       NewerCase { "ComparedAsNumbersNotText", "1.0.10", true },
                       NewerCase { "AFourthPartDoesNotCount", "1.0.0.9", false }, NewerCase { "Empty", "", false },
                       NewerCase { "NotANumber", "latest", false }),
    caseName<NewerCase>);

//==============================================================================
struct LinkCase
{
    const char* name;
    const char* document;
    // The platform is a parameter, so both the Windows and the other branch run on every system.
    DownloadPlatform platform;
    const char* link;
};

void PrintTo (const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadDownloadUrlTest : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P (ReadDownloadUrlTest, PicksAUsableLinkForThePlatform)
{
    // An expected link of "" means the document offers no usable link for that platform.
    EXPECT_EQ (readDownloadUrl (parseJson (GetParam().document), GetParam().platform), juce::String (GetParam().link));
}

// Short aliases that keep the table below readable.
constexpr auto onWindows = DownloadPlatform::windows;
constexpr auto elsewhere = DownloadPlatform::other;

// Taken together, the cases accept only https links, with the scheme in any case, that have a
// host, no user part, and no quote, white space or $(...). Windows prefers its own link and falls
// back when that link is empty or plain http.
INSTANTIATE_TEST_SUITE_P (
    VersionDocuments, ReadDownloadUrlTest,
    ::testing::Values (
        LinkCase {
            "WindowsPrefersItsOwnLink",
            R"({"windows_download_url":"https://dl.example/r.exe","fallback_download_url":"https://dl.example/r.zip"})",
            onWindows, "https://dl.example/r.exe" },
        LinkCase { "WindowsFallsBackWhenItsLinkIsEmpty",
                   R"({"windows_download_url":"","fallback_download_url":"https://dl.example/r.zip"})", onWindows,
                   "https://dl.example/r.zip" },
        LinkCase {
            "WindowsFallsBackPastAPlainHttpLink",
            R"({"windows_download_url":"http://dl.example/r.exe","fallback_download_url":"https://dl.example/r.zip"})",
            onWindows, "https://dl.example/r.zip" },
        LinkCase {
            "OtherSystemsUseTheFallback",
            R"({"windows_download_url":"https://dl.example/r.exe","fallback_download_url":"https://dl.example/r.zip"})",
            elsewhere, "https://dl.example/r.zip" },
        LinkCase { "OtherSystemsIgnoreAWindowsOnlyLink", R"({"windows_download_url":"https://dl.example/r.exe"})",
                   elsewhere, "" },
        LinkCase { "PlainHttpIsNoLink", R"({"fallback_download_url":"http://dl.example/r.zip"})", elsewhere, "" },
        LinkCase { "OtherSchemesAreNoLink", R"({"fallback_download_url":"file:///etc/passwd"})", elsewhere, "" },
        LinkCase { "TheSchemeIgnoresCase", R"({"fallback_download_url":"HTTPS://dl.example/r.zip"})", elsewhere,
                   "HTTPS://dl.example/r.zip" },
        LinkCase { "AQueryAndFragmentAreKept",
                   R"({"fallback_download_url":"https://dl.example/get?v=1.1&os=linux#top"})", elsewhere,
                   "https://dl.example/get?v=1.1&os=linux#top" },
        LinkCase { "ALinkWithoutAHostIsNoLink", R"({"fallback_download_url":"https:///r.zip"})", elsewhere, "" },
        LinkCase { "AHostWithAUserPartIsNoLink",
                   R"({"fallback_download_url":"https://www.brightfold.com@dl.example/r.zip"})", elsewhere, "" },
        LinkCase { "APortIsKept", R"({"fallback_download_url":"https://dl.example:8443/r.zip"})", elsewhere,
                   "https://dl.example:8443/r.zip" },
        LinkCase { "ShellExpansionIsNoLink", R"~({"fallback_download_url":"https://dl.example/$(reboot)"})~", elsewhere,
                   "" },
        LinkCase { "AQuoteIsNoLink", R"({"fallback_download_url":"https://dl.example/\"; reboot; \""})", elsewhere,
                   "" },
        LinkCase { "WhiteSpaceIsNoLink", R"({"fallback_download_url":"https://dl.example/r .zip"})", elsewhere, "" },
        LinkCase { "ANumberIsNoLink", R"({"fallback_download_url":42})", elsewhere, "" },
        LinkCase { "NoLinkAtAll", R"({"latest_version":"2.0.0"})", onWindows, "" },
        LinkCase { "ADocumentThatIsNoObject", R"(["https://dl.example/r.zip"])", elsewhere, "" }),
    caseName<LinkCase>);

TEST (FindUpdateOffer, TakesTheTextsOfANewerVersionWithALink)
{
    // latest_version here is the number 2: it must read as the text "2", which as {2, 0, 0} is
    // newer than 1.0.0.
    const auto offer = findUpdateOffer (
        parseJson (
            R"({"latest_version":2,"message":"Faster balls.","fallback_download_url":"https://dl.example/r.zip"})"),
        "1.0.0", DownloadPlatform::other);

    ASSERT_TRUE (offer.has_value());
    EXPECT_EQ (offer->latestVersion, "2"); // a number reads as its decimal text
    EXPECT_EQ (offer->message, "Faster balls.");
    EXPECT_EQ (offer->downloadUrl, "https://dl.example/r.zip");

    // With no latest_version there is no offer, even though the link is usable.
    EXPECT_FALSE (findUpdateOffer (parseJson (R"({"fallback_download_url":"https://dl.example/r.zip"})"), "1.0.0",
                                   DownloadPlatform::other)
                      .has_value());
}

TEST (ParseVersionDocument, RefusesDeepNestingWithoutRecursingIntoIt)
{
    // Deep enough to overflow a thread's stack in a recursive parser.
    EXPECT_TRUE (parseVersionDocument (juce::String::repeatedString ("[", 200000)).isVoid());
    // Forty nested objects are refused as well, so objects count toward the depth just as arrays
    // do.
    EXPECT_TRUE (parseVersionDocument (juce::String::repeatedString ("{\"a\":", 40) + "1" +
                                       juce::String::repeatedString ("}", 40))
                     .isVoid());

    // Brackets inside strings do not count, and ordinary documents parse.
    const auto document =
        parseVersionDocument (R"({"latest_version":"1.2.0","message":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[[["})");
    // The message holds brackets and an escaped quote inside a string; they must not count as
    // nesting, or this ordinary document would be refused.
    ASSERT_TRUE (document.isObject());
    EXPECT_EQ (document.getProperty ("latest_version", {}).toString(), "1.2.0");

    // With the 40-level case above, this places the accepted depth for these shapes at 32 or more
    // and below 40.
    const auto nested =
        parseVersionDocument (juce::String::repeatedString ("[", 32) + juce::String::repeatedString ("]", 32));
    EXPECT_TRUE (nested.isArray());
}

//==============================================================================
struct BubbleCase
{
    const char* name;
    juce::String message;
    juce::String expected;
};

void PrintTo (const BubbleCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateBubbleTextTest : public ::testing::TestWithParam<BubbleCase>
{
};

TEST_P (UpdateBubbleTextTest, ShowsTheMessageOrNamesTheVersion)
{
    // "1.2.0" is the version that the no-message case names.
    EXPECT_EQ (updateBubbleText (GetParam().message, "1.2.0"), GetParam().expected);
}

// Shortens the long repeated strings in the table below.
juce::String repeated (const juce::String& piece, int times)
{
    return juce::String::repeatedString (piece, times);
}

// The limit is 220 characters: 221 are cut to 220 followed by "...". The multi-byte cases show
// that characters are counted rather than bytes, and that a cut never falls inside a character.
INSTANTIATE_TEST_SUITE_P (
    BubbleTexts, UpdateBubbleTextTest,
    ::testing::Values (
        BubbleCase { "TheMessageAsItIs", "New sounds and a faster world.", "New sounds and a faster world." },
        BubbleCase { "NoMessageNamesTheVersion", "", "Rebounda 1.2.0 is available." },
        BubbleCase { "TwoHundredTwentyCharactersAreKept", repeated ("a", 220), repeated ("a", 220) },
        BubbleCase { "OneMoreIsCut", repeated ("a", 221), repeated ("a", 220) + "..." },
        BubbleCase { "ThreeHundredShowTheFirst220", repeated ("0123456789", 30), repeated ("0123456789", 22) + "..." },
        BubbleCase { "CountsCharactersNotBytes", repeated (juce::String::fromUTF8 ("\xc3\xa9"), 220),
                     repeated (juce::String::fromUTF8 ("\xc3\xa9"), 220) },
        BubbleCase { "CutsBetweenCharacters", repeated (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), 221),
                     repeated (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), 220) + "..." }),
    caseName<BubbleCase>);

//==============================================================================
TEST (WebEndpoints, BothAddressesAreHttpsOnTheBuiltInHost)
{
    // Checked first, so that the URL comparisons below cannot pass with an empty host.
    EXPECT_FALSE (webHost().isEmpty());
    // toString (false) leaves out any GET parameters, so only the scheme, host and path are
    // compared.
    EXPECT_EQ (versionDocumentUrl().toString (false), "https://" + webHost() + "/brightfold/rebounda-version.json");
    EXPECT_EQ (productWebPageUrl().toString (false), "https://" + webHost() + "/brightfold/rebounda.html");
}
