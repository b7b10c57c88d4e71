#include <algorithm>

#include "characters/avatar/avatar.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/runtime/log_service.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

constexpr std::string_view kServerScheme = "qvid://";

std::string WithoutScheme(std::string key) {
    for (size_t at = key.find(kServerScheme); at != std::string::npos; at = key.find(kServerScheme)) {
        key.erase(at, kServerScheme.size());
    }
    return key;
}

void AddUnlessPresent(std::vector<std::string>& list, const std::string& item) {
    if (std::ranges::find(list, item) == list.end()) list.push_back(item);
}

bool HasRenderer(const Node* node) {
    return node && node->GetComponent<render::MeshRenderer>() != nullptr;
}

/// The parts whose files a new preview human waits for; the waist is not among them.
constexpr BodySlot kWaitedParts[] = {BodySlot::Root,         BodySlot::Head,          BodySlot::Chest,
                                     BodySlot::Hip,          BodySlot::LeftArm,       BodySlot::LeftHand,
                                     BodySlot::LeftUpperLeg, BodySlot::LeftLowerLeg,  BodySlot::LeftFoot,
                                     BodySlot::LeftPalm,     BodySlot::LeftShoulder,  BodySlot::RightArm,
                                     BodySlot::RightHand,    BodySlot::RightUpperLeg, BodySlot::RightLowerLeg,
                                     BodySlot::RightFoot,    BodySlot::RightPalm,     BodySlot::RightShoulder};

}  // namespace

size_t HumanChangeCloth::AvatarPartRes(const QVAvatar& avatar) {
    // Each preview human waits for its own parts alone: one that never reported must not hold up the next. What has
    // reported stays known, as the store reports an asset that it holds already before the human asks for it.
    AvatarPartResources.Clear();
    const auto wait = [](const std::string& id) {
        if (!id.empty()) AvatarPartResources.TryAdd(WithoutScheme(id), false);
    };
    for (const BodySlot slot : kWaitedParts) {
        QVScenePrimitive* part = avatar.GetBodyPart(slot);
        auto* mesh = part ? part->As<QVMeshPart>() : nullptr;
        if (!mesh) continue;
        wait(mesh->FileMesh.MeshId());
        wait(mesh->Texture.ReplaceTextureId());
    }
    return AvatarPartResources.Size();
}

void HumanChangeCloth::SetAvatarPartRes(std::string key) {
    key = WithoutScheme(std::move(key));
    if (bool* reported = AvatarPartResources.Find(key)) {
        AddUnlessPresent(ResourceDownList, key);
        *reported = true;
        AvatarPartResIntegrity();
        return;
    }
    AddUnlessPresent(TakePhotoModelResources, std::string(kServerScheme) + key);
}

bool HumanChangeCloth::AvatarPartResIntegrity() {
    if (!displayMan.Get() || AvatarPartResources.Empty()) return false;
    for (const auto& [key, reported] : AvatarPartResources) {
        if (std::ranges::find(ResourceDownList, key) == ResourceDownList.end()) return false;
    }
    LogService::Log("$$$$$$$$People load complete");
    return true;
}

bool HumanChangeCloth::IsHumanBodyCompiete() {
    QVAvatar* human = HumanOf({});
    if (!human || !human->Humanoid.Body()) return false;
    std::array<bool, kPartNameCount> textured{};
    std::vector<QVEntity*> hooks;
    for (QVEntity* each : human->GetDescendants()) {
        auto* mesh = each->As<QVMeshPart>();
        if (!mesh) continue;
        if (each->Name() == "Hook") hooks.push_back(each);
        for (size_t i = 0; i < kPartNameCount; ++i) {
            if (BodyPartName[i] != each->Name() && BodyEnglishName[i] != each->Name()) continue;
            Node* node = mesh->GetGameObject();
            if (i == 0 && node) HeadObj = node;
            if (HasRenderer(node) && (mesh->Texture.EngineTexture || mesh->Texture.ReplaceTexture)) textured[i] = true;
        }
    }
    // The waist, the hip and the palms may go bare.
    for (size_t i = 0; i < kPartNameCount; ++i) {
        if (i != 2 && i != 3 && i != 14 && i != 15 && !textured[i]) return false;
    }
    for (QVEntity* hook : hooks) {
        for (QVEntity* below : hook->GetDescendants()) {
            auto* mesh = below->As<QVMeshPart>();
            if (mesh && !below->IsDestroyed() && !HasRenderer(mesh->GetGameObject()) && !mesh->Texture.EngineTexture) {
                return false;
            }
        }
    }
    return true;
}

void HumanChangeCloth::TriggerPhoto() {
    refeshHumanPosition();
    isStart = true;
}

void HumanChangeCloth::GetAccountAndAccmd5(const std::string& accountid, const std::string& accmd5) {
    AccountId = accountid;
    Accmd5 = accmd5;
}

}  // namespace qv
