#include "engine/BlockFlow.h"

#include <cmath>

namespace
{
/** The value the downward arpeggiator modes play relative to: the pattern's last step that is not
    a rest, or 0 when every step is one. */
int32_t lastSoundingStep (const std::vector<int32_t>& steps) noexcept
{
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it != -99)
            return *it;

    return 0;
}
} // namespace

//==============================================================================
BlockFlow::BlockFlow (const Sources& sourcesToRead)
    : sources (sourcesToRead)
    , patternEntryNotes (sources.patternEntryReceiver)
{
}

BlockFlow::~BlockFlow() = default;

void BlockFlow::prepare()
{
    physics.create (reservedBalls);

    // Room for every ball of a full crowd to end one note and start another in the same block,
    // and for each of them to leave its notes counting down.
    noteRules.reserve (4 * (size_t) reservedBalls);
    records.reserve ((size_t) reservedBalls);
    balls.reserve ((size_t) reservedBalls);
    bodiesToDestroy.reserve ((size_t) reservedBalls);
    patternStepsCopy.reserve (64);
    outputMidi.ensureSize (outputMidiReserve);
    // After a host's buffer was lent this storage, the storage it had in exchange is replaced here.
    lendableMidi.clear();
    lendableMidi.ensureSize (outputMidiReserve);

    {
        // The editor may be copying the snapshots; the audio thread is not running now.
        const juce::SpinLock::ScopedLockType lock (ballSnapshotLock);
        ballSnapshots.reserve ((size_t) reservedBalls);
        snapshotSettledNotes.reserve ((size_t) reservedBalls);
    }

    stepAccumulator = 0.0;

    for (auto& row : ballsByInputKey)
        row.fill (nullptr);

    // What other threads changed before playback starts reaches the world now.
    physics.applyPendingChanges (false);
    physics.detachContactListener();
    physics.buildWalls();
}

//==============================================================================
float BlockFlow::getLaunchY() const noexcept
{
    return PhysicsWorld::wallTopY +
           sources.launchPosition.load() * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY);
}

float BlockFlow::getSpawnX() const noexcept
{
    return physics.leftWallXAt (getLaunchY()) + PhysicsWorld::ballRadius + 0.1f;
}

float BlockFlow::getLaunchMarkerX() const noexcept
{
    return physics.leftWallXAt (getLaunchY()) - 0.35f;
}

b2Body* BlockFlow::createBallBody()
{
    return physics.createBallBody (getSpawnX(), getLaunchY());
}

void BlockFlow::applyLaunchImpulse (b2Body& body, int velocity) noexcept
{
    const auto strength = sources.settings.launchImpulse.load();
    const auto k = sources.settings.dynamicVelocity.load() == 0 ? strength * 0.0078125f * 3.0f
                                                                : (float) velocity / (128.0f - strength);
    PhysicsWorld::applyImpulse (body, k);
}

float BlockFlow::decayVelocity (float velocity, bool keyHeld) const noexcept
{
    return NoteRules::decayVelocity (velocity, keyHeld, sources.decayAfterRelease.load() > 0.5f,
                                     sources.settings.decayFactor.load());
}

std::vector<BallSnapshot> BlockFlow::copyBallSnapshots() const
{
    const juce::SpinLock::ScopedLockType lock (ballSnapshotLock);
    return ballSnapshots;
}

//==============================================================================
void BlockFlow::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, double sampleRate)
{
    const auto numSamples = buffer.getNumSamples();

    // A host that plays before preparing gets silence and no MIDI: there is no world to launch balls
    // into, and the notes it sent must not come back out.
    if (! physics.exists())
    {
        buffer.clear();
        midiMessages.clear();
        return;
    }

    // Read once: whether the world steps in this block must be the same answer when the collision
    // filters are changed as when the world is stepped (see PhysicsWorld::setCollisionMask).
    const auto timeScale = sources.settings.timeScale.load();

    physics.applyPendingChanges (worldStepsIn (numSamples, sampleRate, timeScale));

    if (physics.consumeWallsDirty())
        physics.buildWalls();

    buffer.clear();
    bodiesToDestroy.clear();

    const auto modTarget = (int) sources.mod.load();
    const auto arpType = (int) sources.arpType.load();
    const auto maxBounces = maxBouncesTable[(size_t) juce::jlimit (0, 8, (int) sources.maxBounces.load())];

    const juce::ScopedNoDenormals noDenormals;

    outputMidi.clear();
    const auto entryActive = patternEntryActive.load();

    // Before the block's input, so a note played in this block is not ended with the old ones.
    if (allNotesOffRequested.exchange (false))
        endEverySoundingNote();

    handleIncomingMidi (midiMessages, numSamples, sampleRate, modTarget, entryActive);
    const auto worldStepped = stepWorld (numSamples, sampleRate, timeScale);
    processBalls (numSamples, arpType, maxBounces, entryActive, worldStepped);
    destroyQueuedBodies();

    const auto snapshotLocked = publishSnapshot();
    countDownPendingNoteOffs (numSamples);
    noteRules.writeNoteEvents (outputMidi);
    deliverOutput (midiMessages);

    if (snapshotLocked)
        ballSnapshotLock.exit();
}

