#include "engine/LumovanceAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorCore, Builds)
{
    LumovanceAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Rebounda");
}
