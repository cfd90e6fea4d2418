#pragma once

#include "engine/LumovanceAudioProcessor.h"

/** The audio-thread half of a processor, which the editor cannot reach: tests look at its world,
    balls and queues between blocks. */
struct ProcessorInternals final
{
    static BlockFlow& flowOf (LumovanceAudioProcessor& processor) noexcept { return processor.blockFlow; }
};

inline BlockFlow& flowOf (LumovanceAudioProcessor& processor) noexcept
{
    return ProcessorInternals::flowOf (processor);
}
