/*
 * Answers questions about an entity's kind and place in the tree, and copies a node's placement
 * into its primitive. The avatar tests build on one another: IsCanAddJoint asks
 * IsHumaniodChildren, which needs both a body part's name and an avatar among the ancestors.
 */
#include "core/object_model/entity_extension.h"

#include <algorithm>

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/runtime/tables/body_part_names.h"
#include "engine/scene/node.h"

namespace qv::EntityExtension {
namespace {

constexpr int16_t kLocalKinds[] = {QVLightIndex,        QVParticleIndex, QVTrailRendererIndex, QVDecalIndex,
                                   QVAttachmentIndex,   QVBodyIndex,     QVSpecialMeshIndex,   QVJointIndex,
                                   QVConnectPointIndex, QVTextAudioIndex};

bool LooksLikeBodyPart(const QVEntity* entity) {
    // The cast of a null entity gives null, which lets IsHumaniodChildren skip a check of its own
    // before it walks the ancestors.
    const auto* placed = dynamic_cast<const QVSceneInfo*>(entity);
    return placed && placed->GetGameObject() && !ConfigService::GetBodyPartName(placed->Name()).empty();
}

}  // namespace

bool IsValid(const QVEntity* entity) {
    // IsMarkDestroyed is true while the entity is live: QVEntity::CopyTo hands live_ to its
    // setter.
    return entity && entity->IsActive && entity->IsMarkDestroyed();
}

bool IsAvatar(const QVEntity* entity) {
    return entity && entity->IsKindOf(QVAvatarIndex);
}

bool IsHumaniodPart(const QVEntity* entity) {
    return entity && IsAvatar(entity->GetParent()) && LooksLikeBodyPart(entity);
}

bool IsHumaniodChildren(const QVEntity* entity) {
    return LooksLikeBodyPart(entity) && entity->GetCurAncestry([](QVEntity& ancestor) { return IsAvatar(&ancestor); });
}

bool IsCanAddJoint(const QVEntity* entity, int32_t componentIndex) {
    if (!entity || IsAvatar(entity)) return false;
    const auto& isDeactivated = ObjectHooks::Get().isDeactivatedHumanoidPart;
    if (isDeactivated && isDeactivated(*entity)) return false;
    // Only seats are kept off body parts: below an avatar, a part is refused SeatComponentIndex
    // but passes with another index.
    return componentIndex != SeatComponentIndex || !IsHumaniodChildren(entity);
}

bool IsLocal(const QVEntity* entity) {
    if (!entity) return false;
    // Sounds are decided here by their service alone, so kLocalKinds leaves them out.
    if (entity->IsKindOf(QVAudioSourceIndex)) return entity->GoTree.ServiceType() == FrameWorkType::WorkSpace;
    return std::ranges::any_of(kLocalKinds, [&](int16_t kind) { return entity->IsKindOf(kind); });
}

bool LocalTranfromToWorld(QVEntity* entity) {
    auto* primitive = dynamic_cast<QVBasePrimitive*>(entity);
    const Node* node = primitive ? primitive->GetGameObject() : nullptr;
    if (!node) return false;
    // Rotation and scale are read before the first setter runs, so nothing that it does to the
    // node can alter them.
    const Quaternion rotation = node->Rotation();
    const Vector3 scale = node->LocalScale();
    primitive->Transform.SetWorldPosition(node->Position());
    primitive->Transform.SetWorldRotation(rotation);
    primitive->Transform.SetScale(scale);
    return true;
}

QVEntity* FindFirstChild(const QVEntity* entity, std::string_view name) {
    if (!entity) return nullptr;
    for (const int32_t guid : entity->GoTree.Childs()) {
        // Looks at direct children only; a GUID that resolves to nothing is passed over.
        QVEntity* child = entity->Resolve(guid);
        if (child && child->IsMarkDestroyed() && child->Name() == name) return child;
    }
    return nullptr;
}

}  // namespace qv::EntityExtension
