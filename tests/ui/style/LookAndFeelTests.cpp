/*
 * Renders a panel of sliders, buttons and combo boxes whose styles all hold a pointer to one
 * accent colour, then checks chosen pixels and colour ids against colours derived from that
 * accent. Each parameterised test sets the accent before rendering, so every check runs once for
 * each accent in the instantiated list. Pixel checks go through pixelIn, which offsets a
 * child-local point by the child's position in the full panel image. The plain tests cover a
 * changed accent, label layout, tiny bounds and written snapshots.
 */
#include "ui/settings/SettingsComponent.h"
#include "ui/style/ButtonCustomStyle.h"
#include "ui/style/NoArrowLookAndFeel.h"
#include "ui/style/SimpleKnobStyle.h"
#include "ui/style/comboBoxLookAndFeel.h"

#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Painted under every control. The expected colours for translucent fills are this colour overlaid
// with the accent, so it must match what paint fills.
const juce::Colour backdrop (0xff101418);

/** A panel of controls drawn by the five styles, all reading one accent colour that the panel owns, as
    the editor and its panels do. */
class StyledControlsPanel final : public juce::Component
{
public:
    // Builds three knobs at values 0, 0.5 and 1, two toggles with one on, a plain and a disabled
    // button, and three combo boxes each with one selected item, so a single render shows each
    // style in its different states.
    StyledControlsPanel()
    {
        for (auto* knob : { &knobMin, &knobMid, &knobMax })
        {
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob->setRange (0.0, 1.0);
            knob->setLookAndFeel (&knobStyle);
            addAndMakeVisible (*knob);
        }

        // knobMin stays at the range start of 0, which leaves its value arc empty for the knob
        // test.
        knobMid.setValue (0.5, juce::dontSendNotification);
        knobMax.setValue (1.0, juce::dontSendNotification);

        for (auto* button : { &toggleOn, &toggleOff, &plainButton, &disabledButton })
        {
            button->setLookAndFeel (&buttonStyle);
            addAndMakeVisible (*button);
        }

        // Only the two toggles can switch state. plainButton stays a plain button, and the toggle
        // test expects it to draw with the faint fill.
        toggleOn.setClickingTogglesState (true);
        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleOff.setClickingTogglesState (true);
        disabledButton.setEnabled (false);

        arpCombo.addItem ("Up", 1);
        keyboardCombo.addItem ("C#", 1);
        settingsCombo.addItem ("Walls", 1);
        arpCombo.setLookAndFeel (&noArrowStyle);
        keyboardCombo.setLookAndFeel (&keyboardComboStyle);
        settingsCombo.setLookAndFeel (&settingsComboStyle);

        for (auto* box : { &arpCombo, &keyboardCombo, &settingsCombo })
        {
            // Selecting item 1 gives each box text, so its label has content to draw.
            box->setSelectedId (1, juce::dontSendNotification);
            addAndMakeVisible (*box);
        }

        // Setting the size calls resized, which places the children.
        setSize (440, 180);
    }

    // Clears each child's style in the destructor body, before any member is destroyed, so no
    // control still refers to a style object while the members are torn down.
    ~StyledControlsPanel() override
    {
        for (auto* child : getChildren())
            child->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (backdrop); }

    void resized() override
    {
        knobMin.setBounds (10, 10, 70, 70);
        knobMid.setBounds (90, 10, 70, 70);
        knobMax.setBounds (170, 10, 70, 70);
        toggleOn.setBounds (10, 95, 90, 24);
        toggleOff.setBounds (110, 95, 90, 24);
        plainButton.setBounds (210, 95, 110, 24);
        disabledButton.setBounds (330, 95, 90, 24);
        arpCombo.setBounds (10, 140, 100, 22);
        keyboardCombo.setBounds (120, 140, 72, 22);
        settingsCombo.setBounds (210, 140, 104, 22);
    }

    /** A pixel of the rendered panel, in a child's own coordinates. */
    juce::Colour pixelIn (const juce::Image& image, juce::Component& child, int x, int y) const
    {
        // getPixelAt takes panel coordinates, so the child's position is added. For example,
        // keyboardCombo at (120, 140) read at (2, 11) samples panel pixel (122, 151).
        return image.getPixelAt (child.getX() + x, child.getY() + y);
    }

    // The styles keep this member's address and read it while drawing, so assigning a new value
    // changes the next drawing without telling them. It is declared before the styles, so its
    // address is valid when they are built.
    juce::Colour accent { 0xff20b2aa };

