/*
 * Holds the note rules the audio thread applies: the allowed pitch classes and channels and the
 * split side live in atomics that the setters change, and the pure helpers derive notes, arpeggio
 * steps and decayed velocities from them. During a block, note messages are queued with
 * queueNoteOn and queueNoteOff and collected with writeNoteEvents, which writes them to the MIDI
 * buffer and then empties the queue. soundingNotes records which note id holds each channel and
 * key. isNoteBusy and findFreeChannel read both that table and the queued events, so a key already
 * claimed earlier in the same block also counts as taken.
 */
#include "engine/NoteRules.h"

#include <cmath>

bool NoteRules::setNoteMask (int mask) noexcept
{
    // Only the low 12 bits are kept, one per pitch class; a mask with none of them set becomes bit
    // 0 alone, so snapping always has a target.
    const auto bits = mask & 0xFFF;
    noteMask.exchange (bits == 0 ? 1 : bits);
    return true;
}

void NoteRules::setAllowedChannelMask (uint16_t mask) noexcept
{
    // An empty channel mask means all 16 channels.
    allowedChannelMask.exchange (mask == 0 ? uint16_t (0xFFFF) : mask);
}

bool NoteRules::isChannelAllowed (int channel) const noexcept
{
    // Channel 1 is bit 0 of the mask.
    return channel >= 1 && channel <= 16 && (allowedChannelMask.load() & (1u << (channel - 1))) != 0;
}

void NoteRules::setSplitLeft (bool on) noexcept
{
    // Turning one side off while the other is already off switches the other side on, so at least
    // one side stays on. Left is cleared before right is set, and bounceParityAllows accepts the
    // both-off moment in between.
    if (on || splitRight.load())
    {
        splitLeft.exchange (on);
    }
    else
    {
        splitLeft.exchange (false);
        splitRight.exchange (true);
    }
}

void NoteRules::setSplitRight (bool on) noexcept
{
    if (on || splitLeft.load())
    {
        splitRight.exchange (on);
    }
    else
    {
        splitRight.exchange (false);
        splitLeft.exchange (true);
    }
}

//==============================================================================
int NoteRules::snapToNoteMask (int note) const noexcept
{
    auto mask = noteMask.load();

    if (mask == 0)
        mask = 0xFFF;

    // Candidates span the octave below the note's octave, its own octave and the one above. For
    // note 61 with bits 0 and 7, base is 48 and the candidates are 48, 55, 60, 67, 72 and 79, so
    // 60 wins at distance 1. On a tie the lower candidate stays, because only a strictly smaller
    // distance replaces it.
    const auto base = 12 * (note / 12) - 12;
    auto best = note;
    auto bestDistance = 128;

    for (int offset = 0; offset < 36; ++offset)
    {
        if ((mask & (1 << (offset % 12))) == 0)
            continue;

        const auto candidate = base + offset;
        const auto distance = std::abs (candidate - note);

        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }

    return juce::jlimit (0, 127, best);
}

bool NoteRules::bounceParityAllows (int bounceCount) const noexcept
{
    const auto left = splitLeft.load();
    const auto right = splitRight.load();

    // Both off is never stored, but a reader may see it between the two stores of a change.
    if (left == right)
        return true;

    // Left plays even bounce counts and right plays odd ones.
    const auto even = (bounceCount % 2) == 0;
    return left ? even : ! even;
}

NoteRules::ArpeggioStep NoteRules::chooseArpeggioStep (int arpType, int b, int n)
{
    if (n < 1)
        n = 1;

    // For n = 3 the period is 4, so b = 0..3 gives 0, 1, 2, 1.
    const auto upDown = [b, n]
    {
        if (n < 2)
            return 0;

        const auto p = b % (2 * n - 2);
        return p < n ? p : 2 * n - 2 - p;
    };

    switch (arpType)
    {
        case 1: return { b % n, 0 };
        case 2: return { n - 1 - (b % n), 0 };
        case 3: return { upDown(), 0 };
        case 4: return { n < 2 ? 0 : n - 1 - upDown(), 0 };
        // The base index climbs as in case 1, while the octave shift moves through 0, 12 and 24,
        // advancing once per n steps.
        case 5: return { b % n, ((b / n) % 3) * 12 };
        case 6: return { n - 1 - (b % n), -((b / n) % 3) * 12 };
        case 7: return { arpeggioIndex (b, n), 0 };
        case 8: return { juce::Random::getSystemRandom().nextInt (n), 0 };
        default: return { 0, 0 };
    }
}

int NoteRules::arpeggioIndex (int b, int n) noexcept
{
    if (n < 2)
        return 0;

    // b = 0..7 gives 0, 1, 2, 1, 2, 3, 4, 3 before the modulo by n.
    static constexpr int withinFour[] = { 0, 1, 2, 1 };
    return (2 * (b / 4) + withinFour[b % 4]) % n;
}

