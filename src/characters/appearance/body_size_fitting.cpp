/*
 * Fits body parts and worn hooks to the avatar's QVBodySize child by multiplying a remembered
 * size, not the current one, with the scale from BodySizeService. FitAvatar takes the direct
 * children that are humanoid parts and then the hooks at any depth. A part has its body points
 * taken before the resize and set after it, while a hook's offset and special mesh follow the
 * ratio of its sizes. Without a body size, both return to the remembered size.
 */
#include "characters/appearance/body_size_fitting.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "characters/appearance/body_point_service.h"
#include "characters/appearance/body_size_service.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/tools/hook.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/values/vector3_value.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/scene_primitive.h"

namespace qv::BodySizeFitting {
namespace {

/// No part is made thinner than this on any axis, in metres.
constexpr float kSmallestSide = 0.02f;

const QVBodySizeComponent* BodySizeOf(const QVAvatar& avatar) {
    const auto* size = avatar.GetChild<QVBodySize>();
    return size ? &size->BodySize : nullptr;
}

QVBodyPoint* BodyPointOf(const QVAvatar& avatar) {
    return avatar.GetChild<QVBodyPoint>();
}

void SetBodyPartOffset(QVEntity& entity) {
    if (auto* part = entity.As<QVScenePrimitive>()) {
        part->Transform.SetDerivedLocalPosition(MeshSystem::GetHumanOffset(*part), Coordinate::Local);
    }
}

/// Moves the hook's offset and stretches its special mesh as far as its size changed from `before`. An axis on which
/// it had no size is left as it is.
void ScaleHookLook(QVHook& hook, Vector3 before) {
    const Vector3 after = hook.Transform.Size();
    // A height that goes from 0.5 to 0.6 gives 1.2. The finite check also turns a NaN, or a
    // quotient that overflows over a tiny `was`, into 1.
    const auto ratio = [](float now, float was) { return was != 0 && std::isfinite(now / was) ? now / was : 1.0f; };
    const Vector3 change{ratio(after.x, before.x), ratio(after.y, before.y), ratio(after.z, before.z)};
    if (change == Vector3::One()) return;
    hook.Hook.PositionOffset.Set(Vector3::Scale(hook.Hook.PositionOffset(), change));
    QVSpecialMesh* mesh = hook.GetSpecialMesh();
    if (!mesh) mesh = hook.GetChild<QVSpecialMesh>();
    if (mesh) mesh->SpecialMeshTransform.Scale.Set(Vector3::Scale(mesh->SpecialMeshTransform.Scale(), change));
}

}  // namespace

QVVector3Value* FindOriginalSize(const QVEntity& entity) {
    for (QVEntity* child : entity.GetChildren()) {
        if (child->Name() == "OriginalSize") return child->As<QVVector3Value>();
    }
    return nullptr;
}

QVVector3Value* AddOriginalSize(QVEntity& entity) {
    auto* value =
        dynamic_cast<QVVector3Value*>(QVEntitySerializerHelper::MakeEntityByIndex(QVVector3ValueIndex, entity.owner));
    // Callers take null as a reason to leave the size alone: without the remembered size, a later
    // fitting would stretch what is already stretched.
    if (!value) return nullptr;
    value->EnterWorld();
    value->SetName("OriginalSize");
    value->SetParent(&entity);
    return value;
}

void AdjustmentPartWithOriginalSize(QVEntity& entity, QVAvatar& avatar) {
    auto* part = entity.As<QVScenePrimitive>();
    if (!part) return;
    const QVBodySizeComponent* body = BodySizeOf(avatar);
    QVVector3Value* original = FindOriginalSize(*part);
    if (!original) {
        const Vector3 size = part->Transform.Size();
        original = AddOriginalSize(*part);
        if (!original) return;
        // With a body size, the older sliders go into the remembered size once, here. If only Body
        // differs from 1 and is 1.2, a part of (1, 1, 1) is remembered as (1.2, 1.2, 1.2), and
        // GetBodySizeScale comes on top of that.
        original->Vector3Value.Value.Set(body ? Vector3::Scale(size, BodySizeService::GetOldBodySizeScale(*part, *body))
                                              : size);
    }
    Vector3 kept = original->Vector3Value.Value();
    // The raised size is written back, so a part of (0.01, 1, 1) is remembered as (0.02, 1, 1)
    // from then on.
    if (kept.x < kSmallestSide || kept.y < kSmallestSide || kept.z < kSmallestSide) {
        kept = Vector3::Max(kept, Vector3::One() * kSmallestSide);
        original->Vector3Value.Value.Set(kept);
    }
    if (body) {
        part->Transform.SetSize(Vector3::Scale(BodySizeService::GetBodySizeScale(*part, *body), kept));
    } else if (!Approximately(part->Transform.Size(), kept)) {
        part->Transform.SetSize(kept);
    }
    SetBodyPartOffset(*part);
}

void AdjustmentWithOriginalSize(QVEntity& entity, QVAvatar& avatar) {
    QVBodyPoint* points = BodyPointOf(avatar);
    // The offset is settled before the points are read, because GetPointTemCoords builds its
    // matrix from the part's local position. AdjustmentPartWithOriginalSize sets it again after
    // the resize, ahead of SetPointOffset.
    SetBodyPartOffset(entity);
    auto* part = entity.As<QVBasePrimitive>();
    const TemCoords coordinates = part ? BodyPointSevice::GetPointTemCoords(points, *part) : TemCoords{};
    AdjustmentPartWithOriginalSize(entity, avatar);
    if (part && !part->IsDestroyed()) BodyPointSevice::SetPointOffset(points, *part, coordinates);
}

void AdjustHookWithOriginalSize(QVAvatar& avatar) {
    // Gathered before the first one is fitted: fitting may add an "OriginalSize" child, which
    // would change a child list during the walk.
    std::vector<Handle<QVHook>> hooks;
    const std::function<void(const QVEntity&)> collect = [&](const QVEntity& parent) {
        for (QVEntity* child : parent.GetChildren()) {
            if (auto* hook = child->As<QVHook>()) hooks.emplace_back(*hook);
            collect(*child);
        }
    };
    collect(avatar);
    for (const Handle<QVHook>& hook : hooks) {
        if (hook && !hook->IsDestroyed()) AdjustHookSingleWithOriginalSize(avatar, *hook);
    }
}

void AdjustHookSingleWithOriginalSize(const QVAvatar& avatar, QVHook& hook) {
    const QVBodySizeComponent* body = BodySizeOf(avatar);
    const Vector3 before = hook.Transform.Size();
    QVVector3Value* original = FindOriginalSize(hook);
    if (!original) {
        original = AddOriginalSize(hook);
        if (!original) return;
        // A hook is remembered just as it is; unlike for a part, the older sliders have no share
        // in it.
        original->Vector3Value.Value.Set(before);
    }
    const Vector3 kept = original->Vector3Value.Value();
    if (body) {
        hook.Transform.SetSize(Vector3::Scale(kept, BodySizeService::GetBodySizeScale(hook.Hook.HookPart(), *body)));
    } else if (!Approximately(before, kept)) {
        hook.Transform.SetSize(kept);
    }
    // `before` is the size at the start of this call, not the remembered one, since the offset and
    // mesh already carry earlier stretching.
    ScaleHookLook(hook, before);
}

void RevertHookWitOriginalSize(QVHook& hook) {
    const QVVector3Value* original = FindOriginalSize(hook);
    if (!original) return;
    const Vector3 before = hook.Transform.Size();
    hook.Transform.SetSize(original->Vector3Value.Value());
    // Ratios cancel out over calls: a fitting from 1 to 1.5 multiplies the offset by 1.5, and
    // going back multiplies it by 1 / 1.5, which restores it but for rounding.
    ScaleHookLook(hook, before);
}

void FitAvatar(QVAvatar& avatar) {
    // Walks a copy of the child list, so that changes to the avatar's children during the fitting
    // do not disturb the loop.
    for (QVEntity* child : std::vector(avatar.GetChildren())) {
        if (!child->IsDestroyed() && EntityExtension::IsHumaniodPart(child)) AdjustmentWithOriginalSize(*child, avatar);
    }
    AdjustHookWithOriginalSize(avatar);
}

}  // namespace qv::BodySizeFitting
