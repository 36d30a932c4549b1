#pragma once

namespace engine {

// Describes ParticleSystem, ParticlePool, Animation and Animator to the type registry (scene data,
// cloning, inspection) with their fields and operations.
void registerFxTypes();

}  // namespace engine
