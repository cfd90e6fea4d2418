/*
 * Converts between a MIDI buffer and plain event records that tests can compare, builds note-on,
 * note-off and controller records, and prints them. toEvents and toBuffer carry the sample
 * position and up to three bytes each way. findStuckNotes walks a converted stream once, keeping
 * track of which keys are still sounding.
 */
#include "support/MidiEvents.h"

#include <map>
#include <sstream>

// Channels run from 1 and go into the status byte's low nibble: channel 3 gives 0x90 | 2 = 0x92,
// and channel() reads that back as 3.
MidiEvent MidiEvent::noteOn (int channel, int key, int velocity, int sample)
{
    return { sample, (uint8_t) (0x90 | (channel - 1)), (uint8_t) key, (uint8_t) velocity };
}

MidiEvent MidiEvent::noteOff (int channel, int key, int sample)
{
    return { sample, (uint8_t) (0x80 | (channel - 1)), (uint8_t) key, 0 };
}

MidiEvent MidiEvent::controller (int channel, int number, int value, int sample)
{
    return { sample, (uint8_t) (0xB0 | (channel - 1)), (uint8_t) number, (uint8_t) value };
}

bool MidiEvent::operator== (const MidiEvent& other) const noexcept
{
    return sample == other.sample && status == other.status && data1 == other.data1 && data2 == other.data2;
}

std::string MidiEvent::describe() const
{
    std::ostringstream s;
    const auto kind = status & 0xF0;
    s << (kind == 0x90   ? "on"
          : kind == 0x80 ? "off"
          : kind == 0xB0 ? "cc"
                         : "msg")
      << " ch" << channel() << " " << (int) data1 << " " << (int) data2 << " @" << sample;
    return s.str();
}

std::ostream& operator<< (std::ostream& os, const MidiEvent& e)
{
    return os << e.describe();
}

std::vector<MidiEvent> toEvents (const juce::MidiBuffer& buffer)
{
    std::vector<MidiEvent> events;

    for (const auto metadata : buffer)
    {
        MidiEvent e;
        e.sample = metadata.samplePosition;
        e.status = metadata.data[0];
        // Missing data bytes become zero, so a two-byte message compares equal to a record whose
        // data2 is 0.
        e.data1 = metadata.numBytes > 1 ? metadata.data[1] : 0;
        e.data2 = metadata.numBytes > 2 ? metadata.data[2] : 0;
        events.push_back (e);
    }

    return events;
}

juce::MidiBuffer toBuffer (const std::vector<MidiEvent>& events)
{
    juce::MidiBuffer buffer;

    for (const auto& e : events)
    {
        const uint8_t bytes[] = { e.status, e.data1, e.data2 };
        buffer.addEvent (bytes, 3, e.sample);
    }

    return buffer;
}

std::string findStuckNotes (const std::vector<MidiEvent>& stream)
{
    std::map<std::pair<int, int>, size_t> sounding; // key -> index of its open note-on

    for (size_t i = 0; i < stream.size(); ++i)
    {
        const auto& e = stream[i];
        const auto kind = e.status & 0xF0;

        if (kind == 0x90 && e.data2 == 0)
            return "note-on with velocity 0 at event " + std::to_string (i) + ": " + e.describe();

        if (kind == 0x90)
            sounding[{ e.channel(), e.data1 }] = i;
        else if (kind == 0x80)
            sounding.erase ({ e.channel(), e.data1 });
    }

    if (sounding.empty())
        return {};

    // The map orders by channel, then key, so the note named is the lowest one, not the earliest:
    // with ch1 64 open at event 3 and ch1 60 open at event 5, it names 60.
    const auto& first = *sounding.begin();
    return std::to_string (sounding.size()) + " note(s) never ended, first: " + stream[first.second].describe();
}
