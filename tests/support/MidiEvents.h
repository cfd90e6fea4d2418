#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>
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
