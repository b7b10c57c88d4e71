#pragma once

#include <cstdint>

/// The constants of the physics-sync stream. Peers must agree on every one that shapes a packet.
namespace qv::PySyncContants {

/// Slot 0 is the room server; 1 to 20 are clients.
inline constexpr int MaxClients = 21;
/// Authority 0 is the room server; n is the client with index n - 1. SyncOwner converts between the numberings.
inline constexpr int MaxAuthority = 22;
inline constexpr int NumMaxSyncRigidBodies = 64;
/// Bodies in one packet.
inline constexpr int MaxStateUpdates = 26;
/// Bytes of a packet buffer.
inline constexpr int MaxPacketSize = 16'384;
/// A received packet starts after this many bytes, which hold its sender.
inline constexpr int BufferOffset = 4;

/// Physics steps per second.
inline constexpr int PhysicsFrameRate = 48;
/// Steps between two packets, and between two packets that carry avatars.
inline constexpr int PhysicsSyncFrameRateCap = 3;
inline constexpr int AvatarsSyncFrameRateCap = 6;

/// The fixed-point scale of positions and of both velocities.
inline constexpr int UnitsPerMeter = 65'536;
inline constexpr int RotationBits = 16;
inline constexpr uint32_t RotationMinimum = 0;
inline constexpr uint32_t RotationMaximum = (1 << RotationBits) - 1;
/// About 4096 m each way, but only 1024 m down.
inline constexpr int32_t PositionMinimumXZ = -(1 << 28);
inline constexpr int32_t PositionMaximumXZ = (1 << 28) - 1;
inline constexpr int32_t PositionMinimumY = -(1 << 26);
inline constexpr int32_t PositionMaximumY = (1 << 28) - 1;
/// About 32 m/s and 32 rad/s.
inline constexpr int32_t LinearVelocityMinimum = -(1 << 21);
inline constexpr int32_t LinearVelocityMaximum = (1 << 21) - 1;
inline constexpr int32_t AngularVelocityMinimum = -(1 << 21);
inline constexpr int32_t AngularVelocityMaximum = (1 << 21) - 1;
inline constexpr int AvatarSpeedQuantizer = 65'536;
inline constexpr int32_t AvatarSpeedMinimum = -(1 << 26);
inline constexpr int32_t AvatarSpeedMaximum = (1 << 26) - 1;

/// Metres around an avatar within which it takes over bodies.
inline constexpr float AvatarAuthRadius = 10;
/// A larger pile of touching bodies goes back to the server.
inline constexpr int NumForLargerHeap = 200;
/// A collision faster than this, in m/s, raises a body's priority for that many steps.
inline constexpr float HighEnergyCollisionThreshold = 1.4f;
inline constexpr int HighEnergyCollisionPriorityBoostNumFrames = 48;

inline constexpr int DeltaBufferSize = 256;
inline constexpr int JitterBufferSize = 256;
/// Steps by which the playout trails the newest packet.
inline constexpr int NumJitterBufferFrames = 6;
inline constexpr int AniamtionBufferSize = 64;

/// A baseline is at most this many packets old.
inline constexpr int BaselineDifferenceBits = 7;
inline constexpr int MaxBaselineDifference = (1 << BaselineDifferenceBits) - 1;

/// A difference is coded in the small or the medium number of bits when it fits, else in the whole range.
inline constexpr int32_t PositionDeltaMax = (1 << 29) - 1;
inline constexpr int PositionDeltaSmallBits = 5;
inline constexpr uint32_t PositionDeltaSmallThreshold = (1 << PositionDeltaSmallBits) - 1;
inline constexpr int PositionDeltaMediumBits = 10;
inline constexpr uint32_t PositionDeltaMediumThreshold = (1 << PositionDeltaMediumBits) - 1;
inline constexpr int32_t LinearVelocityDeltaMax = (1 << 22) - 1;
inline constexpr int LinearVelocityDeltaSmallBits = 5;
inline constexpr uint32_t LinearVelocityDeltaSmallThreshold = (1 << LinearVelocityDeltaSmallBits) - 1;
inline constexpr int LinearVelocityDeltaMediumBits = 10;
inline constexpr uint32_t LinearVelocityDeltaMediumThreshold = (1 << LinearVelocityDeltaMediumBits) - 1;
inline constexpr int32_t AngularVelocityDeltaMax = (1 << 22) - 1;
inline constexpr int AngularVelocityDeltaSmallBits = 5;
inline constexpr uint32_t AngularVelocityDeltaSmallThreshold = (1 << AngularVelocityDeltaSmallBits) - 1;
inline constexpr int AngularVelocityDeltaMediumBits = 10;
inline constexpr uint32_t AngularVelocityDeltaMediumThreshold = (1 << AngularVelocityDeltaMediumBits) - 1;

}  // namespace qv::PySyncContants
