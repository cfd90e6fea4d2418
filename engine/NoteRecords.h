#pragma once

#include <array>
#include <cstdint>

// The plain records of the note queue. They are copied around on the audio thread, so they stay
// trivially copyable.

/** Which note id holds an output key; a ball's current note has the same form. */
struct SoundingNote
{
    int64_t noteId = 0;
    int32_t channel = -1;
    int32_t note = -1;
    bool active = false;
};

/** One queued MIDI note message of the current block. */
struct NoteEvent
{
    enum Kind : int32_t
    {
        noteOn = 0,
        noteOff = 1
    };

    int32_t kind = noteOn;
    int64_t noteId = 0;
    int32_t channel = 1;
    int32_t note = 0;
    uint8_t velocity = 0;
    int32_t sampleOffset = 0;
};

/** A note-off counted down in samples. */
struct PendingNoteOff
{
    int64_t noteId = 0;
    int32_t channel = 1;
    int32_t note = 0;
    int32_t samplesLeft = 0;
    bool cancelled = false;
};

/** Counted bounces after which a ball ends, indexed by the max_bounces parameter. */
inline constexpr std::array<int32_t, 9> maxBouncesTable { 2, 3, 4, 5, 6, 7, 8, 12, 100 };
