/*
 * Declares the plug-in's editor component, which holds its processor by reference and receives
 * periodic callbacks through a privately inherited JUCE timer.
 */
#pragma once

#include "engine/LumovanceAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window: a fixed 800 x 600 view of the engine. */
class LumovanceAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit);
    ~LumovanceAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    /* A reference, so the processor must outlive this editor. */
    LumovanceAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumovanceAudioProcessorEditor)
};
