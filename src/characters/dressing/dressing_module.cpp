#include "characters/dressing/dressing_module.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/dressing/dressing_sprites.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "resources/store/asset_hooks.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/states/lua_service.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

void BindDressingRoom(lua::Binder& binder);

void ConnectDressing() {
    LuaService::AddBindings(BindDressingRoom);
    static Subscription settled =
        AssetHooks::Get().assetSettled.Connect([](const std::string& id) { Cloth::SetAvatarPartRes(id); });
    static Subscription cleared = ObjectHooks::Get().worldsCleared.Connect([] { Cloth::Reset(); });
    AvatarHooks::Get().trackEndedInstead = [] {
        if (!Cloth::playStandAnim) return false;
        Cloth::playStandAnim();
        return true;
    };
}

/// The dressing room's cameras: "AvatarCamera", then the display human's, which is switched off.
std::vector<Node*> Cameras() {
    std::vector<Node*> cameras;
    if (Node* camera = Scene::FindNode("AvatarCamera")) cameras.push_back(camera);
    Node* parent = Scene::FindNode("displayManCameraParent");
    if (Node* camera = parent ? parent->Children().At(0) : nullptr) {
        camera->SetActive(false);
        cameras.push_back(camera);
    }
    return cameras;
}

/// The end-of-track action as a script gave it, so that reading it back gives the same function.
struct ScriptStandAnim {
    lua::Ref action;
    void operator()() const { action.Call(); }
};