float NoteRules::decayVelocity (float velocity, bool keyHeld, bool decayAfterRelease, float decayFactor) noexcept
{
    // While decayAfterRelease is on, a held key keeps its velocity unchanged.
    if (decayAfterRelease && keyHeld)
        return velocity;

    const auto decayed = velocity * decayFactor;

    // Truncation of a value outside int's range is undefined, so clamp first.
    if (! (decayed > 0.0f))
        return 0.0f;

    // For example, 100 with a factor of 0.8 gives 80. Results above 127 become 127, and NaN or
    // non-positive results become 0.
    return (float) juce::jlimit (0, 127, (int) std::min (decayed, 127.0f));
}

//==============================================================================
void NoteRules::reserve (size_t events)
{
    noteEvents.reserve (events);
    pendingNoteOffs.reserve (events);
}

int NoteRules::nextRoundRobinChannel() noexcept
{
    auto mask = allowedChannelMask.load();

    if (mask == 0)
        mask = 0xFFFF;

    // Up to 16 steps through the channels, leaving the cursor just past the channel returned; if
    // no allowed channel is found, the result is 1.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto c = roundRobinChannel;
        roundRobinChannel = c + 1 > 16 ? 1 : c + 1;

        if ((mask & (1u << (c - 1))) != 0)
            return c;
    }

    return 1;
}

bool NoteRules::isNoteBusy (int channel, int note) const noexcept
{
    if (channel < 1 || channel > 16 || note < 0 || note > 127)
        return false;

    if (soundingNotes[channel][note].active)
        return true;

    for (const auto& event : noteEvents)
        if (event.kind == NoteEvent::noteOn && event.channel == channel && event.note == note)
            return true;

    return false;
}

int NoteRules::findFreeChannel (int preferred, int note) const noexcept
{
    if (preferred >= 1 && preferred <= 16 && isChannelAllowed (preferred) && ! isNoteBusy (preferred, note))
        return preferred;

    for (int channel = 1; channel <= 16; ++channel)
        if (isChannelAllowed (channel) && ! isNoteBusy (channel, note))
            return channel;

    // When every allowed channel is busy, the preferred channel is returned even if it is busy or
    // not allowed.
    return preferred;
}

void NoteRules::queueNoteOn (int64_t noteId, int channel, int note, uint8_t velocity, int sampleOffset)
{
    noteEvents.push_back ({ NoteEvent::noteOn, noteId, channel, note, velocity, sampleOffset });
}

void NoteRules::queueNoteOff (int64_t noteId, int channel, int note, int sampleOffset)
{
    noteEvents.push_back ({ NoteEvent::noteOff, noteId, channel, note, 0, sampleOffset });
}

void NoteRules::addPendingNoteOff (int64_t noteId, int channel, int note, int samplesLeft)
{
    pendingNoteOffs.push_back ({ noteId, channel, note, samplesLeft, false });
}

void NoteRules::cancelPendingNoteOffs (int64_t noteId) noexcept
{
    for (auto& pending : pendingNoteOffs)
        if (pending.noteId == noteId)
            pending.cancelled = true;
}

void NoteRules::writeNoteEvents (juce::MidiBuffer& out)
{
    // A note can end in the block that started it: a ball launched late in a block may bounce or be
    // removed in the same block, and those note-offs are queued at sample 0. Sent there, the
    // note-off would precede its own note-on and leave the note hanging, so it moves to the
    // note-on's position, where it still follows it.
    for (size_t i = 0; i < noteEvents.size(); ++i)
    {
        auto& off = noteEvents[i];

        if (off.kind != NoteEvent::noteOff)
            continue;

        for (size_t j = 0; j < i; ++j)
            if (noteEvents[j].kind == NoteEvent::noteOn && noteEvents[j].noteId == off.noteId)
                off.sampleOffset = std::max (off.sampleOffset, noteEvents[j].sampleOffset);
    }

    for (const auto& event : noteEvents)
    {
        // Out-of-range channels and keys are clamped or masked for the MIDI bytes, but only
        // in-range events update soundingNotes.
        const auto channelBits = (uint8_t) juce::jlimit (0, 15, event.channel - 1);
        const auto key = (uint8_t) (event.note & 0x7F);
        const uint8_t noteOff[] = { (uint8_t) (0x80 | channelBits), key, 0 };
        const auto inRange = event.channel >= 1 && event.channel <= 16 && event.note >= 0 && event.note <= 127;

        if (event.kind == NoteEvent::noteOff)
        {
            out.addEvent (noteOff, 3, event.sampleOffset);

            if (inRange)
            {
                auto& cell = soundingNotes[event.channel][event.note];

                // A cell is cleared only by its own note id, so a note-off for an older note
                // cannot clear a newer note that has taken the same key.
                if (cell.active && cell.noteId == event.noteId)
                    cell = SoundingNote {};
            }
        }
        else
        {
            // A note-off of the same key one sample earlier, so a receiver that still holds the key
            // restarts the note instead of stacking it.
            out.addEvent (noteOff, 3, event.sampleOffset <= 1 ? 0 : event.sampleOffset - 1);

            if (inRange)
                soundingNotes[event.channel][event.note] = { event.noteId, event.channel, event.note, true };

            const uint8_t noteOn[] = { (uint8_t) (0x90 | channelBits), key,
                                       (uint8_t) std::min<int> (event.velocity, 127) };
            out.addEvent (noteOn, 3, event.sampleOffset);
        }
    }

    noteEvents.clear();
}
