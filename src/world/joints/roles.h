#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What joints and assemblies ask of the classes that build on them. Each of those derives from its role here.

namespace qv {

namespace physics {
class Body;
class Collider;
}  // namespace physics
class Node;
class QVEntity;
class QVSceneInfo;
class QVScenePrimitive;

/// An avatar.
class JointedAvatar {
public:
    /// The body of the capsule, or null.
    virtual physics::Body* MainBody() const = 0;
    virtual bool HasRagdoll() const = 0;
    /// The body that carries a node of the skeleton: the main one when asked for, else that of a ragdoll bone.
    virtual physics::Body* FindRelateToPhysBone(Node& bone, bool needAvatar) const = 0;
    /// The colliders of the ragdoll bone whose target is the node; null without a ragdoll or such a bone.
    virtual std::optional<std::vector<physics::Collider*>> BoneColliders(const Node& bone) const = 0;

    /// A joint, a body mover or a constant force has taken hold of the avatar, or let go of it.
    virtual void AddBodyJointRecord(QVEntity& joint) = 0;
    virtual void RemoveBodyJointRecord(const QVEntity& joint) = 0;
    /// Links again those of its joints that tie the local player to another avatar.
    virtual void ResetOwnAvatarJoint() = 0;

    /// The assembly on which it has sat has another origin, or is gone: it takes its place again.
    virtual void OnSeatShifted() = 0;
    /// This client now simulates the seat on which it sits.
    virtual void SitDownAgain(QVScenePrimitive& seat) = 0;

protected:
    ~JointedAvatar() = default;
};

/// A seat or a vehicle seat.
class WeldedSeat {
public:
    /// The GUID of the avatar that sits on it, or 0.
    virtual int32_t OccupantGuid() const = 0;
    /// For a vehicle seat: its wheels may have changed, so its driver must look for them again.
    virtual void ResetDriverData() {}
    /// For a vehicle seat: puts the body's centre of mass between the wheels.
    virtual void InitVehicleCenter(physics::Body& /*body*/) {}

protected:
    ~WeldedSeat() = default;
};

/// A wheel, which also overrides IsDrivenWheel and WheelColliderNode.
class WeldedWheel {
public:
    virtual float SuspensionDistance() const = 0;
    /// Its wheel collider has been placed in an assembly: applies whether it is driven.
    virtual void OnWheelColliderPlaced() = 0;
    /// It has left its assembly, and is no longer driven.
    virtual void StopDriving() = 0;

protected:
    ~WeldedWheel() = default;
};

/// A hook, which also overrides IsWornHook.
class WeldedHook {
public:
    /// The avatar that wears it, and the one that wore it last. With `validBodyPart`, null if it names no body point.
    virtual QVSceneInfo* GetOwnerAvatar(bool validBodyPart) const = 0;
    virtual QVSceneInfo* GetOldOwnerAvatar(bool validBodyPart) const = 0;
    /// Hangs it, with its assembly, on its body point again.
    virtual void RefreshHook() = 0;

protected:
    ~WeldedHook() = default;
};

}  // namespace qv