    NoArrowLookAndFeel noArrowStyle { &accent };
    SimpleKnobStyle knobStyle { &accent };
    ButtonCustomStyle buttonStyle { &accent };
    comboBoxLookAndFeel keyboardComboStyle { &accent };
    SettingsComponent::SettingsComboLookAndFeel settingsComboStyle { &accent };

    juce::Slider knobMin, knobMid, knobMax;
    juce::TextButton toggleOn { "Dynamic" };
    juce::TextButton toggleOff { "Mono" };
    juce::TextButton plainButton { "Major Triad" };
    juce::TextButton disabledButton { "Collide" };
    juce::ComboBox arpCombo, keyboardCombo, settingsCombo;
};

/** A point on a 70 px knob's own ring (radius 31), a quarter of the way along its travel. */
juce::Point<int> quarterWayOnRing()
{
    // Starts at 1.2π and adds a quarter of a 1.6π travel, which gives 1.6π. The sine is about
    // -0.951 and the cosine about 0.309, so x = 35 - 29.5 - 0.5 truncates to 5 and y = 35 - 9.6 -
    // 0.5 truncates to 24, which is pixel (5, 24) of the knob.
    const auto angle = juce::MathConstants<float>::pi * 1.2f + 0.25f * juce::MathConstants<float>::pi * 1.6f;
    return { (int) (35.0f + 31.0f * std::sin (angle) - 0.5f), (int) (35.0f - 31.0f * std::cos (angle) - 0.5f) };
}

// The parameter is the packed ARGB accent that each test applies before rendering.
class LookAndFeelTest : public ::testing::TestWithParam<juce::uint32>
{
protected:
    StyledControlsPanel panel;
};
} // namespace

TEST_P (LookAndFeelTest, ComboBoxesDrawTheirBodyFromTheAccent)
{
    // Set before renderComponent, because the styles read the accent only while drawing.
    panel.accent = juce::Colour (GetParam());
    const auto image = renderComponent (panel);
    const auto accent = panel.accent;

    // The arp box blends the accent at alpha 0x40 over the backdrop, while the other two boxes
    // fill with the accent darkened by 0.65. The point (2, 11) lies on the body, inside the 4 px
    // margin that the label leaves free.
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.arpCombo, 2, 11),
                               backdrop.overlaidWith (accent.withAlpha ((juce::uint8) 0x40))));
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.keyboardCombo, 2, 11), accent.darker (0.65f)));
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.settingsCombo, 2, 11), accent.darker (0.65f)));
}

TEST_P (LookAndFeelTest, ComboBoxTextTakesTheAccentOverAnyColourSetOnTheBox)
{
    panel.accent = juce::Colour (GetParam());

    // Red is set on every box first, so a pass shows that the style overrides a colour set on the
    // box itself.
    for (auto* box : { &panel.arpCombo, &panel.keyboardCombo, &panel.settingsCombo })
        box->setColour (juce::ComboBox::textColourId, juce::Colours::red);

    // Rendering lets the styles apply their colours; the image itself is not needed.
    renderComponent (panel);

    for (auto* box : { &panel.arpCombo, &panel.keyboardCombo, &panel.settingsCombo })
        EXPECT_EQ (box->findColour (juce::ComboBox::textColourId), panel.accent);
}

TEST_P (LookAndFeelTest, ToggleButtonsSwitchBetweenFaintAndStrongFills)
{
    panel.accent = juce::Colour (GetParam());

    // The button's own colours have no say in this style.
    panel.toggleOff.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    panel.toggleOn.setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);

    const auto image = renderComponent (panel);
    const auto accent = panel.accent;
    // Faint and strong are the accent at alpha 0x1f and 0xbf over the backdrop. The point (5, 12)
    // lies in the fill of a 24 px high button.
    const auto faint = backdrop.overlaidWith (accent.withAlpha ((juce::uint8) 0x1f));
    const auto strong = backdrop.overlaidWith (accent.withAlpha ((juce::uint8) 0xbf));

    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.toggleOn, 5, 12), strong));
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.toggleOff, 5, 12), faint));
    // plainButton is not a toggle yet reads as faint, so off toggles and plain buttons share one
    // fill.
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.plainButton, 5, 12), faint));
}