void BlockFlow::deliverOutput (juce::MidiBuffer& hostMidi)
{
    // The block's MIDI is copied into the host's buffer, whose storage must take it without growing.
    // Hosts reserve little (JUCE's VST3 wrapper 2048 bytes, its standalone player nothing), so the
    // first block that meets a buffer lends it storage of the flow's own, reserved in prepare(), and
    // keeps the host's storage aside unused. The wrappers hand the same buffer every block, so from
    // then on every block is a plain copy. The bytes are copied whole: both buffers hold MIDI in the
    // same format. The lent storage's address is only compared, never read: the host owns it now.
    auto* storage = hostMidi.data.begin();

    if (storage == nullptr || storage != storageLentToHost)
    {
        hostMidi.swapWith (lendableMidi);
        lendableMidi.clear();
    }

    hostMidi.data.clearQuick();
    hostMidi.data.addArray (outputMidi.data.begin(), outputMidi.data.size());

    // Noted after the copy: output larger than the lent storage moves the buffer to larger storage,
    // and that is what the next block must recognise. Noted before, the next block would swap again
    // and hand the host back its own small storage, which ordinary blocks then outgrow.
    storageLentToHost = hostMidi.data.begin();
}

void BlockFlow::handleIncomingMidi (const juce::MidiBuffer& midi, int numSamples, double sampleRate, int modTarget,
                                    bool entryActive)
{
    // Generated MIDI must stay inside the block, whatever position a message arrived with.
    const auto lastSample = std::max (0, numSamples - 1);

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        const auto size = metadata.numBytes;
        const auto position = metadata.samplePosition;
        const auto status = size > 0 ? (data[0] & 0xF0) : 0;
        const auto isNoteMessage = status == 0x80 || status == 0x90;

        if (isNoteMessage && (size < 3 || data[1] >= 128))
            continue; // a malformed note message: its key would index past the key tables

        const auto isNoteOn = status == 0x90 && data[2] > 0;

        if (entryActive)
        {
            if (isNoteMessage)
            {
                if (isNoteOn)
                    patternEntryNotes.post (data[1]);

                outputMidi.addEvent (data, size, position);
                continue;
            }
        }

        if (! isNoteMessage)
        {
            outputMidi.addEvent (data, size, position);

            if (status == 0xB0 && size >= 3 && data[1] == 1)
                applyModWheel (modTarget, data[2]);

            continue;
        }

        const auto channel = (data[0] & 0x0F) + 1;
        const auto sample = juce::jlimit (0, lastSample, position);

        if (isNoteOn)
        {
            if (sources.settings.monoMode.load())
                monoRelease (sample);

            launchBall (data[1], data[2], channel, sample);
        }
        else
        {
            releaseKey (data[1], channel, sample, sampleRate);
        }
    }
}

void BlockFlow::applyModWheel (int modTarget, int value)
{
    switch (modTarget)
    {
        case 1: physics.setTopWidth (0.5f + (float) value * 8.5f / 127.0f); return;
        case 2: physics.moveBottomWidth (0.5f + (float) value * 8.5f / 127.0f); return;
        case 3:
        case 4:
        case 5:
            // The parameter reaches the engine through the processor's parameter listener, which only
            // stores values; the world takes a new gravity at the next block.
            if (auto* parameter = sources.modWheelTargets[(size_t) (modTarget - 3)])
                parameter->setValueNotifyingHost ((float) value / 127.0f);
            return;
        default: return;
    }
}

