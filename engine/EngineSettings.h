#pragma once

#include <atomic>
#include <cstdint>

/**
    The engine settings that stand for parameters and that only the block flow reads: written by
    whichever thread changes their parameter, read by the audio thread without a lock. The settings
    that the world itself holds (gravity, restitution, ball collisions, hidden walls) live in
    PhysicsWorld, which applies them to the world at the start of a block.
*/
struct EngineSettings
{
    std::atomic<float> decayFactor { 0.7f };
    std::atomic<float> launchImpulse { 100.0f };
    std::atomic<float> timeScale { 1.0f };
    std::atomic<int32_t> dynamicVelocity { 0 };
    std::atomic<bool> monoMode { false };
};
