/*
 * Has the template of a garment's class made through an event and moves the children of the fresh
 * garment under the given one. CreateCloth dispatches the event, and the listener from
 * ListenForTemplateCreation appends what it makes to the shared TempEntitieList. That listener
 * must therefore be registered before, and its entities must be in the list when Dispatch returns.
 * The first entity in the list is taken for the fresh garment; the rest go to the caller.
 */
#include "characters/appearance/cloth_helper.h"

#include <any>

#include "characters/avatar/outfit/garments.h"
#include "core/object_model/app_shared_data.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/enums/object_enums.h"
#include "engine/math/color.h"
#include "world/materials/texture_component.h"

namespace qv::ClothHelper {

std::vector<Handle<QVEntity>> CreateCloth(QVEntity& garment) {
    const std::optional<std::string_view> className =
        QVEntitySerializerHelper::GetClassNameByEntityIndex(garment.Class().Index());
    std::vector<Handle<QVEntity>>& made = AppSharedData::TempEntitieList();
    // Entities left in the shared list by an earlier dispatch would otherwise count as part of
    // this template.
    made.clear();
    // The listener below reads the first argument only. It must be a std::string, because any_cast
    // matches the exact type and would not accept a string_view.
    const std::vector<std::any> arguments{std::string(className.value_or("")),
                                          FrameWorkType::WorkSpace,
                                          false,
                                          std::any(),
                                          true,
                                          std::string(),
                                          Color(1, 1, 1, 1),
                                          false,
                                          true};
    AppEventDispatcher::instance().Dispatch(AppEventID::CreateIEntityByTemplate, arguments);
    std::vector<Handle<QVEntity>> rest = std::move(made);
    // `made` still refers to the shared list, and a moved-from vector has no specified content.
    made.clear();
    if (rest.empty()) {
        LogService::LogWarning("The garment {0} has no template to take meshes from", garment.Name());
        return rest;
    }
    QVEntity* fresh = rest.front().Get();
    if (fresh && fresh->owner != garment.owner) {
        // Entities never change worlds: the template was made in the shown world, and this garment is elsewhere.
        LogService::LogWarning("The garment {0} is not in the shown world", garment.Name());
        // The caller gets nothing back here, so all that the template made is destroyed rather
        // than left in the shown world.
        for (const Handle<QVEntity>& made : rest) {
            if (QVEntity* entity = made.Get()) entity->Destroy();
        }
        return {};
    }
    if (fresh) {
        OnChildTextureCreate(garment, *fresh);
        fresh->Destroy();
    }
    rest.erase(rest.begin());
    return rest;
}

void OnChildTextureCreate(QVEntity& garment, QVEntity& made) {
    auto* worn = garment.As<QVGarment>();
    for (QVEntity* child : made.GetChildren()) {
        child->SetParent(&garment);
        auto* textured = dynamic_cast<QVSpecialTextureComponentListener*>(child);
        // The child has already moved by this point; only the texture step is skipped.
        if (!worn || !textured) continue;
        QVSpecialTexturesComponent& textures = textured->GetSpecialTexture();
        textures.TextureId.Set(worn->Garment().TextureId());
        textures.SetReplaceTextureId({});
        child->SetNeedSendCollisionLuaEvent(true);
    }
}

void ListenForTemplateCreation() {
    // One static holds the subscription beyond this call, and a second call replaces what the
    // first one stored.
    static Subscription listening;
    listening = AppEventDispatcher::instance().Add(AppEventID::CreateIEntityByTemplate, [](const EventData& event) {
        const auto* arguments = std::any_cast<std::vector<std::any>>(&event.data);
        const auto* className =
            arguments && !arguments->empty() ? std::any_cast<std::string>(&arguments->front()) : nullptr;
        // CreateCloth sends an empty name for a class index that has none; nothing is made then,
        // and it logs the lack of a template.
        if (!className || className->empty()) return;
        std::vector<Handle<QVEntity>>& made = AppSharedData::TempEntitieList();
        for (QVEntity* entity :
             EntityFactory::CreateEntitiesByTemplateByFile(QVEntityManager::CurSceneType(), *className)) {
            made.emplace_back(entity);
        }
    });
}

}  // namespace qv::ClothHelper
