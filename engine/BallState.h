#pragma once

#include "engine/NoteRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
        copyFieldsFrom (source);
        std::copy (source.notes, source.notes + notesToCopy, notes);
    }

    /** copyFrom for a copy made earlier, perhaps of the same ball. settledNotes counts this copy's
        leading notes that have stopped sounding, and is kept up to date here: a ball's notes are
        only ever appended and a note that stopped sounding never changes again, so of the same
        ball's notes only those from there on need copying. */
    void updateFrom (const BallState& source, int& settledNotes) noexcept
    {
        if (launchNoteId != source.launchNoteId || noteCount > source.noteCount || settledNotes > noteCount)
        {
            copyFrom (source);
            settledNotes = 0;
        }
        else
        {
            std::copy (source.notes + settledNotes, source.notes + source.noteCount, notes + settledNotes);
            copyFieldsFrom (source);
        }

        while (settledNotes < noteCount && ! notes[settledNotes].sounding)
            ++settledNotes;
    }

    /** Back to the construction values, for the record's next ball. */
    void reset() noexcept
    {
        static const BallState fresh {};
        copyFrom (fresh);
    }

private:
    /** Every field before the note table, in one copy. */
    void copyFieldsFrom (const BallState& source) noexcept
    {
        std::memcpy (static_cast<void*> (this), &source, offsetof (BallState, notes));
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

static_assert (std::is_trivially_copyable_v<BallState> && std::is_standard_layout_v<BallState>,
               "BallState::copyFieldsFrom copies the fields before the note table as bytes");
