#include "ui/LumovanceAudioProcessorEditor.h"

LumovanceAudioProcessorEditor::LumovanceAudioProcessorEditor (LumovanceAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , audioProcessor (processorToEdit)
{
    setSize (800, 600);
    startTimer (16);
}

LumovanceAudioProcessorEditor::~LumovanceAudioProcessorEditor()
{
    stopTimer();
}

void LumovanceAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff101418));
}

void LumovanceAudioProcessorEditor::resized() {}

void LumovanceAudioProcessorEditor::timerCallback()
{
    repaint();
}

//==============================================================================
juce::AudioProcessorEditor* LumovanceAudioProcessor::createEditor()
{
    return new LumovanceAudioProcessorEditor (*this);
}
