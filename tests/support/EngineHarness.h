#pragma once

#include "engine/LumovanceAudioProcessor.h"

#include <string>
#include <vector>

/** One MIDI message of a block, written out the way a test expects it. */
struct MidiEvent
{
    int sample = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    static MidiEvent noteOn (int channel, int key, int velocity, int sample);
    static MidiEvent noteOff (int channel, int key, int sample);
    static MidiEvent controller (int channel, int number, int value, int sample);

    bool isNoteOn() const noexcept { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
    int channel() const noexcept { return (status & 0x0F) + 1; }

    bool operator== (const MidiEvent& other) const noexcept;
    std::string describe() const;
};

std::ostream& operator<< (std::ostream& os, const MidiEvent& e);

std::vector<MidiEvent> toEvents (const juce::MidiBuffer& buffer);
juce::MidiBuffer toBuffer (const std::vector<MidiEvent>& events);

/** Checks that every note-on is eventually followed by a note-off of its key and that no note-on
    has velocity 0; returns a description of the first fault, empty when there is none. */
std::string findStuckNotes (const std::vector<MidiEvent>& stream);

/** A prepared engine that runs blocks as a host would: fresh processor, stereo, one sample rate. */
class EngineHarness
{
public:
    explicit EngineHarness (double sampleRate = 48000.0, int blockSize = 512);

    /** Runs one block of the given length with these input messages; returns the output messages. */
    std::vector<MidiEvent> run (const std::vector<MidiEvent>& input, int numSamples);
    std::vector<MidiEvent> run (const std::vector<MidiEvent>& input = {}) { return run (input, blockSize); }

    void setParameter (const juce::String& id, float realValue);

    /** Stops the world from moving, so bounces can be made one at a time with bounce(). */
    void freezeWorld();

    /** Marks the next counted bounce of the i-th live ball, as the contact listener would. */
    void bounce (size_t ballIndex = 0);

    /** Makes every pitch class part of the note set, so pattern steps come out unsnapped. */
    void allowEveryPitch() { processor.setNoteMask (0xFFF); }

    LumovanceAudioProcessor processor;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> audio;
};
