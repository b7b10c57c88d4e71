#pragma once

#include <array>
#include <bitset>

#include "engine/math/vector3.h"

/// What all physics worlds share. `FrameLoop::Reset` puts it back to its first values.
namespace qv::physics {

inline constexpr int kLayerCount = 32;

/// In m/s²; (0, -9.81, 0) at first. A change wakes every body; a value that is not finite is refused.
Vector3 Gravity();
void SetGravity(Vector3 gravity);

/// Whether colliders on two layers collide and trigger each other. At first all do.
bool LayersCollide(int first, int second);
void SetLayersCollide(int first, int second, bool collide);

/// For each layer, the layers that it passes through.
using IgnoredLayers = std::array<std::bitset<kLayerCount>, kLayerCount>;
const IgnoredLayers& LayerMatrix();

/// Grows with every change of the gravity or of the layer matrix, and as both are put back at first: while it stays
/// the same, so do they.
uint64_t SettingsVersion();

/// Whether queries and reads of a body first take in the changes made to nodes; on at first. A step always does.
bool AutoSyncTransforms();
void SetAutoSyncTransforms(bool enabled);

}  // namespace qv::physics
