#include "update/VersionDocument.h"

#include "update/VersionNumbers.h"

namespace
{
juce::String textOf (const juce::var& document, const char* key)
{
    return document.getProperty (juce::Identifier (key), {}).toString();
}

bool isUrlCharacter (juce::juce_wchar c)
{
    // RFC 3986's unreserved and reserved characters and the percent sign, less '$', which a shell
    // expands inside double quotes. The browser is started through a shell on some systems.
    return (c < 0x80 && juce::CharacterFunctions::isLetterOrDigit (c)) ||
           juce::String ("-._~:/?#[]@!&'()*+,;=%").containsChar (c);
}

/** Whether arrays and objects nest deeper than the limit anywhere in a JSON text, brackets inside
    strings aside. */
bool nestsDeeperThan (const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (c == '\\')
            {
                ++p;

                if (p.isEmpty())
                    break;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return true;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return false;
}
} // namespace

juce::var parseVersionDocument (const juce::String& text)
{
    // The document is one flat object; a few levels leave room for any sensible addition.
    constexpr int maximumNesting = 32;

    if (nestsDeeperThan (text, maximumNesting))
        return {};

    return juce::JSON::parse (text);
}

bool isUsableDownloadLink (const juce::String& text)
{
    const juce::String scheme ("https://");

    if (! text.startsWithIgnoreCase (scheme))
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isUrlCharacter (*p))
            return false;

    // A host must follow the scheme. A user part is refused: it lets a link show one host and open another.
    const auto rest = text.substring (scheme.length());
    const auto end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);

    return authority.isNotEmpty() && ! authority.containsChar ('@');
}

juce::String readDownloadUrl (const juce::var& document, DownloadPlatform platform)
{
    if (! document.isObject())
        return {};

    const auto usableLink = [&document] (const char* key)
    {
        const auto link = textOf (document, key);
        return isUsableDownloadLink (link) ? link : juce::String();
    };

    if (platform == DownloadPlatform::windows)
        if (const auto link = usableLink ("windows_download_url"); link.isNotEmpty())
            return link;

    return usableLink ("fallback_download_url");
}

std::optional<UpdateOffer> findUpdateOffer (const juce::var& document, const juce::String& currentVersion,
                                            DownloadPlatform platform)
{
    if (! document.isObject())
        return std::nullopt;

    const auto latestVersion = textOf (document, "latest_version");

    if (! isNewerVersion (latestVersion, currentVersion))
        return std::nullopt;

    const auto link = readDownloadUrl (document, platform);

    if (link.isEmpty())
        return std::nullopt;

    return UpdateOffer { latestVersion, textOf (document, "message"), link };
}
