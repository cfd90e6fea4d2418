#pragma once

#include <juce_core/juce_core.h>

/**
    Writes the product's own files through a hidden temporary file that replaces the target only
    once every byte is on disk, so a failed or short write leaves the previous file untouched.

    The framework's XmlElement::writeTo (File) and File::replaceWithText move the temporary file
    over the target even after a short write (a full disk, a file-size limit), which would replace a
    good file with a truncated one; here the temporary file's size is checked before the move.
*/
class AtomicFileWriter final
{
public:
    /** The element with the framework's XML writer and its default text format (header, wrap at
        60 characters, CR LF). */
    static bool writeXml (const juce::XmlElement& element, const juce::File& target);

    /** The text as UTF-8 without a byte-order mark, every bare LF written as CR LF. */
    static bool writeText (const juce::String& text, const juce::File& target);

    /** The bytes exactly as given. */
    static bool writeBytes (const void* data, size_t numBytes, const juce::File& target);

private:
    AtomicFileWriter() = delete;
};