void BlockFlow::launchBall (int key, int velocity, int channel, int sample)
{
    auto* body = createBallBody();
    applyLaunchImpulse (*body, velocity);

    // From the storage prepare() reserved; past it the pool grows (see BallRecordPool).
    auto* record = records.acquire();
    balls.push_back (record);
    auto& ball = *record;

    const auto baseNote = noteRules.snapToNoteMask (key);
    const auto outputChannel = noteRules.nextRoundRobinChannel();

    ball.held = true;
    ball.heldSamples = 0;
    ball.releaseSamples = -1;
    ball.inputChannel = channel;
    ball.inputNote = key;
    ball.lastNote = baseNote;
    ball.velocity = (float) velocity;
    ball.bounceCount = 0;
    ball.baseNote = baseNote;
    ballsByInputKey[(size_t) channel][(size_t) key] = body;
    body->SetUserData (&ball);

    const auto id = noteRules.takeNoteId();
    ball.launchNoteId = id;
    noteRules.queueNoteOn (id, outputChannel, baseNote, (uint8_t) velocity, sample);

    ball.currentNote = { id, outputChannel, baseNote, true };
    ball.notes[ball.noteCount++] = { id, outputChannel, baseNote, true, false };
}

void BlockFlow::releaseKey (int key, int channel, int sample, double sampleRate)
{
    auto*& slot = ballsByInputKey[(size_t) channel][(size_t) key];
    auto* body = slot;
    slot = nullptr;

    auto* ball = PhysicsWorld::ballStateOf (body);

    if (ball == nullptr || ball->released)
        return;

    ball->held = false;
    ball->releaseSamples = std::max (ball->heldSamples, std::max (1, (int) (sampleRate * 0.025)));

    for (int i = 0; i < ball->noteCount; ++i)
    {
        auto& note = ball->notes[i];

        if (note.noteId != ball->launchNoteId)
            continue;

        noteRules.cancelPendingNoteOffs (note.noteId);

        if (note.sounding)
            noteRules.queueNoteOff (note.noteId, note.channel, note.note, sample);

        note.sounding = false;
        note.offScheduled = false;
        break;
    }

    if (ball->currentNote.noteId == ball->launchNoteId)
        ball->currentNote.active = false;

    for (int i = 0; i < ball->noteCount; ++i)
    {
        auto& note = ball->notes[i];

        if (note.sounding && ! note.offScheduled)
        {
            noteRules.addPendingNoteOff (note.noteId, note.channel, note.note, ball->releaseSamples);
            note.offScheduled = true;
        }
    }
}

void BlockFlow::monoRelease (int sample)
{
    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr;

        if (ball == nullptr || ball->released)
            continue;

        endAllNotes (*ball, sample);

        auto& current = ball->currentNote;

        if (current.active)
        {
            noteRules.queueNoteOff (current.noteId, current.channel, current.note, sample);
            noteRules.cancelPendingNoteOffs (current.noteId);
            current.active = false;
        }

        removeBall (*body, *ball);
    }

    for (auto& row : ballsByInputKey)
        row.fill (nullptr);
}

bool BlockFlow::worldStepsIn (int numSamples, double sampleRate, float timeScale) const noexcept
{
    return sampleRate > 0.0 &&
           stepAccumulator + ((double) numSamples / sampleRate) * (double) timeScale >= PhysicsWorld::fixedTimeStep;
}

bool BlockFlow::stepWorld (int numSamples, double sampleRate, float timeScale)
{
    if (sampleRate <= 0.0)
        return false;

    stepAccumulator += ((double) numSamples / sampleRate) * (double) timeScale;

    // At most 16 steps a block: a long block or a high time scale slows the simulation down
    // rather than the audio thread.
    constexpr int maxStepsPerBlock = 16;
    auto steps = 0;
    auto* world = physics.getWorld();

    while (stepAccumulator >= PhysicsWorld::fixedTimeStep && steps < maxStepsPerBlock)
    {
        world->Step ((float) PhysicsWorld::fixedTimeStep, PhysicsWorld::velocityIterations,
                     PhysicsWorld::positionIterations);
        stepAccumulator -= PhysicsWorld::fixedTimeStep;
        ++steps;
    }

    if (steps == maxStepsPerBlock)
        stepAccumulator = std::fmod (stepAccumulator, PhysicsWorld::fixedTimeStep);

    return steps > 0;
}

