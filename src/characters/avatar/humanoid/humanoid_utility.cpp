/*
 * Lookups and commands on a humanoid that is passed in; nothing is remembered between calls. Parts
 * are found among the entity's children, world placement comes from a cast to QVBasePrimitive, and
 * the commands write to the avatar directly. Turning the skeleton is the one command that also
 * sends a message to the players.
 */
#include "characters/avatar/humanoid/humanoid_utility.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/tables/body_part_names.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "world/parts/scene_primitive.h"

namespace qv::HumanoidUtility {

std::vector<QVEntity*> GetHumanoiBodyPartsRef(const QVEntity* humanoid) {
    std::vector<QVEntity*> parts;
    if (!humanoid) return parts;
    for (QVEntity* child : humanoid->GetChildren()) {
        if (child->IsKindOf(QVAccessoryIndex)) {
            // The accessory itself is not listed, only its pieces, and these need no body part
            // name.
            for (QVEntity* piece : child->GetChildren()) {
                parts.push_back(piece);
                // Each piece is followed by its direct children, so a piece with two children adds
                // three entries; anything deeper is left out.
                std::ranges::copy(piece->GetChildren(), std::back_inserter(parts));
            }
        } else if (!ConfigService::GetBodyPartName(child->Name()).empty()) {
            parts.push_back(child);
        }
    }
    return parts;
}

QVEntity* GetHumanoidForEngineObject(const Node* engineObject) {
    return GameObjectExtensions::GetQVEntity(engineObject);
}

QVEntity* GetHumanoidPart(const QVEntity* humanoid, std::string_view partName) {
    return EntityExtension::FindFirstChild(humanoid, partName);
}

void SetBodyPartTransparency(QVEntity* entity, float alpha) {
    if (!entity) return;
    const auto fade = [alpha](QVScenePrimitive& part) { part.Material.Transparency.Set(alpha); };
    // An accessory fades every primitive below it. Another entity fades only itself, and only if
    // it is a primitive that has a game object.
    if (entity->IsKindOf(QVAccessoryIndex)) {
        entity->WalkDescendant<QVScenePrimitive>(fade);
    } else if (auto* part = entity->As<QVScenePrimitive>(); part && part->GetGameObject()) {
        fade(*part);
    }
}

bool HumanPartLoadOver(const QVEntity* entity) {
    return entity && QVHumanLoadedServices::Singleton().Contains(*entity);
}

Vector3 HumanPartCenterPoint(const QVEntity* /*entity*/) {
    return {};
}

Vector3 HumanCenterPoint(const QVEntity* /*entity*/) {
    return {};
}

Vector3 GetPartWorldPosition(const QVEntity* entity) {
    // The cast gives null for a null entity as well as for one without a placement. Both answer
    // the zero vector, which a caller cannot tell from a part that stands at the origin.
    const auto* placed = dynamic_cast<const QVBasePrimitive*>(entity);
    return placed ? placed->Transform.WorldPosition() : Vector3{};
}

Quaternion GetPartWorldRotation(const QVEntity* entity) {
    const auto* placed = dynamic_cast<const QVBasePrimitive*>(entity);
    return placed ? placed->Transform.WorldRotation() : Quaternion{};
}

void RotationSkeleton(QVAvatar* avatar, float angle, float append, bool add, const OptionalString& skeletonName) {
    if (!avatar) return;
    avatar->HumanoidSkeletonRotation.Turn(skeletonName, angle, append);
    // The avatar travels as its GUID, because a pointer would mean nothing outside this process.
    OutputMsgSystem::Send(avatar->owner, kEveryPlayer,
                          CS_EntityTurnSkeleton{avatar->GetGuid(), angle, add, append, skeletonName});
}

void NavMeshPathPoint(QVAvatar* avatar, Vector3 endPoint) {
    if (avatar) avatar->Humanoid.Destination = endPoint;
}

bool IsFallDownState(const QVAvatar* avatar) {
    // The state's status, which every world holds, where its animation is known only where it is simulated.
    return avatar && avatar->CurrPlayerState() == PlayerActionStatus::Fall;
}

}  // namespace qv::HumanoidUtility
