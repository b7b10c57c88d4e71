#pragma once

#include <cstdint>

#include "net/stream/state/snapshot.h"

namespace qv {

/// The part of a body's state that is predicted and coded as differences.
struct QuantizedMotion {
    /// Relative to the sync context's origin.
    QuantizedVector position;
    QuantizedVector linear_velocity;
    QuantizedVector angular_velocity;

    bool operator==(const QuantizedMotion&) const = default;
    QuantizedMotion operator+(const QuantizedMotion& other) const;
    QuantizedMotion operator-(const QuantizedMotion& other) const;
};

/// A motion minus that of its baseline or of its prediction.
using RigidBodyStateDelta = QuantizedMotion;

/// One synchronised body as it travels.
struct RigidBodyState {
    /// Awake.
    bool active = false;
    bool isKinematic = false;
    /// Who simulates the body: 0 the room server, n the client with index n - 1.
    int32_t authorityIndex = 0;
    /// The authority was set by hand and is not handed over by itself.
    bool authorityManual = false;
    SmallestThree rotation;
    QuantizedMotion motion;

    /// Ignores `isKinematic`, which every coding of a body carries: take it from the packet, not from a baseline.
    bool operator==(const RigidBodyState& other) const;
};

/// What was last sent of one body to one connection, in engine units.
struct RigidBodyData {
    Vector3 position;
    Quaternion rotation;
    int32_t authorityIndex = 0;
    bool isKinematic = false;
    bool authorityManual = false;
};

/// All that is synchronised of a body, in engine units and world space.
struct RigidBodySample : RigidBodyData {
    bool active = false;
    Vector3 linearVelocity;
    /// Radians per second.
    Vector3 angularVelocity;
};

namespace PySyncSnapshot {

/// Quantises a body relative to `origin`, within the ranges that a packet can carry.
RigidBodyState GetCubeState(const RigidBodySample& body, Vector3 origin);
RigidBodySample RestoreCubeState(const RigidBodyState& state, Vector3 origin);

}  // namespace PySyncSnapshot
}  // namespace qv