/// The end-of-track action: the script's function, the dressing room's own (`playPlayerStandAnim`), or nil.
int PushStandAnim(lua_State* L) {
    if (const auto* given = Cloth::playStandAnim.target<ScriptStandAnim>()) {
        given->action.Push(L);
    } else if (Cloth::playStandAnim) {
        lua::PushGlobal(L, "HumanChangeCloth.playPlayerStandAnim");
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int SetStandAnim(lua_State* L) {
    if (lua_isnil(L, 1)) {
        Cloth::playStandAnim = nullptr;
    } else if (lua_isfunction(L, 1)) {
        Cloth::playStandAnim = ScriptStandAnim{lua::Ref::Callback(L, 1)};
    } else {
        lua::RaiseTypeError(L, 1, "function");
    }
    return 0;
}

/// A human as the Lua modules hold one, by the GUID of its avatar in the dressing room's world; nil for none.
std::optional<int32_t> GuidOf(const Handle<QVAvatar>& human) {
    const QVAvatar* held = human.Get();
    return held && !held->IsDestroyed() ? std::optional(held->GetGuid()) : std::nullopt;
}

/// Anything but an avatar of that world, nil included, leaves no human.
Handle<QVAvatar> HumanByGuid(std::optional<int32_t> guid) {
    return guid ? QVEntityManager::GetQVEntityByGuid<QVAvatar>(*guid, SERVER_OWNER) : nullptr;
}

/// A list of part names that replaces one of the completeness check's, which must stay one name a part.
auto PartNames(std::array<std::string, Cloth::kPartNameCount>* names, const char* field) {
    return std::pair([names] { return std::vector<std::string>(names->begin(), names->end()); },
                     [names, field](const std::vector<std::string>& given) {
                         if (given.size() != names->size())
                             throw std::invalid_argument(fmt::format("{0} takes {1} names", field, names->size()));
                         std::ranges::copy(given, names->begin());
                     });
}

/// The part resources that the preview human waits for, each with whether it has come.
std::map<std::string, bool> WaitedResources() {
    std::map<std::string, bool> waited;
    for (const auto& [id, reported] : Cloth::AvatarPartResources) waited.emplace(id, reported);
    return waited;
}

void SetWaitedResources(const std::map<std::string, bool>& waited) {
    Cloth::AvatarPartResources.Clear();
    for (const auto& [id, reported] : waited) Cloth::AvatarPartResources.TryAdd(id, reported);
}

void GetHumanOid(const lua::Ref& callback) {
    QVAvatar* preview = Cloth::HumanOf({});
    if (!preview) return;
    QVAvatar* display = Cloth::displayMan.Get();
    if (!preview->GetGameObject()) return callback.Call();
    if (display && display->GetGameObject()) {
        callback.Call(std::vector<Node*>{preview->GetGameObject(), display->GetGameObject()});
    }
}

void BindHumans(lua::TableBinder& table) {
    table.Function("ClearData", &Cloth::ClearData)
        .Function("AddHumanEntity",
                  [](const std::string& account, int32_t guid, int32_t owner) {
                      Cloth::AddHumanEntity(account, QVEntityManager::GetQVEntityByGuid(guid, owner));
                  })
        .Function("LoadHuman", [] {})
        .Function("LoadHuman", &Cloth::LoadHuman, lua::Defaults(false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, false),
                  "tempName, name, R, G, B [, syncScale, arm, newBody, chest, fat, leg, isDisplayPeople]")
        .Function("ChangeHuman", &Cloth::ChangeHuman)
        .Function("ClearHumanInfo", &Cloth::ClearHumanInfo)
        .Function("GetAvavtarCamera",
                  [](std::optional<lua::Ref> callback) {
                      if (callback) callback->Call(Cameras());
                  })
        .Function("GetHumanOid",
                  [](std::optional<lua::Ref> callback) {
                      if (callback) GetHumanOid(*callback);
                  })
        .Function("refeshHumanPosition", &Cloth::refeshHumanPosition)
        .Function("GetHUmanHead", &Cloth::GetHUmanHead)
        .Function("SetLayer", &Cloth::SetLayer)
        .Function("DestroyHuamn", &Cloth::DestroyHuamn)
        .Function("clearHumanEntity", &Cloth::clearHumanEntity)
        .Function("LeaveDisplayPage", &Cloth::LeaveDisplayPage)
        .Function("quitGame", &Cloth::quitGame)
        .Function("CreateCloth",
                  [](const std::string& name) {
                      std::vector<int32_t> guids;
                      for (QVEntity* made : Cloth::CreateCloth(name)) guids.push_back(made->GetGuid());
                      return guids;
                  })
        .Function("BornCloth", [](const std::string& name, const lua::Ref& callback) {
            std::vector<int32_t> guids;
            for (QVEntity* made : Cloth::CreateCloth(name)) guids.push_back(made->GetGuid());
            callback.Call(guids);
        });
}

void BindDressing(lua::TableBinder& table) {
    table
        .Function("ChangePant", &Cloth::ChangePant, lua::Defaults(2, std::string(), std::string(), false),
                  "url, part, clothPath, num, isReturn, resourceID [, weight, account, md5, isCheck]")
        .Function("SendResourceDetailInfoByResId", &Cloth::SendResourceDetailInfoByResId,
                  lua::Defaults(-1, std::string(), std::string(), false))
        .Function("changeHumanBody", &Cloth::changeHumanBody, lua::Defaults(-1, std::string()))
        .Function("GetAllChild", &Cloth::GetAllChild, lua::Defaults(std::string()), "R, G, B [, account]")
        .Function("ChangeBodyScale", &Cloth::ChangeBodyScale)
        .Function("getImageUrl", [](int64_t resId, bool unCheck, const lua::Ref& callback) {
            Cloth::getImageUrl(resId, unCheck, [callback](const std::string& thumb) { callback.Call(thumb); });
        });
}

void BindReadinessAndMotion(lua::TableBinder& table) {
    table.Function("IsHumanBodyCompiete", &Cloth::IsHumanBodyCompiete)
        .Function("AvatarPartResIntegrity", &Cloth::AvatarPartResIntegrity)
        .Function("SetAvatarPartRes", [](const std::string& key) { Cloth::SetAvatarPartRes(key); })
        .Function("TriggerPhoto", &Cloth::TriggerPhoto)
        .Function("TakePhoto", [] {})
        .Function("UpLoadTexture", &Cloth::UpLoadTexture)
        .Function("GetAccountAndAccmd5", &Cloth::GetAccountAndAccmd5)
        .Function("ChangeAction",
                  [](int64_t resId, bool isLoop, std::optional<lua::Ref> callback) {
                      std::function<void()> done;
                      if (callback) done = [callback] { callback->Call(); };
                      Cloth::ChangeAction(resId, isLoop, std::move(done));
                  })
        .Function("ChangeDanceAnimation", &Cloth::ChangeDanceAnimation)
        .Function("PlayAction", &Cloth::PlayAction)
        .Function("ChangeAnimation", &Cloth::ChangeAnimation)
        .Function("playPlayerStandAnim", &Cloth::playPlayerStandAnim)
        .Function(
            "SetAnimInteger", [](const std::string&) {}, "animationName: has no effect")
        .Function("GetFrameBubblePage", [](bool shown) { Cloth::isBubblePage = shown; })
        .Function("GetPage", [](bool shown) { Cloth::isFacePage = shown; })
        .StaticProperty("playStandAnim", &PushStandAnim, &SetStandAnim)
        .Variable("isStart", &Cloth::isStart)
        .Variable("enterGame", &Cloth::enterGame)
        .Variable("quitformPage", &Cloth::quitformPage)
        .Variable("canTakePhoto", &Cloth::canTakePhoto)
        .StaticProperty(
            "avatarCamera", [] { return Cloth::avatarCamera.Get(); },
            [](Node* camera) { Cloth::avatarCamera = camera; })
        .StaticProperty(
            "HeadObj", [] { return Cloth::HeadObj.Get(); }, [](Node* head) { Cloth::HeadObj = head; })
        .StaticProperty(
            "BodyObj", [] { return Cloth::BodyObj.Get(); }, [](Node* body) { Cloth::BodyObj = body; })
        .Variable("isTakePhotoChance", &Cloth::isTakePhotoChance)
        .Variable("quitGameDontTakePhoto", &Cloth::quitGameDontTakePhoto)
        .Variable("isBubblePage", &Cloth::isBubblePage)
        .Variable("isFacePage", &Cloth::isFacePage)
        .StaticProperty("AvatarPartResources", &WaitedResources, &SetWaitedResources)
        .Variable("TakePhotoModelResources", &Cloth::TakePhotoModelResources)
        .Variable("AccountId", &Cloth::AccountId)
        .Variable("Accmd5", &Cloth::Accmd5)
        .StaticProperty(
            "e1", [] { return GuidOf(Cloth::e1); }, [](std::optional<int32_t> guid) { Cloth::e1 = HumanByGuid(guid); })
        .StaticProperty(
            "displayMan", [] { return GuidOf(Cloth::displayMan); },
            [](std::optional<int32_t> guid) { Cloth::displayMan = HumanByGuid(guid); })
        .StaticProperty(
            "humanInfo", [] { return Cloth::humanInfo; }, [](const HumanInfo& info) { Cloth::humanInfo = info; })
        .StaticProperty(
            "peopleClothResId", [] { return Cloth::peopleClothResId; },
            [](std::shared_ptr<Cloth::PeopleClothResId> ids) {
                if (!ids) throw std::invalid_argument("peopleClothResId cannot be nil");
                Cloth::peopleClothResId = std::move(ids);
            });
    const auto [partNames, setPartNames] = PartNames(&Cloth::BodyPartName, "BodyPartName");
    table.StaticProperty("BodyPartName", partNames, setPartNames);
    const auto [englishNames, setEnglishNames] = PartNames(&Cloth::BodyEnglishName, "BodyEnglishName");
    table.StaticProperty("BodyEnglishName", englishNames, setEnglishNames);
}

/// The records that the page's fields hold: a deferred change of the preview human, which reads as a copy, and the
/// display human's textures, which the page shares.
void BindRecords(lua::Binder& binder) {
    binder.Class<HumanInfo>("HumanInfo", lua::Audience::Application)
        .Function(
            "New", [] { return HumanInfo(); }, "an empty request, which changes nothing")
        .Field("HumanName", &HumanInfo::HumanName)
        .Field("Name", &HumanInfo::Name)
        .Field("ColorR", &HumanInfo::ColorR)
        .Field("ColorG", &HumanInfo::ColorG)
        .Field("ColorB", &HumanInfo::ColorB)
        .Field("Arm", &HumanInfo::Arm)
        .Field("NewBody", &HumanInfo::NewBody)
        .Field("Chest", &HumanInfo::Chest)
        .Field("Fat", &HumanInfo::Fat)
        .Field("Leg", &HumanInfo::Leg);
    using Ids = Cloth::PeopleClothResId;
    binder.Class<Ids>("PeopleClothResId", lua::Audience::Application)
        .Function(
            "New", [] { return std::make_shared<Ids>(); }, "no textures")
        .Field("face", &Ids::face)
        .Field("shirt", &Ids::shirt)
        .Field("pant", &Ids::pant)
        .Field("shoe", &Ids::shoe);
}

DressingSprites::Callback LuaCallback(const std::optional<lua::Ref>& callback) {
    if (!callback) return {};
    return [callback](const Handle<Node>& image, const std::string& id) { callback->Call(image.Get(), id); };
}

void BindSprites(lua::TableBinder& table) {
    using Image = Node*;
    using Maybe = std::optional<lua::Ref>;
    table
        .Function(
            "getSpriteResInfo",
            [](Image image, const std::string& id, bool playEmoji, std::optional<bool> /*isFace*/,
               std::optional<bool> unCheck, Maybe callback) {
                DressingSprites::getSpriteResInfo(image, id, playEmoji, unCheck.value_or(false), LuaCallback(callback));
            },
            "image, spriteResourceId, playEmoji [, isFace, unCheck, callback]")
        .Function(
            "SetFirstSprite",
            [](Image image, const std::string& id, const std::string& thumbName, bool playEmoji,
               std::optional<bool> /*isFace*/, std::optional<std::string> /*account*/,
               std::optional<std::string> /*md5*/, Maybe callback) {
                DressingSprites::SetFirstSprite(image, id, thumbName, playEmoji, LuaCallback(callback));
            },
            "image, spriteResourceId, thumbName, playEmoji [, isFace, Account, md5, callback]")
        .Function(
            "PlayEmoji",
            [](Image image, const std::string& id, std::optional<bool> downTexture) {
                DressingSprites::PlayEmoji(image, id, nullptr, downTexture.value_or(false));
            },
            "image, spriteResourceId [, downTexture]: plays the frames of a sheet that the image has shown")
        .Function("StopAnimation",
                  [](Image image, const std::string& id) { DressingSprites::StopAnimation(image, id); });
}

void BindDressingRoom(lua::Binder& binder) {
    BindRecords(binder);
    auto table = binder.Table("HumanChangeCloth", lua::Audience::Application);
    BindHumans(table);
    BindDressing(table);
    BindReadinessAndMotion(table);
    BindSprites(table);
}

}  // namespace

Module DressingModule() {
    return {.connect = ConnectDressing};
}

}  // namespace qv
