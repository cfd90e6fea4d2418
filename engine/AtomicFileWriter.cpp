/*
 * Serialises XML or text into memory and passes the bytes to writeBytes, which writes them to a
 * hidden temporary file beside the target, flushes, then checks the stream's status and the file's
 * size before moving it over the target. Any failure returns false before the move.
 */
#include "engine/AtomicFileWriter.h"

bool AtomicFileWriter::writeXml (const juce::XmlElement& element, const juce::File& target)
{
    juce::MemoryOutputStream out;
    element.writeTo (out, juce::XmlElement::TextFormat());
    return writeBytes (out.getData(), out.getDataSize(), target);
}

bool AtomicFileWriter::writeText (const juce::String& text, const juce::File& target)
{
    juce::MemoryOutputStream out;

    if (! out.writeText (text, false, false, "\r\n"))
        return false;

    return writeBytes (out.getData(), out.getDataSize(), target);
}

bool AtomicFileWriter::writeBytes (const void* data, size_t numBytes, const juce::File& target)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        // Zero bytes count as written without calling write.
        const auto written = numBytes == 0 || out.write (data, numBytes);
        out.flush();

        if (! written || out.getStatus().failed())
            return false;
    }

    // FileOutputStream does not report a short write of its buffer; the size does.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    // The inner scope has already closed the stream, so the move sees the finished file.
    return temporary.overwriteTargetFileWithTemporary();
}
