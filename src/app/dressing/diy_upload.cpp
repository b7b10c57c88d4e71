/*
 * Turns a finished upload into an item entity and hands that item's serialized data to the
 * application. UploadClothTextureCallBack creates the entities for the chosen kind and points them
 * at the uploaded file, BornModel checks that they make exactly one uploadable item,
 * TakePhotoForModel chooses the way on by asset type, and ProcessDiyFinish writes the data and
 * calls the hook. The page's newEntity and textureEntity carry the current item between these
 * steps and are replaced by the next upload. Entities are held by handle, because a later step may
 * destroy what an earlier one made.
 */
#include "app/dressing/diy_shop.h"
#include "app/import/object_to_texture.h"
#include "app/import/resource_import.h"
#include "characters/appearance/cloth_helper.h"
#include "characters/appearance/face.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "resources/store/entity_resources.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

constexpr int32_t kItemLayer = 9;

// An unset hook is skipped, so the page also runs where the application has connected nothing.
template <class Hook, class... Args>
void Tell(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

// A kind outside this list gives an empty name, which the upload callback takes to mean that no
// entity can be made.
std::string TemplateOf(int32_t kind) {
    switch (kind) {
        case DiyShop::shirt: return "Shirt";
        case DiyShop::pant: return "Pants";
        case DiyShop::face: return "Face";
        case DiyShop::FrameEmoji: return "FrameEmoji";
        case DiyShop::DanceAnimation: return "DanceAnimation";
        default: return {};
    }
}

// Clears the handle even when the entity has already gone, so that the caller can go on to store a
// new one or leave it empty.
void DestroyEntity(Handle<QVEntity>& entity) {
    if (QVEntity* live = entity.Get()) live->Destroy();
    entity = {};
}

// Null for a missing entity and for one that has no place in the scene, so callers need a single
// check.
Node* NodeOf(QVEntity* entity) {
    auto* placed = entity ? entity->As<QVBasePrimitive>() : nullptr;
    return placed ? placed->GetGameObject() : nullptr;
}

void SetShown(const Handle<QVEntity>& entity, bool shown) {
    if (Node* node = NodeOf(entity.Get())) node->SetActive(shown);
}

bool HasMeshPart(const QVEntity& entity) {
    return std::ranges::any_of(entity.GetDescendants(), [](const QVEntity* below) { return below->As<QVMeshPart>(); });
}

/// Makes the item show the uploaded file; false for an entity that is no item.
bool ShowUpload(QVEntity& item, QVEntity* second, const std::string& id) {
    // The second entity is optional: a kind that creates one entity passes null here, and one that
    // is no mesh part is left as it is.
    const auto textureOfSecond = [&] {
        if (auto* mesh = second ? second->As<QVMeshPart>() : nullptr) mesh->GetTexture().TextureId.Set(id);
    };
    if (auto* face = item.As<QVFace>()) {
        face->Face.TextureId.Set(id);
        textureOfSecond();
    } else if (auto* garment = item.As<QVGarment>()) {
        garment->Garment().TextureId.Set(id);
        textureOfSecond();
    } else if (auto* dance = item.As<QVDanceAnimation>()) {
        dance->NewAnimation.ClipId.Set(id);
    } else if (auto* emoji = item.As<QVFrameEmoji>()) {
        emoji->FrameEmoji.Image.Set(id);
        QVFrameImageComponent& frames = emoji->FrameImage;
        // An uploaded picture is a single still image, so the sheet is one cell: a grid of 1 by 1
        // with a count of 1, not playing.
        frames.Playing.Set(false);
        frames.Frametime.Set(5);
        frames.TilesX.Set(1), frames.TilesY.Set(1), frames.Count.Set(1);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void DiyShop::DebugUploadInfo(const std::string& text) {
    LogService::Log("--------upload: {0}", text);
}

// Needs curScendMenu to hold the uploaded item's kind still, since it picks the template here and
// becomes the item's tag in BornModel.
void DiyShop::UploadClothTextureCallBack(const LocalFileInfoPtr& uploaded) {
    DebugUploadInfo("begin born commity entity");
    std::error_code ignored;
    // The overload with an error code does not throw, so a temporary file that is already gone
    // does not stop the upload.
    std::filesystem::remove(trueFilePath_, ignored);
    DebugUploadInfo(fmt::format("curScendMenu is : {}", curScendMenu));
    const std::string name = TemplateOf(curScendMenu);
    DebugUploadInfo("born commity entity name is: " + name);
    const std::vector<QVEntity*> created =
        name.empty() ? std::vector<QVEntity*>() : HumanChangeCloth::CreateCloth(name);
    for (QVEntity* entity : created) {
        // The item stays on the layer that only the item's own camera sees.
        if (Node* node = NodeOf(entity)) node->SetLayerRecursively(kItemLayer);
    }
    DebugUploadInfo("born commity entity succeed");
    // Both handles are emptied before the new entities are stored. A kind that creates only one
    // entity would otherwise keep the second entity of the upload before it.
    DestroyEntity(newEntity);
    DestroyEntity(textureEntity);
    if (created.empty()) return LogService::LogWarning("The item kind {0} makes no entity", curScendMenu);
    newEntity = Handle<QVEntity>(created.front());
    if (created.size() > 1) textureEntity = Handle<QVEntity>(created[1]);
    if (!ShowUpload(*created.front(), textureEntity.Get(), "qvid://" + uploaded->Name)) {
        DestroyEntity(newEntity);
        DestroyEntity(textureEntity);
        return;
    }
    BornModel(created, uploaded);
}

void DiyShop::BornModel(const std::vector<QVEntity*>& created, const LocalFileInfoPtr& uploaded) {
    ResourceImport::ClearEntityUploadList();
    QVEntity* entity = newEntity.Get();
    const std::vector<LocalFileInfoPtr> records =
        entity ? ResourceImport::CheckEntity(*entity) : std::vector<LocalFileInfoPtr>();
    // Exactly one record may come out. None, which includes an entity that has gone, or two or
    // more ends the upload here and removes both entities.
    if (records.size() != 1) {
        DestroyEntity(newEntity);
        DestroyEntity(textureEntity);
        return;
    }
    const LocalFileInfoPtr& item = records.front();
    // The new record takes over the upload's identity, so that the hook in ProcessDiyFinish
    // reports the same OnlyObjectId that the upload was started with.
    item->OnlyObjectId = uploaded->OnlyObjectId;
    item->Name = uploaded->Name;
    item->IsHaveOther = true;
    item->ResTags = curScendMenu;
    item->Entity = Handle<QVEntity>(created.front());
    item->resId = uploaded->resId;
    TakePhotoForModel(item, uploaded);
}

void DiyShop::TakePhotoForModel(const LocalFileInfoPtr& item, const LocalFileInfoPtr& uploaded) {
    DiyShopFlags::isTakeForClothPhoto = true;
    DebugUploadInfo("born commity model succeed");
    QVEntity* entity = item->Entity.Get();
    if (!entity) return;
    const EAssetType type = item->AssetType;
    if (type == EAssetType::Shirt || type == EAssetType::Pants || type == EAssetType::Shoes) {
        DebugUploadInfo("take photo for cloth");
        // A garment that already has a mesh below it is handed on as it is. Otherwise meshes are
        // made for the time of the hand-over and destroyed after it.
        if (HasMeshPart(*entity)) return ProcessDiyFinish(item);
        const std::vector<Handle<QVEntity>> meshes = ClothHelper::CreateCloth(*entity);
        ProcessDiyFinish(item);
        for (const Handle<QVEntity>& mesh : meshes) {
            // ProcessDiyFinish has destroyed the garment by now, and meshes may have gone with it,
            // so each handle is asked again.
            if (QVEntity* live = mesh.Get()) live->Destroy();
        }
        return;
    }
    // A handle of its own, since the branches below may destroy the entity; hiding one that has
    // gone does nothing.
    const Handle<QVEntity> handedOn = item->Entity;
    if (uploadClothData) {
        DebugUploadInfo("take photo for cloth");
        ProcessDiyFinish(item);
    } else {
        DebugUploadInfo("take photo for video");
        OnTakePhotoCallback(item, uploaded);
    }
    SetShown(handedOn, false);
}

// The entity is finished after this call: it is written, reported and destroyed, so callers must
// not use it afterwards.
void DiyShop::ProcessDiyFinish(const LocalFileInfoPtr& item) {
    DebugUploadInfo("ProcessDiyFinish");
    QVEntity* entity = item->Entity.Get();
    if (!entity) return LogService::LogWarning("The item {0} went before it was handed on", item->Name);
    QVEntity* const entities[] = {entity};
    const std::string data = ToBase64(WriteEntityData(entities, item->AssetType));
    Tell(DiyShopHooks::Get().uploadClothEntity, std::string(), data, item->OnlyObjectId);
    SetShown(item->Entity, true);
    // Read from the handle again, because the hook ran in between and may have destroyed the
    // entity itself.
    if (QVEntity* live = item->Entity.Get()) live->Destroy();
}

}  // namespace qv
