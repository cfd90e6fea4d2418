#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <functional>

/**
    Carries the notes played during MIDI pattern entry from the audio thread to the message thread.

    The audio thread only pushes a note number into a lock-free FIFO and triggers an async update;
    it never touches the receiver. The receiver is looked up on the message thread when the update
    runs, so a closed editor (which empties the receiver) is never called, and the pending update is
    cancelled when this object is destroyed.
*/
class PatternEntryNotes final : private juce::AsyncUpdater
{
public:
    /** The receiver is owned elsewhere and is read and written on the message thread only. */
    explicit PatternEntryNotes (const std::function<void (int)>& receiverToCall)
        : receiver (receiverToCall)
    {
    }
    ~PatternEntryNotes() override { cancelPendingUpdate(); }

    /** Audio thread. Notes beyond the FIFO's room are dropped rather than waited for. */
    void post (int noteNumber) noexcept
    {
        const auto scope = fifo.write (1);

        if (scope.blockSize1 > 0)
            notes[(size_t) scope.startIndex1] = noteNumber;
        else if (scope.blockSize2 > 0)
            notes[(size_t) scope.startIndex2] = noteNumber;

        triggerAsyncUpdate();
    }

    /** Message thread: delivers whatever is waiting now (the async update does the same). */
    void deliverNow() { handleAsyncUpdate(); }

private:
    void handleAsyncUpdate() override
    {
        for (;;)
        {
            int note = -1;

            {
                const auto scope = fifo.read (1);

                if (scope.blockSize1 > 0)
                    note = notes[(size_t) scope.startIndex1];
                else if (scope.blockSize2 > 0)
                    note = notes[(size_t) scope.startIndex2];
                else
                    return;
            }

            if (receiver != nullptr)
                receiver (note);
        }
    }

    static constexpr int capacity = 256;
    juce::AbstractFifo fifo { capacity };
    std::array<int, capacity> notes {};
    const std::function<void (int)>& receiver;

    JUCE_DECLARE_NON_COPYABLE (PatternEntryNotes)
};
