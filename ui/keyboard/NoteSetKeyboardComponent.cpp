/*
 * Draws a one-octave keyboard of twelve toggle keys and keeps a 12-bit mask of the lit pitch
 * classes, where bit i stands for i semitones above C. The root and scale combos rebuild the mask
 * from the scale table rotated to the root, while clicks toggle single keys. Both paths end in
 * setMask or toggleKey, which repaint and report the mask through onNoteMaskChanged. setState
 * shows a stored state, and a disabled Custom item stands for a mask that matches no scale.
 * Pattern steps set from outside are marked with dots on the pitch classes they play above the
 * root.
 */
#include "ui/keyboard/NoteSetKeyboardComponent.h"

#include <algorithm>

namespace
{
// Custom's id lies well above the scale ids 1..10, so the two never clash.
constexpr int customScaleId = 1000;
// A pattern step with this value is a rest and gets no marker.
constexpr int restStep = -99;

const juce::StringArray& keyNames()
{
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

struct Scale
{
    const char* name;
    std::vector<int> intervals;
};

/** The scales in combo order; item id = position + 1. */
const std::vector<Scale>& scales()
{
    // Intervals are semitones above the root. Through intervalsToMask, Major becomes bits 0, 2, 4,
    // 5, 7, 9 and 11, which is 0xAB5.
    static const std::vector<Scale> table {
        { "Major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "Minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "Harmonic", { 0, 2, 3, 5, 7, 8, 11 } },
        { "Melodic", { 0, 2, 3, 5, 7, 9, 11 } },
        { "Major Pent", { 0, 2, 4, 7, 9 } },
        { "Minor Pent", { 0, 3, 5, 7, 10 } },
        { "Blues", { 0, 3, 5, 6, 7, 10 } },
        { "Whole", { 0, 2, 4, 6, 8, 10 } },
        { "Diminished", { 0, 2, 3, 5, 6, 8, 9, 11 } },
        { "Chromatic", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };
    return table;
}

int wrapPitchClass (int value)
{
    // The second modulo handles negative values: -1 % 12 is -1, and (-1 + 12) % 12 gives 11.
    return ((value % 12) + 12) % 12;
}

int intervalsToMask (const std::vector<int>& intervals)
{
    int mask = 0;

    for (auto interval : intervals)
        mask |= 1 << wrapPitchClass (interval);

    // An empty list gives 1 (C alone), so the result is never zero.
    return mask == 0 ? 1 : mask;
}

bool isBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

/** The white-key slot after which a black key sits. */
int blackKeySlot (int pitchClass)
{
    // Slots count white keys from C = 0: C# follows C, D# follows D, F# follows F (slot 3) and G#
    // follows G (slot 4). The default, 5, serves A#.
    switch (pitchClass)
    {
        case 1: return 0;
        case 3: return 1;
        case 6: return 3;
        case 8: return 4;
        default: return 5;
    }
}

constexpr float whiteKeyWidth = 36.0f;
// 0.56 of the white key width.
constexpr float blackKeyWidth = 20.16f;
constexpr float blackKeyHeightRatio = 0.62f;
} // namespace

// Each set bit i moves to (i + root) mod 12. For example, Major 0xAB5 with root 2 (D) lights 2, 4,
// 6, 7, 9, 11 and 1. Bits above 11 are ignored, and an empty result becomes C alone.
int rotateMaskToRoot (int mask, int root)
{
    const auto shift = wrapPitchClass (root);
    int result = 0;

    for (int i = 0; i < 12; ++i)
        if ((mask & (1 << i)) != 0)
            result |= 1 << ((shift + i) % 12);

    return result == 0 ? 1 : result;
}

NoteSetKeyboardComponent::NoteSetKeyboardComponent()
{
    // The white keys are C major, which matches the combos' first items (C and Major), so the keys
    // and combos agree without a notification.
    for (auto pitchClass : whiteKeyOrder)
        keyOn[(size_t) pitchClass] = true;

    // Root item ids are pitch class + 1, so selectedRoot is the id minus 1.
    for (int i = 0; i < keyNames().size(); ++i)
        rootCombo.addItem (keyNames()[i], i + 1);

    for (size_t i = 0; i < scales().size(); ++i)
        scaleCombo.addItem (scales()[i].name, (int) i + 1);

    scaleCombo.addSeparator();
    scaleCombo.addItem ("Custom", customScaleId);
    // The user cannot pick Custom; only setState selects it, to show a mask no scale gives.
    scaleCombo.setItemEnabled (customScaleId, false);

    for (auto* box : { &rootCombo, &scaleCombo })
    {
        box->setLookAndFeel (&comboLookAndFeel);
        box->setColour (juce::ComboBox::outlineColourId, colour);
        box->setColour (juce::ComboBox::textColourId, colour);
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*box);
        // Selected without notification, so building the combos never calls onRootScaleChanged.
        box->setSelectedId (1, juce::dontSendNotification);
        box->onChange = [this]
        {
            // This replaces any keys edited by hand with the chosen scale's mask.
            applyRootAndScale();

            // The root the mask was just built on: C when the root box shows none, never -1.
            if (onRootScaleChanged)
                onRootScaleChanged (selectedRoot(), scaleCombo.getSelectedItemIndex());
        };
    }
}

NoteSetKeyboardComponent::~NoteSetKeyboardComponent()
{
    rootCombo.setLookAndFeel (nullptr);
    scaleCombo.setLookAndFeel (nullptr);
}

int NoteSetKeyboardComponent::currentMask() const
{
    int mask = 0;

    for (int i = 0; i < 12; ++i)
        if (keyOn[(size_t) i])
            mask |= 1 << i;

    // A mask of zero cannot come out of here: with no key lit, C is reported.
    return mask == 0 ? 1 : mask;
}

void NoteSetKeyboardComponent::setMask (int mask)
{
    // Only the low 12 bits count. 0x1000, for example, leaves nothing lit and becomes C alone.
    auto lit = mask & 0xfff;

    if (lit == 0)
        lit = 1;

    for (int i = 0; i < 12; ++i)
        keyOn[(size_t) i] = (lit & (1 << i)) != 0;

    repaint();

    if (onNoteMaskChanged)
        onNoteMaskChanged (currentMask());
}

void NoteSetKeyboardComponent::toggleKey (int pitchClass)
{
    // Out-of-range pitch classes are ignored, so the keyOn index stays within bounds.
    if (pitchClass < 0 || pitchClass >= 12)
        return;

    auto& key = keyOn[(size_t) pitchClass];
    key = ! key;

    // An empty note set would leave nothing to snap to: the last lit key stays lit.
    if (std::none_of (keyOn.begin(), keyOn.end(), [] (bool on) { return on; }))
        key = true;

    repaint();

    if (onNoteMaskChanged)
        onNoteMaskChanged (currentMask());
}

void NoteSetKeyboardComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto point = e.position;
    // The rectangles are half-open, so a point on the edge shared by two white keys belongs only
    // to the right-hand key.
    const auto hits = [&point] (const juce::Rectangle<float>& r)
    { return point.x >= r.getX() && point.y >= r.getY() && point.x < r.getRight() && point.y < r.getBottom(); };