void BlockFlow::processBalls (int numSamples, int arpType, int maxBounces, bool entryActive, bool worldStepped)
{
    const auto collisionsOn = physics.getBallCollisions();

    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr;

        if (ball == nullptr || ball->released)
            continue;

        // Filters change only in blocks that stepped (see PhysicsWorld::setCollisionMask); a block
        // that did not step has not moved the ball, so waiting for the next one changes nothing.
        if (collisionsOn && worldStepped && ball->collisionEnabled == 0 && physics.spawnPositionClear (*body))
        {
            PhysicsWorld::setCollisionMask (*body, true);
            ball->collisionEnabled = 1;
        }

        const auto position = body->GetPosition();

        if (ball->held)
            ball->heldSamples += numSamples;

        if (ball->hitPending && ! playCountedBounce (*body, *ball, numSamples, arpType, maxBounces, entryActive))
            continue;

        const auto velocity = body->GetLinearVelocity();
        const auto outside = position.y < -20.0f || position.x < -20.0f || position.x > 30.0f || position.y > 60.0f;
        const auto notFinite = ! std::isfinite (position.x) || ! std::isfinite (position.y) ||
                               ! std::isfinite (velocity.x) || ! std::isfinite (velocity.y);
        const auto stalled = (! body->IsAwake() || std::abs (velocity.x) < 0.1f) && ! ball->currentNote.active;

        if (outside || notFinite || ball->velocity < 1.1f || stalled)
            removeBall (*body, *ball);
    }
}

bool BlockFlow::playCountedBounce (b2Body& body, BallState& ball, int numSamples, int arpType, int maxBounces,
                                   bool entryActive)
{
    ball.hitPending = false;
    ball.bounceCount += 1;

    if (ball.bounceCount >= maxBounces - 1)
        ball.lastBounce = true;

    if (ball.bounceCount >= maxBounces)
    {
        endCurrentNote (ball);
        removeBall (body, ball);
        return false;
    }

    {
        // The copy reuses its storage, so a counted bounce allocates only for a longer pattern.
        const juce::ScopedLock sl (sources.patternLock);
        patternStepsCopy.assign (sources.patternSteps.begin(), sources.patternSteps.end());
    }

    if (patternStepsCopy.empty())
        patternStepsCopy.push_back (0);

    const auto stepCount = (int) patternStepsCopy.size();
    const auto choice = NoteRules::chooseArpeggioStep (arpType, ball.bounceCount, stepCount);
    const auto step = patternStepsCopy[(size_t) (choice.index % stepCount)];

    if (step == -99)
    {
        endCurrentNote (ball);
        return false;
    }

    // Preset steps are taken as written, so the sum is formed wide and kept well inside int's range
    // before snapping; the result is clamped to a MIDI note anyway.
    auto pitch = (int64_t) ball.baseNote + step + choice.octaveShift;

    // The downward modes play relative to the pattern's last step; a rest there has no pitch, so the
    // last step that sounds counts instead.
    if (arpType == 2 || arpType == 4 || arpType == 6)
        pitch -= lastSoundingStep (patternStepsCopy);

    const auto note = noteRules.snapToNoteMask ((int) juce::jlimit<int64_t> (-1000, 1000, pitch));

    ball.velocity = decayVelocity (ball.velocity, ball.held);

    if (ball.velocity < 1.1f)
    {
        endCurrentNote (ball);
        removeBall (body, ball);
        return false;
    }

    if (! noteRules.bounceParityAllows (ball.bounceCount))
        return false;

    endCurrentNote (ball);

    if (entryActive)
        return false;

    const auto id = noteRules.takeNoteId();
    const auto channel = noteRules.findFreeChannel (ball.currentNote.channel, note);

    // Bounce notes start at sample 8 of the block; a block shorter than that gets them at its end.
    noteRules.queueNoteOn (id, channel, note, (uint8_t) (int) ball.velocity,
                           std::min (8, std::max (0, numSamples - 1)));

    const auto offScheduled = ! ball.held;

    if (offScheduled)
        noteRules.addPendingNoteOff (id, channel, note, ball.releaseSamples);

    if (ball.noteCount < BallState::maxNotes)
        ball.notes[ball.noteCount++] = { id, channel, note, true, offScheduled };

    ball.currentNote = { id, channel, note, true };
    ball.lastNote = note;
    return true;
}

void BlockFlow::endCurrentNote (BallState& ball)
{
    auto& current = ball.currentNote;

    if (! current.active)
        return;

    noteRules.queueNoteOff (current.noteId, current.channel, current.note, 0);
    clearBallNoteSounding (ball, current.noteId);
    noteRules.cancelPendingNoteOffs (current.noteId);
    current.active = false;
}