TEST_P (LookAndFeelTest, KnobsTakeTheAccentAsThumbAndDrawTheValueArcOnlyUpToTheValue)
{
    panel.accent = juce::Colour (GetParam());
    const auto image = renderComponent (panel);
    const auto ring = quarterWayOnRing();

    // Each knob gets the accent as its thumb colour id, whatever its value.
    for (auto* knob : { &panel.knobMin, &panel.knobMid, &panel.knobMax })
        EXPECT_EQ (knob->findColour (juce::Slider::thumbColourId), panel.accent);

    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.knobMax, ring.x, ring.y), panel.accent));
    EXPECT_TRUE (coloursClose (panel.pixelIn (image, panel.knobMid, ring.x, ring.y), panel.accent));
    // knobMin has no arc at value 0. Passing 40 widens the closeness tolerance, so this check
    // passes only when the pixel is clearly unlike the accent.
    EXPECT_FALSE (coloursClose (panel.pixelIn (image, panel.knobMin, ring.x, ring.y), panel.accent, 40));
}

// Every TEST_P above runs once for each listed accent. The name generator turns 0xff20b2aa into
// Accentff20b2aa, a test name made only of letters and digits.
INSTANTIATE_TEST_SUITE_P (AccentColours, LookAndFeelTest,
                          ::testing::Values (0xff20b2aa, 0xffff69b4, 0xffffd700, 0xff4169e1),
                          [] (const ::testing::TestParamInfo<juce::uint32>& testCase) {
                              return "Accent" + juce::String::toHexString ((juce::int64) testCase.param).toStdString();
                          });

TEST (LookAndFeelStyles, AChangedAccentShowsAtTheNextDrawingWithoutTellingTheStyles)
{
    StyledControlsPanel panel;
    // The first render uses the panel's default accent.
    const auto before = renderComponent (panel);

    panel.accent = juce::Colour (0xffff4500);
    const auto after = renderComponent (panel);

    // Only the accent member changes between the two renders. The styles are not told, yet the box
    // body and the arp text colour both follow.
    EXPECT_TRUE (coloursClose (panel.pixelIn (after, panel.keyboardCombo, 2, 11), panel.accent.darker (0.65f)));
    EXPECT_FALSE (coloursClose (panel.pixelIn (before, panel.keyboardCombo, 2, 11),
                                panel.pixelIn (after, panel.keyboardCombo, 2, 11)));
    EXPECT_EQ (panel.arpCombo.findColour (juce::ComboBox::textColourId), panel.accent);
}

TEST (LookAndFeelStyles, ComboTextIsCentredInsideAFourPixelMargin)
{
    StyledControlsPanel panel;

    for (auto* box : { &panel.arpCombo, &panel.keyboardCombo, &panel.settingsCombo })
    {
        auto* label = findChild<juce::Label> (*box);
        ASSERT_NE (label, nullptr);
        // The label is inset 4 px on each side and spans the full height: for the 100 by 22 arp
        // box that is (4, 0, 92, 22).
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (4, 0, box->getWidth() - 8, box->getHeight()));
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    }
}

TEST (LookAndFeelStyles, OnePixelControlsDrawWithoutTrouble)
{
    StyledControlsPanel panel;
    // These calls override the bounds that resized set. The panel's own size is unchanged, so no
    // later resized call undoes them.
    panel.toggleOn.setBounds (10, 95, 1, 1);
    panel.arpCombo.setBounds (10, 140, 1, 22);
    panel.keyboardCombo.setBounds (120, 140, 72, 1);

    const auto image = renderComponent (panel);
    EXPECT_TRUE (image.isValid());
    // A 1 px wide arp box would leave 1 - 8 for the label. The style gives it a width of 0 instead
    // of a negative width.
    EXPECT_EQ (findChild<juce::Label> (panel.arpCombo)->getWidth(), 0);
}

TEST (LookAndFeelStyles, RendersToPng)
{
    // The framework's own knob drawing runs before the style sets the thumb colour, so the first
    // drawing after a colour change still shows the framework's thumb in the old colour; the colour
    // change itself asks for the repaint that settles it. Each picture shows the settled look.
    StyledControlsPanel panel;
    renderComponent (panel);
    EXPECT_TRUE (writeComponentPng (panel, "LookAndFeel-teal.png").existsAsFile());

    panel.accent = juce::Colour (0xffff69b4);
    renderComponent (panel);
    EXPECT_TRUE (writeComponentPng (panel, "LookAndFeel-pink.png").existsAsFile());
}
