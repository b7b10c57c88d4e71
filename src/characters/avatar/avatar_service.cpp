#include "characters/avatar/avatar_service.h"

#include "characters/avatar/body_slot.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

/// By garment kind.
constexpr std::string_view kDefaultTextures[] = {
    "qvavatartexture://T1pRKTBvET1RCvBVdK",
    "qvavatartexture://T1RaKTBmLT1RCvBVdK",
    "qvavatartexture://T1DyKTB5VT1RCvBVdK",
    "qvavatartexture://T1MyKTBCbT1RCvBVdK",
};

}  // namespace

QVAvatarService& QVAvatarService::sharedInstance() {
    static QVAvatarService service;
    return service;
}

void QVAvatarService::GenerateDefaultAvatar(QVEntity& avatar) {
    // One default body per GUID: the entry stays after the body is destroyed, and also if the
    // template could not be made, so later calls do nothing until ForgetAvatars.
    const auto [body, isNew] = bodies_.try_emplace(avatar.GetGuid());
    const QVEntity* top = isNew ? EntityFactory::CreatEntityByTemplateByFile(avatar.owner, "LocalAvatarMale") : nullptr;
    if (!top) return;
    for (QVEntity* child : top->GetChildren()) {
        body->second.emplace_back(child);
        child->SetParent(&avatar);
    }
}

void QVAvatarService::AddDefaultMesh(int32_t guid, QVEntity& entity, std::string meshID, MeshDataPtr mesh,
                                     const MeshLoad& load) {
    meshes_.at(guid).push_back({entity, std::move(meshID), std::move(mesh)});
    if (!IsAvatarLoadFinish(guid)) return;
    // The list is emptied before the callbacks run, so a callback that adds another mesh does not
    // disturb this loop.
    for (const DefaultAvatarMesh& entry : std::exchange(meshes_.at(guid), {})) {
        load(entry.entity.Get(), entry.meshID, entry.mesh);
    }
    DestroyDefaultAvatar(guid);
}

void QVAvatarService::DestroyDefaultAvatar(int32_t guid) {
    for (const Handle<QVEntity>& entity : std::exchange(bodies_.at(guid), {})) {
        if (entity) entity->Destroy();
    }
}

void QVAvatarService::LoadAvatarDefaultTexture(QVEntity& part, const std::string& path, std::string tempPath,
                                               TextureLoad load) {
    const config::BodyPartConfig* row = GetBodyPart(part.Name());
    // Entities that are no body part, and paths without the qvid scheme, are left as they are.
    if (!row || !path.starts_with("qvid://")) return;
    const int kind = GetBodyPartType(*row);
    // The invalid kind is ruled out before it could serve as an index; other kinds must lie from 0
    // to 3. An invalid kind loads the given path itself.
    const std::string id(kind == INVALID_BODY_PART ? std::string_view(path) : kDefaultTextures[kind]);
    // The callback owns its strings and function, so it does not depend on the caller's if loading
    // ends later. A failed load leaves the part unchanged.
    const auto onLoad = [id, tempPath = std::move(tempPath), load = std::move(load)](render::TexturePtr texture) {
        if (texture) load(id, tempPath, texture);
    };
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(id, onLoad,
                                                                 {.srcObj = &part, .priority = PriorityEnum::Texture});
}

const config::BodyPartConfig* QVAvatarService::GetBodyPart(std::string_view name) {
    return ConfigMgr::Find<config::BodyPartConfig>(
        [&](const auto& row) { return std::ranges::find(row.Values, name) != row.Values.end(); });
}

int QVAvatarService::GetBodyPartType(const config::BodyPartConfig& row) {
    using enum BodySlot;
    const std::optional<BodySlot> slot = FindBodySlot(row.Key);
    // An unknown slot matches no group and ends as INVALID_BODY_PART. RightPalm counts as shirt,
    // LeftFoot as shoes.
    const auto isAmong = [slot](auto... slots) { return slot && ((*slot == slots) || ...); };
    if (isAmong(Hip, Chest, LeftArm, LeftHand, LeftPalm, RightArm, RightHand, RightPalm)) return SHIRT_BODY_PART;
    if (isAmong(LeftUpperLeg, LeftLowerLeg, RightUpperLeg, RightLowerLeg)) return PANTS_BODY_PART;
    if (isAmong(LeftFoot, RightFoot)) return SHOES_BODY_PART;
    return isAmong(Head) ? FACE_BODY_PART : INVALID_BODY_PART;
}

// Drops the handles without destroying the entities, and lets the same GUIDs get a default body
// again.
void QVAvatarService::ForgetAvatars() {
    bodies_.clear();
    meshes_.clear();
}

}  // namespace qv