    // Black keys lie on top of the white ones, so they take the press first.
    for (auto pitchClass : blackKeyOrder)
    {
        if (hits (keyRects[(size_t) pitchClass]))
        {
            toggleKey (pitchClass);
            return;
        }
    }

    for (auto pitchClass : whiteKeyOrder)
    {
        if (hits (keyRects[(size_t) pitchClass]))
        {
            toggleKey (pitchClass);
            return;
        }
    }
}

int NoteSetKeyboardComponent::scaleToPitchClassMask() const
{
    const auto id = scaleCombo.getSelectedId();

    // Any other id falls back to Major: Custom (1000), and 0 when nothing is selected.
    if (id >= 1 && id <= (int) scales().size())
        return intervalsToMask (scales()[(size_t) id - 1].intervals);

    return intervalsToMask (scales().front().intervals);
}

int NoteSetKeyboardComponent::selectedRoot() const
{
    // getSelectedId is 0 when nothing is selected; the resulting -1 is clamped to 0 (C).
    return juce::jlimit (0, 11, rootCombo.getSelectedId() - 1);
}

void NoteSetKeyboardComponent::applyRootAndScale()
{
    setMask (rotateMaskToRoot (scaleToPitchClassMask(), selectedRoot()));
    updatePatternMarkers();
}

int NoteSetKeyboardComponent::selectedRootIndex() const
{
    // Unlike selectedRoot, these return the raw index, which is -1 when nothing is selected.
    return rootCombo.getSelectedItemIndex();
}

int NoteSetKeyboardComponent::selectedScaleIndex() const
{
    return scaleCombo.getSelectedItemIndex();
}

void NoteSetKeyboardComponent::setState (int rootIndex, int scaleIndex, int mask, bool custom)
{
    // setMask reports the mask through onNoteMaskChanged, even though the combos below change
    // without notification.
    setMask (mask);
    rootCombo.setSelectedItemIndex (rootIndex, juce::dontSendNotification);

    // With custom set, scaleIndex is ignored and the disabled Custom item is shown.
    if (custom)
        scaleCombo.setSelectedId (customScaleId, juce::dontSendNotification);
    else
        scaleCombo.setSelectedItemIndex (scaleIndex, juce::dontSendNotification);

    repaint();
}

void NoteSetKeyboardComponent::setUiColour (juce::Colour newColour)
{
    colour = newColour;

    for (auto* box : { &rootCombo, &scaleCombo })
    {
        box->setColour (juce::ComboBox::outlineColourId, colour);
        box->setColour (juce::ComboBox::textColourId, colour);
        box->repaint();
    }

    repaint();
}

void NoteSetKeyboardComponent::setPatternSteps (const std::vector<int>& steps)
{
    patternSteps = steps;
    updatePatternMarkers();
}

void NoteSetKeyboardComponent::updatePatternMarkers()
{
    markers.fill (false);
    const auto root = selectedRoot();

    // Markers sit at (step + root) mod 12. A step of 14 with root 2, for example, marks E (4).
    for (auto step : patternSteps)
        if (step != restStep)
            markers[(size_t) wrapPitchClass (step + root)] = true;

    repaint();
}

