#pragma once

#include "update/UpdateOffer.h"

#include <optional>

/** Which download link of the version document suits the running system: the Windows download is of
    no use anywhere else. */
enum class DownloadPlatform
{
    windows,
    other
};

#if JUCE_WINDOWS
inline constexpr DownloadPlatform buildPlatform = DownloadPlatform::windows;
#else
inline constexpr DownloadPlatform buildPlatform = DownloadPlatform::other;
#endif

/** Parses the text of a version document as JSON. A text nested deeper than a few levels gives void
    without being parsed: the framework's parser recurses once per level and would run out of stack. */
juce::var parseVersionDocument (const juce::String& text);

/** Whether a text is a link the product may hand to the system's browser: https with a host, and only
    characters a URL may hold unescaped, less those a shell would act on inside double quotes. */
bool isUsableDownloadLink (const juce::String& text);

/** The download link of a parsed version document: on Windows "windows_download_url", else
    "fallback_download_url"; elsewhere "fallback_download_url" only. A link that is not usable counts as
    no link. Empty when there is none. */
juce::String readDownloadUrl (const juce::var& document, DownloadPlatform platform = buildPlatform);

/** The offer a parsed version document makes to a system of the given version: a JSON object whose
    "latest_version" is newer and that gives a usable download link. */
std::optional<UpdateOffer> findUpdateOffer (const juce::var& document, const juce::String& currentVersion,
                                            DownloadPlatform platform = buildPlatform);
