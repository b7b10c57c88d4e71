/*
 * Lets scripts read and change the world position and rotation of placed objects. `Find` turns a
 * GUID and owner into a transform or null, and writes go through `Place` and `Turn`, which drop
 * values that aren't finite. A missing object makes a write do nothing, while a read gives zero,
 * no result or the input back. In products of rotations the right one applies first, which decides
 * whose axes an angle is about. `BindTransforms` publishes the functions to scripts.
 */
#include <algorithm>
#include <tuple>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/base_primitive.h"
#include "scripting/api/script_api.h"
#include "scripting/api/sides.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {
namespace {

using Transform = QVLocalTransformComponent;

/// The transform of a placed object in that world, or null.
Transform* Find(int32_t guid, int32_t owner) {
    auto* placed = CoreFunction::GetQVEntityByGuid<QVBasePrimitive>(guid, owner);
    // This points into the object itself, so it is good only while the object lives. The functions
    // here use it within one call and don't store it.
    return placed ? &placed->Transform : nullptr;
}

/// What a script writes must be finite: physics would be left with a body nowhere.
bool IsFinite(Quaternion rotation) {
    return std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
           std::isfinite(rotation.w);
}

// A bad position is dropped whole: the object stays where it was, and the caller isn't told.
void Place(Transform& transform, Vector3 position) {
    if (position.IsFinite()) transform.SetWorldPosition(position);
}

// Checked apart from the position, so a function that calls both `Place` and `Turn` can have one
// take effect and the other dropped.
void Turn(Transform& transform, Quaternion rotation) {
    if (IsFinite(rotation)) transform.SetWorldRotation(rotation);
}

void SetWorldPositon(int32_t guid, Vector3 value, int32_t owner) {
    if (Transform* transform = Find(guid, owner)) Place(*transform, value);
}

Vector3 GetWorldPositon(int32_t guid, int32_t owner) {
    const Transform* transform = Find(guid, owner);
    return transform ? transform->WorldPosition() : Vector3{};
}

void SetWorldRotation(int32_t guid, Vector3 value, int32_t owner) {
    if (Transform* transform = Find(guid, owner)) Turn(*transform, Quaternion::Euler(value));
}

Vector3 GetWorldRotation(int32_t guid, int32_t owner) {
    const Transform* transform = Find(guid, owner);
    // One rotation has many sets of angles, so a script may read others than it wrote: -90 about y
    // comes back as 270.
    return transform ? transform->WorldRotation().EulerAngles() : Vector3{};
}

void MoveBy(int32_t guid, Vector3 step, int32_t owner) {
    if (Transform* transform = Find(guid, owner)) {
        // The rotation takes the step from the object's axes to the world's. An object at {1, 0,
        // 0}, turned 90 degrees about y, with a step of {0, 0, 2} ends at {3, 0, 0}.
        Place(*transform, transform->WorldPosition() + transform->WorldRotation() * step);
    }
}

/// Without a second object the first is written back where it is.
void MoveAt(int32_t guid, int32_t axesGuid, Vector3 step, int32_t owner) {
    Transform* transform = Find(guid, owner);
    if (!transform) return;
    const Transform* axes = Find(axesGuid, owner);
    // Only the rotation of the second object counts, not where it stands.
    Place(*transform, transform->WorldPosition() + (axes ? axes->WorldRotation() * step : Vector3{}));
}

void Rotate(int32_t guid, Vector3 angles, int32_t owner) {
    if (Transform* transform = Find(guid, owner)) {
        // The new angles stand on the right, so they turn about the object's own axes. On the left
        // they would turn about the world's.
        Turn(*transform, transform->WorldRotation() * Quaternion::Euler(angles));
    }
}

/// Swings the first object about the second; its own rotation stays.
void RotateAt(int32_t guid, int32_t centreGuid, Vector3 angles, int32_t owner) {
    Transform* transform = Find(guid, owner);
    const Transform* centre = Find(centreGuid, owner);
    if (!transform || !centre) return;
    const Quaternion axes = centre->WorldRotation();
    // Undoes the centre's rotation, applies the angles and puts the rotation back, so the angles
    // count about the centre's axes. For an unturned centre this is just the angles.
    const Quaternion swing = axes * Quaternion::Euler(angles) * axes.Inverse();
    const Vector3 pivot = centre->WorldPosition();
    // With an unturned centre at {10, 0, 0}, an object at {10, 0, 2} and 90 degrees about y, the
    // offset {0, 0, 2} becomes {2, 0, 0} and the object lands at {12, 0, 0}.
    Place(*transform, pivot + swing * (transform->WorldPosition() - pivot));
}

// The number comes from a script, so both ends are checked before it indexes the table. One
// outside, such as -1, gives a zero vector.
Vector3 SideDirection(int32_t surface) {
    return surface >= 0 && surface < static_cast<int32_t>(ScriptApiHelper::kSides.size())
               ? ScriptApiHelper::kSides[surface]
               : Vector3{};
}

void LookAt(int32_t guid, int32_t surface, Vector3 start, Vector3 target, int32_t owner) {
    Transform* transform = Find(guid, owner);
    if (!transform) return;
    Place(*transform, start);
    const Quaternion faceToForward = Quaternion::FromToRotation(SideDirection(surface), Vector3::Forward());
    // Read from the right: the chosen side is first turned to forward, then forward is turned to
    // the target. The direction is taken from `start`, not from where the object was.
    Turn(*transform, Quaternion::LookRotation(target - start) * faceToForward);
}

std::optional<std::vector<Vector3>> LerpBetween(int32_t fromGuid, int32_t toGuid, float alpha, int32_t owner) {
    const Transform* from = Find(fromGuid, owner);
    const Transform* to = Find(toGuid, owner);
    if (!from || !to) return std::nullopt;
    // NaN is tested first because `clamp` would let it through; it counts as 0, the first object's
    // pose. Values outside 0 to 1 run past the ends: 2 lands as far beyond the second object as
    // that is from the first.
    const float step = std::isnan(alpha) ? 0 : std::clamp(alpha, -4096.0f, 4096.0f);
    const Vector3 position = Vector3::LerpUnclamped(from->WorldPosition(), to->WorldPosition(), step);
    const Quaternion rotation = Quaternion::SlerpUnclamped(from->WorldRotation(), to->WorldRotation(), step);
    return std::vector<Vector3>{position, rotation.EulerAngles()};
}

/// These ignore the object's size.
Vector3 ToLocalPosition(Vector3 point, int32_t guid, int32_t owner) {
    const Transform* frame = Find(guid, owner);
    // The exact reverse of `ToWorldPosition`: subtract, then turn back. For a frame at {5, 0, 0},
    // turned 90 degrees about y, the point {7, 0, 0} becomes {0, 0, 2}. Without a frame the point
    // returns unchanged.
    return frame ? frame->WorldRotation().Inverse() * (point - frame->WorldPosition()) : point;
}

Vector3 ToWorldPosition(Vector3 point, int32_t guid, int32_t owner) {
    const Transform* frame = Find(guid, owner);
    // The turn must come before the sum, or the frame's own position would be turned too.
    return frame ? frame->WorldRotation() * point + frame->WorldPosition() : point;
}

Vector3 ToLocalRotation(Vector3 angles, int32_t guid, int32_t owner) {
    const Transform* frame = Find(guid, owner);
    // The inverse on the left takes the frame's rotation off; `ToWorldRotation` puts it back on
    // the same side.
    return frame ? (frame->WorldRotation().Inverse() * Quaternion::Euler(angles)).EulerAngles() : angles;
}

Vector3 ToWorldRotation(Vector3 angles, int32_t guid, int32_t owner) {
    const Transform* frame = Find(guid, owner);
    return frame ? (frame->WorldRotation() * Quaternion::Euler(angles)).EulerAngles() : angles;
}

void SetLocalTransform(int32_t guid, int32_t frameGuid, Vector3 position, Vector3 angles, int32_t owner) {
    Transform* transform = Find(guid, owner);
    const Transform* frame = Find(frameGuid, owner);
    if (!transform || !frame) return;
    const Quaternion axes = frame->WorldRotation();
    // The frame's position is read before the write and its rotation is already in `axes`, so both
    // GUIDs may name the same object.
    Place(*transform, frame->WorldPosition() + axes * position);
    Turn(*transform, axes * Quaternion::Euler(angles));
}

std::tuple<float, float, float, float> Euler(float x, float y, float z) {
    const Quaternion rotation = Quaternion::Euler(x, y, z);
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

}  // namespace

// The strings are the names scripts call, and some differ from the functions behind them: `Move`
// is `MoveBy`, `Lerp` is `LerpBetween`. Changing a string breaks the scripts that use it.
void BindTransforms(ScriptApi& api) {
    api.Helper()
        .Function("SetWorldPositon", &SetWorldPositon, "guid, position, owner: of any placed object")
        .Function("GetWorldPositon", &GetWorldPositon, "guid, owner")
        .Function("SetWorldRotation", &SetWorldRotation, "guid, eulerAngles, owner: degrees")
        .Function("GetWorldRotation", &GetWorldRotation, "guid, owner: degrees in [0, 360)")
        .Function("Move", &MoveBy, "guid, step, owner: along its own axes")
        .Function("MoveAt", &MoveAt, "guid, axesGuid, step, owner: along the other's axes")
        .Function("Rotate", &Rotate, "guid, eulerAngles, owner: about its own axes")
        .Function("RotateAt", &RotateAt, "guid, centreGuid, eulerAngles, owner: swings it about the other")
        .Function("LookAt", &LookAt, "guid, surface, start, target, owner: puts it at start with that face to target")
        .Function("Lerp", &LerpBetween,
                  "fromGuid, toGuid, alpha, owner: the position and the angles between; moves nothing")
        .Function("ToLocalPosition", &ToLocalPosition, "point, guid, owner: without its size")
        .Function("ToWorldPosition", &ToWorldPosition, "point, guid, owner: without its size")
        .Function("ToLocalRotation", &ToLocalRotation, "eulerAngles, guid, owner")
        .Function("ToWorldRotation", &ToWorldRotation, "eulerAngles, guid, owner")
        .Function("SetLocalTransform", &SetLocalTransform, "guid, frameGuid, position, eulerAngles, owner")
        .Function("Euler", &Euler, "x, y, z: the quaternion's x, y, z and w");
}

}  // namespace qv