juce::Rectangle<float> NoteSetKeyboardComponent::keyArea() const
{
    // The top 26 px hold the 22 px combos, and the keys take the rest.
    const auto top = juce::jmin (getHeight(), 26);
    return juce::Rectangle<int> (0, top, getWidth(), getHeight() - top).toFloat();
}

void NoteSetKeyboardComponent::layoutKeys (juce::Rectangle<float> area)
{
    // Keys are a fixed 36 px wide whatever the component's width: seven white keys span 252 px.
    for (size_t k = 0; k < whiteKeyOrder.size(); ++k)
        keyRects[(size_t) whiteKeyOrder[k]] = { area.getX() + whiteKeyWidth * (float) k, area.getY(), whiteKeyWidth,
                                                area.getHeight() };

    // Each black key is centred on the right edge of its slot. C#, for example, starts at 36 -
    // 10.08 = 25.92.
    for (auto pitchClass : blackKeyOrder)
        keyRects[(size_t) pitchClass] = { area.getX() + whiteKeyWidth * (float) (blackKeySlot (pitchClass) + 1) -
                                              blackKeyWidth * 0.5f,
                                          area.getY(), blackKeyWidth, blackKeyHeightRatio * area.getHeight() };
}

void NoteSetKeyboardComponent::resized()
{
    const auto w = getWidth();
    // The combos are right-aligned in at most 154 px: 72 for the root, a 10 px gap and 72 for the
    // scale.
    const auto m = juce::jmin (w, 154);
    const auto rootWidth = juce::jmin (m, 72);
    rootCombo.setBounds (w - m, 0, rootWidth, 22);

    const auto gap = juce::jmin (m - rootWidth, 10);
    scaleCombo.setBounds (w - m + rootWidth + gap, 0, juce::jmin (m - rootWidth - gap, 72), 22);

    layoutKeys (keyArea());
}

void NoteSetKeyboardComponent::paint (juce::Graphics& g)
{
    const auto area = keyArea();
    // The key rectangles are rebuilt from the current area on every paint, as resized also does.
    layoutKeys (area);

    const auto black = juce::Colour (0xff000000);
    const auto white = juce::Colour (0xffffffff);
    const auto grey = juce::Colour (0xff555555);

    const auto drawKey = [&] (int pitchClass)
    {
        const auto& r = keyRects[(size_t) pitchClass];
        const auto lit = keyOn[(size_t) pitchClass];
        const auto blackKey = isBlackKey (pitchClass);

        juce::Colour fill, outline, label;

        if (blackKey)
        {
            fill = lit ? colour.darker (0.3f) : black.brighter (0.08f);
            outline = lit ? colour.brighter (0.45f) : black.brighter (0.35f);
            label = lit ? white : grey.darker (0.1f);
        }
        else
        {
            fill = lit ? colour.brighter (0.35f) : grey.darker (0.35f);
            outline = lit ? colour.brighter (0.75f) : black.brighter (0.2f);
            label = lit ? black : white.darker (0.35f);
        }

        g.setColour (fill);
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (r, 3.0f, 1.0f);

        const auto bandHeight = juce::jmin (r.getHeight(), blackKey ? 18.0f : 20.0f);
        g.setColour (label);
        g.setFont (blackKey ? 10.0f : 12.0f);
        g.drawText (keyNames()[pitchClass], r.withTrimmedTop (r.getHeight() - bandHeight), juce::Justification::centred,
                    true);
    };

    // White keys are drawn first, so the black keys paint over them.
    for (auto pitchClass : whiteKeyOrder)
        drawKey (pitchClass);

    for (auto pitchClass : blackKeyOrder)
        drawKey (pitchClass);

    // Markers come after all the keys, so they stay visible on both white and black keys.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        if (! markers[(size_t) pitchClass])
            continue;

        const auto& r = keyRects[(size_t) pitchClass];
        const auto blackKey = isBlackKey (pitchClass);
        const auto size = blackKey ? 6.0f : 7.0f;
        const auto x = r.getX() + r.getWidth() / 2.0f - size / 2.0f;
        const auto y = r.getY() + (blackKey ? 8.0f : 10.0f);

        g.setColour (black.withAlpha ((juce::uint8) 0x73));
        // A dark halo 1.5 px larger on each side sits behind the orange dot.
        g.fillEllipse (x - 1.5f, y - 1.5f, size + 3.0f, size + 3.0f);
        g.setColour (juce::Colour (0xffffa500).brighter (0.15f));
        g.fillEllipse (x, y, size, size);
        g.setColour (white.withAlpha ((juce::uint8) 0xa6));
        g.drawEllipse (x, y, size, size, 1.0f);
    }

    const auto w = (float) getWidth();
    g.setColour (white.withAlpha ((juce::uint8) 0x40));
    // A faint frame around the key area; the jmax calls keep its size from going negative.
    g.drawRoundedRectangle (0.5f, area.getY() + 0.5f, juce::jmax (w - 1.0f, 0.0f),
                            juce::jmax (area.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
}
