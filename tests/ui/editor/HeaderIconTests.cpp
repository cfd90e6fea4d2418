#include "ui/editor/HeaderIcons.h"

#include "ui/ComponentSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
const juce::Colour accent (0xff20b2aa);

struct IconCase
{
    const char* name;
    std::function<juce::String()> text;
};

void PrintTo (const IconCase& c, std::ostream* os)
{
    *os << c.name;
}

const IconCase iconCases[] = {
    { "Setup", HeaderIcons::setup },   { "Help", HeaderIcons::help }, { "Palette", HeaderIcons::palette },
    { "Update", HeaderIcons::update }, { "Save", HeaderIcons::save },
};

std::unique_ptr<juce::Drawable> makeDrawable (const juce::String& svgText)
{
    const auto xml = juce::XmlDocument::parse (svgText);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

/** The icon drawn into a transparent square of the given size, as an icon button fits it. */
juce::Image renderIcon (juce::Drawable& drawable, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    drawable.drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size),
                         juce::RectanglePlacement::centred, 1.0f);
    return image;
}

class HeaderIconTest : public ::testing::TestWithParam<IconCase>
{
};

/** The five icons side by side as the header shows them: framework icon buttons, 26 px square, that fit
    the drawing inside their default edge indent. */
class HeaderStrip final : public juce::Component
{
public:
    explicit HeaderStrip (juce::Colour colour)
    {
        for (const auto& icon : iconCases)
        {
            auto* button = buttons.add (new juce::DrawableButton (icon.name, juce::DrawableButton::ImageFitted));
            auto drawable = makeDrawable (icon.text());
            drawable->replaceColour (juce::Colours::white, colour);
            button->setImages (drawable.get());
            button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
            addAndMakeVisible (button);
        }

        setSize (buttons.size() * 36 + 4, 30);

        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setBounds (3 + 36 * i, 2, 26, 26);
    }

private:
    juce::OwnedArray<juce::DrawableButton> buttons;
};

juce::Image enlarge (const juce::Image& image, int factor)
{
    return image.rescaled (image.getWidth() * factor, image.getHeight() * factor, juce::Graphics::lowResamplingQuality);
}

/** A sheet of every icon for a person to look at: per row one icon, at 24 px in white and in the accent
    colour, the same 24 px pixels enlarged eight times, and the drawing itself at 192 px. */
class IconSheet final : public juce::Component
{
public:
    IconSheet() { setSize (8 + 2 * 32 + 2 * (192 + 8) + 2 * (192 + 8), 8 + 5 * (192 + 8)); }

    void paint (juce::Graphics& g) override
    {
        int y = 8;

        for (const auto& icon : iconCases)
        {
            int x = 8;

            for (auto colour : { juce::Colours::white, accent })
            {
                auto drawable = makeDrawable (icon.text());
                drawable->replaceColour (juce::Colours::white, colour);
                const auto small = renderIcon (*drawable, 24);
                g.drawImageAt (small, x, y);
                x += 32;
            }

            for (auto colour : { juce::Colours::white, accent })
            {
                auto drawable = makeDrawable (icon.text());
                drawable->replaceColour (juce::Colours::white, colour);
                g.drawImageAt (enlarge (renderIcon (*drawable, 24), 8), x, y);
                x += 200;
            }

            for (auto colour : { juce::Colours::white, accent })
            {
                auto drawable = makeDrawable (icon.text());
                drawable->replaceColour (juce::Colours::white, colour);
                g.setColour (juce::Colours::white.withAlpha (0.08f));
                g.drawRect (x, y, 192, 192);
                g.setOpacity (1.0f);
                g.drawImageAt (renderIcon (*drawable, 192), x, y);
                x += 200;
            }

            y += 200;
        }
    }
};
} // namespace

TEST_P (HeaderIconTest, IsATwentyFourPixelSvgFilledInWhite)
{
    const auto xml = juce::XmlDocument::parse (GetParam().text());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 24 24");

    int paths = 0;

    for (auto* path : xml->getChildWithTagNameIterator ("path"))
    {
        EXPECT_EQ (path->getStringAttribute ("fill"), "#FFFFFF");
        ++paths;
    }

    EXPECT_GT (paths, 0);

    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);

    // A button fits the drawing's bounds, not its view box: every icon spans the whole 24 x 24 box, so all
    // five are scaled alike and keep the margins they were drawn with.
    EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f));
}

TEST_P (HeaderIconTest, ReplacingWhiteRecoloursEveryDrawnPixel)
{
    auto drawable = makeDrawable (GetParam().text());
    ASSERT_NE (drawable, nullptr);

    const auto white = renderIcon (*drawable, 48);
    EXPECT_TRUE (drawable->replaceColour (juce::Colours::white, accent));
    const auto recoloured = renderIcon (*drawable, 48);

    int solid = 0;

    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const auto before = white.getPixelAt (x, y);
            const auto after = recoloured.getPixelAt (x, y);
            ASSERT_EQ (before.getAlpha(), after.getAlpha()) << x << ", " << y;

            // Only pixels that are nearly covered keep their colour exactly through premultiplication.
            if (after.getAlpha() == 0xff)
            {
                ++solid;
                EXPECT_TRUE (coloursClose (before, juce::Colours::white)) << x << ", " << y;
                EXPECT_TRUE (coloursClose (after, accent)) << x << ", " << y;
            }
        }

    // Enough of the box is drawn for the icon to read at a glance, and not so much that it is a blob.
    EXPECT_GT (solid, 48 * 48 / 8);
    EXPECT_LT (solid, 48 * 48 / 2);
}

std::string iconCaseName (const ::testing::TestParamInfo<IconCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (EveryHeaderIcon, HeaderIconTest, ::testing::ValuesIn (iconCases), iconCaseName);

TEST (HeaderIconSheet, RendersEveryIconForALook)
{
    IconSheet sheet;
    EXPECT_TRUE (writeComponentPng (sheet, "header-icons.png").existsAsFile());

    HeaderStrip whiteStrip (juce::Colours::white);
    EXPECT_TRUE (writeComponentPng (whiteStrip, "header-icons-strip-white.png").existsAsFile());

    HeaderStrip accentStrip (accent);
    EXPECT_TRUE (writeComponentPng (accentStrip, "header-icons-strip-accent.png").existsAsFile());

    // The same header pixels, enlarged without smoothing, to judge them one by one.
    juce::ImageComponent enlarged;
    auto both = juce::Image (juce::Image::ARGB, whiteStrip.getWidth(), 60, true);
    {
        juce::Graphics g (both);
        g.fillAll (juce::Colour (0xff101418));
        g.drawImageAt (renderComponent (whiteStrip), 0, 0);
        g.drawImageAt (renderComponent (accentStrip), 0, 30);
    }
    enlarged.setImage (enlarge (both, 6));
    enlarged.setSize (both.getWidth() * 6, both.getHeight() * 6);
    EXPECT_TRUE (writeComponentPng (enlarged, "header-icons-strip-enlarged.png").existsAsFile());
}
