#include "engine/BallRecordPool.h"

void BallRecordPool::reserve (size_t count)
{
    if (count > total)
        addBlock (count - total);
}

BallState* BallRecordPool::acquire()
{
    if (freeRecords.empty())
        addBlock (64);

    auto* record = freeRecords.back();
    freeRecords.pop_back();
    return record;
}

void BallRecordPool::release (BallState* record) noexcept
{
    if (record == nullptr)
        return;

    record->reset();

    // Room for every record was reserved when it was made, so this never allocates.
    freeRecords.push_back (record);
}

void BallRecordPool::addBlock (size_t count)
{
    blocks.push_back (std::make_unique<BallState[]> (count));
    total += count;
    freeRecords.reserve (total);

    // Handed out from the back: the first record of a block goes first.
    auto* block = blocks.back().get();

    for (size_t i = count; i-- > 0;)
        freeRecords.push_back (block + i);
}
