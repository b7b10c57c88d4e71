#include "characters/avatar/avatar_service.h"

#include "characters/avatar/body_slot.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/tables/body_part_names.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

/// Empty for a part that has none. The groups are not quite those that garments cover.
std::string_view DefaultTextureOf(BodySlot slot) {
    using enum BodySlot;
    const auto isAmong = [slot](auto... slots) { return ((slot == slots) || ...); };
    if (isAmong(Hip, Chest, LeftArm, LeftHand, LeftPalm, RightArm, RightHand, RightPalm)) {
        return "qvavatartexture://T1pRKTBvET1RCvBVdK";
    }
    if (isAmong(LeftUpperLeg, LeftLowerLeg, RightUpperLeg, RightLowerLeg))
        return "qvavatartexture://T1RaKTBmLT1RCvBVdK";
    if (isAmong(LeftFoot, RightFoot)) return "qvavatartexture://T1DyKTB5VT1RCvBVdK";
    return slot == Head ? "qvavatartexture://T1MyKTBCbT1RCvBVdK" : "";
}

}  // namespace

QVAvatarService& QVAvatarService::sharedInstance() {
    static QVAvatarService service;
    return service;
}

void QVAvatarService::GenerateDefaultAvatar(QVEntity& avatar) {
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
    const std::optional<BodySlot> slot = FindBodySlot(ConfigService::GetBodyPartName(part.Name()));
    if (!slot || !path.starts_with("qvid://")) return;
    const std::string id(DefaultTextureOf(*slot).empty() ? path : DefaultTextureOf(*slot));
    const auto onLoad = [id, tempPath = std::move(tempPath), load = std::move(load)](render::TexturePtr texture) {
        if (texture) load(id, tempPath, texture);
    };
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(id, onLoad,
                                                                 {.srcObj = &part, .priority = PriorityEnum::Texture});
}

void QVAvatarService::ForgetAvatars() {
    bodies_.clear();
    meshes_.clear();
}

}  // namespace qv
