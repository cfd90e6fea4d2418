#pragma once

#include "engine/NoteRecords.h"

#include <algorithm>
#include <cstdint>

/** One note that a ball started. */
struct BallNote
{
    int64_t noteId = 0;
    int32_t channel = -1;
    int32_t note = -1;
    bool sounding = false;
    bool offScheduled = false;
};

/** One live ball. The ball body's user data points to it; a body without one is a wall. */
struct BallState
{
    // A ball starts at most 100 notes (launch plus the longest bounce table entry), so this never fills.
    static constexpr int maxNotes = 128;

    bool held = true;
    int32_t heldSamples = 0;
    int32_t releaseSamples = -1;
    int32_t inputChannel = -1;
    int32_t inputNote = -1;
    int64_t launchNoteId = 0;
    SoundingNote currentNote;
    int32_t noteCount = 0;
    int32_t bounceCount = 0;
    float velocity = 100.0f;
    bool released = false;
    bool hitPending = false;
    int32_t collisionEnabled = 0;
    bool lastBounce = false;
    int32_t lastNote = 0;
    int32_t baseNote = 0;

    // Last: every block reads the fields above of every ball, and they then share a few cache
    // lines instead of lying on both sides of this 3 KB table.
    BallNote notes[maxNotes];

    /** Copies another record without copying the whole note table: entries past noteCount always hold
        the construction values, so only those that either record used need copying. */
    void copyFrom (const BallState& source) noexcept
    {
        const auto notesToCopy = std::max (noteCount, source.noteCount);

        held = source.held;
        heldSamples = source.heldSamples;
        releaseSamples = source.releaseSamples;
        inputChannel = source.inputChannel;
        inputNote = source.inputNote;
        launchNoteId = source.launchNoteId;
        currentNote = source.currentNote;
        std::copy (source.notes, source.notes + notesToCopy, notes);
        noteCount = source.noteCount;
        bounceCount = source.bounceCount;
        velocity = source.velocity;
        released = source.released;
        hitPending = source.hitPending;
        collisionEnabled = source.collisionEnabled;
        lastBounce = source.lastBounce;
        lastNote = source.lastNote;
        baseNote = source.baseNote;
    }

    /** copyFrom for a copy made earlier, perhaps of the same ball. A ball's notes are only ever
        appended, and a note that has stopped sounding never changes again, so of the same ball's
        notes only those from the copy's first sounding one on need copying. */
    void updateFrom (const BallState& source) noexcept
    {
        if (launchNoteId != source.launchNoteId || noteCount > source.noteCount)
        {
            copyFrom (source);
            return;
        }

        auto first = 0;

        while (first < noteCount && ! notes[first].sounding)
            ++first;

        std::copy (source.notes + first, source.notes + source.noteCount, notes + first);

        held = source.held;
        heldSamples = source.heldSamples;
        releaseSamples = source.releaseSamples;
        inputChannel = source.inputChannel;
        inputNote = source.inputNote;
        currentNote = source.currentNote;
        noteCount = source.noteCount;
        bounceCount = source.bounceCount;
        velocity = source.velocity;
        released = source.released;
        hitPending = source.hitPending;
        collisionEnabled = source.collisionEnabled;
        lastBounce = source.lastBounce;
        lastNote = source.lastNote;
        baseNote = source.baseNote;
    }

    /** Back to the construction values, for the record's next ball. */
    void reset() noexcept
    {
        static const BallState fresh {};
        copyFrom (fresh);
    }
};

/** What the editor paints a ball from. */
struct BallSnapshot
{
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    BallState state;
};
