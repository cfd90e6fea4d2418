#pragma once

#include "ui/comboBoxLookAndFeel.h"

/** Draws the settings panel's combo boxes exactly as the note-set keyboard's are drawn. */
class SettingsComboLookAndFeel final : public comboBoxLookAndFeel
{
public:
    using comboBoxLookAndFeel::comboBoxLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComboLookAndFeel)
};
