#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    Binds a control to a parameter with the framework's attachment, and has the control show the
    parameter's value before the call returns, on whichever thread the editor is being built.

    The framework's attachment brings its control up to date at once only on the message thread.
    Every Linux host builds the editor on a thread of its own (under the message manager lock), where
    the attachment posts that update instead; until it arrives the control shows whatever it started
    with, and anything that control posted meanwhile would reach the parameter first. So the control
    is moved here at once, without the attachment hearing of it, and when that changes the control its
    own handler runs, as after the framework's update; the posted update then finds nothing to change.
*/
namespace ControlAttachments
{
using ParameterState = juce::AudioProcessorValueTreeState;

std::unique_ptr<ParameterState::SliderAttachment> attach (ParameterState& state, const juce::String& parameterId,
                                                          juce::Slider& slider);

std::unique_ptr<ParameterState::ButtonAttachment> attach (ParameterState& state, const juce::String& parameterId,
                                                          juce::Button& button);

std::unique_ptr<ParameterState::ComboBoxAttachment> attach (ParameterState& state, const juce::String& parameterId,
                                                            juce::ComboBox& box);
} // namespace ControlAttachments
