#include "characters/appearance/body_size_fitting.h"

#include <algorithm>

#include "characters/appearance/body_point_service.h"
#include "characters/appearance/body_size_service.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_size.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/values/vector3_value.h"
#include "world/parts/meshes/mesh_system.h"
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
        original->Vector3Value.Value.Set(body ? Vector3::Scale(size, BodySizeService::GetOldBodySizeScale(*part, *body))
                                              : size);
    }
    Vector3 kept = original->Vector3Value.Value();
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
    SetBodyPartOffset(entity);
    auto* part = entity.As<QVBasePrimitive>();
    const TemCoords coordinates = part ? BodyPointSevice::GetPointTemCoords(points, *part) : TemCoords{};
    AdjustmentPartWithOriginalSize(entity, avatar);
    if (part && !part->IsDestroyed()) BodyPointSevice::SetPointOffset(points, *part, coordinates);
}

void AdjustHookWithOriginalSize(QVAvatar& /*avatar*/) {
    // TODO(characters/tools): once hooks are built, for each hook below the avatar in tree order: keep its first size
    // as "OriginalSize", set its size to that times the scale of its HookPart, and scale its PositionOffset and its
    // special mesh's Scale by how far the size changed; RevertHookWitOriginalSize undoes it when its tool is put down
}

void FitAvatar(QVAvatar& avatar) {
    for (QVEntity* child : std::vector(avatar.GetChildren())) {
        if (!child->IsDestroyed() && EntityExtension::IsHumaniodPart(child)) AdjustmentWithOriginalSize(*child, avatar);
    }
    AdjustHookWithOriginalSize(avatar);
}

}  // namespace qv::BodySizeFitting
