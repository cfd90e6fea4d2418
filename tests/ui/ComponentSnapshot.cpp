#include "ui/ComponentSnapshot.h"

#include <cstdlib>

juce::Image renderComponent (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::File writeComponentPng (juce::Component& component, const juce::String& fileName)
{
    // The build folder's path as the build wrote it, in UTF-8: it may hold letters beyond ASCII.
    const juce::File folder (juce::String::fromUTF8 (REBOUNDA_TEST_OUTPUT_DIR));
    folder.createDirectory();

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();

    // Laid on the editor's dark background, where these components live, so that translucent parts
    // look as they will in use.
    juce::Image picture (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1),
                         true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff101418));
        g.drawImageAt (renderComponent (component), 0, 0);
    }

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        return {};

    return file;
}

bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    const auto near = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue()) &&
           near (a.getAlpha(), b.getAlpha());
}
