#include "ui/editor/ControlAttachments.h"

namespace
{
/** The parameter's value as its attachment hands it to the control. */
float denormalisedValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

std::unique_ptr<ControlAttachments::ParameterState::SliderAttachment>
ControlAttachments::attach (ParameterState& state, const juce::String& parameterId, juce::Slider& slider)
{
    auto attachment = std::make_unique<ParameterState::SliderAttachment> (state, parameterId, slider);

    if (auto* parameter = state.getParameter (parameterId))
    {
        // The attachment has given the slider the parameter's range, so the value snaps as its own would.
        const auto before = slider.getValue();
        slider.setValue (denormalisedValue (*parameter), juce::dontSendNotification);

        if (slider.getValue() != before && slider.onValueChange != nullptr)
            slider.onValueChange();
    }

    return attachment;
}

std::unique_ptr<ControlAttachments::ParameterState::ButtonAttachment>
ControlAttachments::attach (ParameterState& state, const juce::String& parameterId, juce::Button& button)
{
    auto attachment = std::make_unique<ParameterState::ButtonAttachment> (state, parameterId, button);

    if (auto* parameter = state.getParameter (parameterId))
    {
        const auto on = denormalisedValue (*parameter) >= 0.5f;

        if (button.getToggleState() != on)
        {
            button.setToggleState (on, juce::dontSendNotification);

            if (button.onClick != nullptr)
                button.onClick();
        }
    }

    return attachment;
}

std::unique_ptr<ControlAttachments::ParameterState::ComboBoxAttachment>
ControlAttachments::attach (ParameterState& state, const juce::String& parameterId, juce::ComboBox& box)
{
    auto attachment = std::make_unique<ParameterState::ComboBoxAttachment> (state, parameterId, box);

    if (auto* parameter = state.getParameter (parameterId))
    {
        // Item i stands for the i-th of the parameter's evenly spread values, as in the attachment.
        const auto normalised = parameter->convertTo0to1 (denormalisedValue (*parameter));
        const auto index = juce::roundToInt (normalised * (float) (box.getNumItems() - 1));

        if (index != box.getSelectedItemIndex())
        {
            box.setSelectedItemIndex (index, juce::dontSendNotification);

            if (box.onChange != nullptr)
                box.onChange();
        }
    }

    return attachment;
}
