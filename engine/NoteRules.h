#pragma once

#include "engine/NoteRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

/**
    Which note a ball plays, on which channel, whether a bounce may sound, and the per-block note
    queue that turns those decisions into MIDI.

    The note mask, the channel mask and the split flags are atomics that the message thread sets
    and the audio thread reads without a lock. Everything else belongs to the audio thread.
*/
class NoteRules final
{
public:
    NoteRules() = default;

    //==============================================================================
    // Message thread (read anywhere).

    /** Stores mask & 0xFFF, or 1 (C only) when that is 0; the note set is never empty. */
    bool setNoteMask (int mask) noexcept;
    int getNoteMask() const noexcept { return noteMask.load(); }

    /** Stores the mask, or all 16 channels when it is 0. */
    void setAllowedChannelMask (uint16_t mask) noexcept;
    uint16_t getAllowedChannelMask() const noexcept { return allowedChannelMask.load(); }
    bool isChannelAllowed (int channel) const noexcept;

    /** Each keeps at least one of the two flags on: switching off the only one that is on switches
        the other one on. */
    void setSplitLeft (bool on) noexcept;
    void setSplitRight (bool on) noexcept;
    bool getSplitLeft() const noexcept { return splitLeft.load(); }
    bool getSplitRight() const noexcept { return splitRight.load(); }

    //==============================================================================
    // Pure rules.

    /** The nearest pitch in the note set; of two equally near pitches the lower one. */
    int snapToNoteMask (int note) const noexcept;

    /** Whether a counted bounce (the count after counting it) may start a note. */
    bool bounceParityAllows (int bounceCount) const noexcept;

    struct ArpeggioStep
    {
        int index = 0;
        int octaveShift = 0;
    };

    /** The step index and octave shift that an arpeggiator mode picks at a counted bounce. */
    static ArpeggioStep chooseArpeggioStep (int arpType, int bounceCount, int stepCount);

    /** The "UP2 DN1" walk: 0, 1, 2, 1, 2, 3, 4, 3, ... wrapped to the step count. */
    static int arpeggioIndex (int bounceCount, int stepCount) noexcept;

    /** The velocity after one counted bounce. */
    static float decayVelocity (float velocity, bool keyHeld, bool decayAfterRelease, float decayFactor) noexcept;

    //==============================================================================
    // Audio thread.

    /** Reserves the queues so that ordinary blocks do not allocate. */
    void reserve (size_t events);

    /** The launch channel: the next allowed channel in turn. */
    int nextRoundRobinChannel() noexcept;

    /** Whether an output key is sounding or has a note-on queued in this block. */
    bool isNoteBusy (int channel, int note) const noexcept;

    /** The preferred channel when allowed and free, else the lowest allowed free one, else the
        preferred channel unchanged. */
    int findFreeChannel (int preferred, int note) const noexcept;

    int64_t takeNoteId() noexcept { return nextNoteId.fetch_add (1); }
    int64_t peekNextNoteId() const noexcept { return nextNoteId.load(); }

    void queueNoteOn (int64_t noteId, int channel, int note, uint8_t velocity, int sampleOffset);
    void queueNoteOff (int64_t noteId, int channel, int note, int sampleOffset);

    void addPendingNoteOff (int64_t noteId, int channel, int note, int samplesLeft);
    void cancelPendingNoteOffs (int64_t noteId) noexcept;

    /** Writes the queue as MIDI (each note-on preceded by a note-off of its key one sample earlier),
        keeps soundingNotes in step, and empties the queue. */
    void writeNoteEvents (juce::MidiBuffer& out);

    std::vector<NoteEvent>& getNoteEvents() noexcept { return noteEvents; }
    std::vector<PendingNoteOff>& getPendingNoteOffs() noexcept { return pendingNoteOffs; }
    const SoundingNote& getSoundingNote (int channel, int note) const noexcept { return soundingNotes[channel][note]; }

private:
    std::atomic<int32_t> noteMask { 0 }; // the processor stores 2741 once constructed
    std::atomic<uint16_t> allowedChannelMask { 0xFFFF };
    std::atomic<bool> splitLeft { true }, splitRight { true };

    int32_t roundRobinChannel = 1;
    std::atomic<int64_t> nextNoteId { 1 };

    // Indexed by output channel 1..16 (row 0 unused) and note number.
    SoundingNote soundingNotes[17][128];
    std::vector<NoteEvent> noteEvents;
    std::vector<PendingNoteOff> pendingNoteOffs;
};
