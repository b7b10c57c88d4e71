#pragma once

#include <array>
#include <bitset>
#include <cstddef>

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

/// What the contacts of one world may cost in a step. Both are far beyond what any real scene needs, and stop a pile of
/// overlapping bodies from stopping the world: past them it pairs up over several steps, and so slows down instead.
struct ContactLimits {
    /// Tests of a searching fixture against a leaf whose box its own overlaps, all searches of one step together. A
    /// search once begun is finished; those left when the step has used this many wait for the next step, first.
    size_t maxSearchTestsPerStep = size_t{1} << 22;
    /// Pairs that one world holds at once. Past it no pair is made, and the fixtures that would have made one search
    /// again in the next steps, until others have gone.
    size_t maxPairs = size_t{1} << 17;
};

/// The limits of this process, which every world applies. Main thread only; `FrameLoop::Reset` leaves them alone.
ContactLimits& ContactSettings();

}  // namespace qv::physics
