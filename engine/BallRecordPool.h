#pragma once

#include "engine/BallState.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/**
    The storage of the ball records, made ahead so that a launch on the audio thread takes a record
    without asking the heap.

    reserve() runs in prepareToPlay; acquire() and release() run on the audio thread. Past the
    reserved count a launch still gets its record: the pool then grows by a block of records on the
    heap, on the audio thread, the way every vector of the block flow grows past its reservation.
*/
class BallRecordPool final
{
public:
    BallRecordPool() = default;

    /** Makes sure at least this many records exist, in use or free. */
    void reserve (size_t count);

    /** A record with the construction values. */
    BallState* acquire();

    /** Takes a record back and resets it for its next ball. */
    void release (BallState* record) noexcept;

    size_t capacity() const noexcept { return total; }
    size_t available() const noexcept { return freeRecords.size(); }

private:
    void addBlock (size_t count);

    // Records never move once made: the ball bodies point at them.
    std::vector<std::unique_ptr<BallState[]>> blocks;
    std::vector<BallState*> freeRecords;
    size_t total = 0;

    JUCE_DECLARE_NON_COPYABLE (BallRecordPool)
};