void BlockFlow::endEverySoundingNote()
{
    // Every sounding output key gets a note-off, whichever ball started it; nothing is left to end
    // later, so no ball keeps a note and no pending note-off stays queued.
    for (auto* ball : balls)
    {
        for (int i = 0; i < ball->noteCount; ++i)
            ball->notes[i].sounding = false;

        ball->currentNote.active = false;
    }

    for (auto& pending : noteRules.getPendingNoteOffs())
        pending.cancelled = true;

    for (int channel = 1; channel <= 16; ++channel)
    {
        for (int note = 0; note < 128; ++note)
        {
            const auto& sounding = noteRules.getSoundingNote (channel, note);

            if (sounding.active)
                noteRules.queueNoteOff (sounding.noteId, channel, note, 0);
        }
    }
}

void BlockFlow::endAllNotes (BallState& ball, int sample)
{
    for (int i = 0; i < ball.noteCount; ++i)
    {
        auto& note = ball.notes[i];
        noteRules.cancelPendingNoteOffs (note.noteId);

        if (note.sounding)
        {
            noteRules.queueNoteOff (note.noteId, note.channel, note.note, sample);
            note.sounding = false;
        }
    }
}

void BlockFlow::clearBallNoteSounding (BallState& ball, int64_t noteId) noexcept
{
    for (int i = 0; i < ball.noteCount; ++i)
    {
        if (ball.notes[i].noteId == noteId)
        {
            ball.notes[i].sounding = false;
            return;
        }
    }
}

void BlockFlow::removeBall (b2Body& body, BallState& ball)
{
    if (ball.released)
        return;

    ball.released = true;
    ball.hitPending = false;
    bodiesToDestroy.push_back (&body);
}

void BlockFlow::destroyQueuedBodies()
{
    if (bodiesToDestroy.empty())
        return;

    auto* world = physics.getWorld();

    for (auto* body : bodiesToDestroy)
    {
        if (auto* ball = PhysicsWorld::ballStateOf (body))
        {
            if (ball->inputChannel >= 1 && ball->inputChannel <= 16 && ball->inputNote >= 0 && ball->inputNote <= 127)
            {
                auto*& slot = ballsByInputKey[(size_t) ball->inputChannel][(size_t) ball->inputNote];

                if (slot == body)
                    slot = nullptr;
            }

            endAllNotes (*ball, 0);

            ball->currentNote.active = false;

            body->SetUserData (nullptr);

            for (auto& owned : balls)
            {
                if (owned == ball)
                {
                    owned = nullptr;
                    records.release (ball);
                    break;
                }
            }
        }

        world->DestroyBody (body);
    }

    balls.erase (std::remove (balls.begin(), balls.end(), nullptr), balls.end());
    bodiesToDestroy.clear();
}

bool BlockFlow::publishSnapshot()
{
    // The editor's paint may hold the lock: then this block keeps the previous snapshot.
    if (! ballSnapshotLock.tryEnter())
        return false;

    static const BallState unclaimedBody {};
    size_t count = 0;

    for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() != b2_dynamicBody)
            continue;

        if (count == ballSnapshots.size())
        {
            ballSnapshots.emplace_back();
            snapshotSettledNotes.push_back (0);
        }

        const auto index = count++;
        auto& snapshot = ballSnapshots[index];
        const auto position = body->GetPosition();
        snapshot.x = position.x;
        snapshot.y = position.y;
        snapshot.radius = PhysicsWorld::ballRadius;

        const auto* ball = PhysicsWorld::ballStateOf (body);
        snapshot.state.updateFrom (ball != nullptr ? *ball : unclaimedBody, snapshotSettledNotes[index]);
    }

    ballSnapshots.resize (count);
    snapshotSettledNotes.resize (count);
    return true;
}

void BlockFlow::countDownPendingNoteOffs (int numSamples)
{
    auto& pending = noteRules.getPendingNoteOffs();
    size_t kept = 0;

    for (size_t i = 0; i < pending.size(); ++i)
    {
        auto entry = pending[i];

        if (entry.cancelled)
            continue;

        entry.samplesLeft -= numSamples;

        if (entry.samplesLeft > 0)
        {
            pending[kept++] = entry;
            continue;
        }

        noteRules.queueNoteOff (entry.noteId, entry.channel, entry.note, std::max (numSamples - 1, 0));

        for (auto* body = physics.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (auto* ball = body->GetType() == b2_dynamicBody ? PhysicsWorld::ballStateOf (body) : nullptr)
            {
                clearBallNoteSounding (*ball, entry.noteId);

                if (ball->currentNote.noteId == entry.noteId)
                    ball->currentNote.active = false;
            }
        }
    }

    pending.resize (kept);
}
