/*
 * Draws a widget's picture from its stored values, which may name an asset or carry the picture's
 * bytes. Each Apply method copies values to the bound image and does nothing while there is none,
 * so values can change before waking or on a server. Textures arrive through Request or
 * ApplySourceImageByte, are kept in texture_, go through Show, and are then reported to the owning
 * image so that it can pick its cell. A camera's picture can cover the own one for a time;
 * meanwhile Show updates only the saved state that RevertPicture brings back.
 */
#include "ui/widgets/image_component.h"

#include <utility>

#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/base/decode_error.h"
#include "engine/ui/image.h"
#include "engine/ui/widget_support.h"
#include "resources/formats/asset_blob.h"
#include "resources/import/image_compressed.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/local_resources.h"
#include "ui/widgets/image.h"
#include "ui/widgets/selectable_component.h"
#include "world/materials/texture_requests.h"

namespace qv {
namespace {

/// Neither the room server nor the HTTP server draws.
bool Draws() {
    return !CoreFunction::IsServerAppType() && !QVAppService::sharedInstance().IsHttpServerAppType();
}

}  // namespace

QVUiImageComponent::QVUiImageComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUiImageComponent>()) {}

void QVUiImageComponent::Describe(Schema<QVUiImageComponent>& s) {
    using Self = QVUiImageComponent;
    using Old = legacy::UiImageComponent;
    s.Component("UiImage", UiImageComponentIndex);
    s.Field("FillAmount", Key{0}, &Self::FillAmount)
        .Always()
        .Range(0, 1)
        .Apply(&Self::ApplyFill)
        .Legacy(&Old::FillAmount);
    s.Field("FillCenter", Key{1}, &Self::FillCenter).Apply(&Self::ApplyFill).Legacy(&Old::FillCenter);
    s.Field("FillClockwise", Key{2}, &Self::FillClockwise).Apply(&Self::ApplyFill).Legacy(&Old::FillClockwise);
    s.Field("FillMethod", Key{3}, &Self::FillMethod).Apply(&Self::ApplyFill).Legacy(&Old::FillMethod);
    // OnChange and Apply do separate work here: one hands the border to the entity's controls, the
    // other remakes this component's own sprite.
    s.Field("Border", Key{4}, &Self::Border)
        .Range(0, 10000)
        .OnChange(&Self::HandBorderOn)
        .Apply(&Self::ApplyBorder)
        .Legacy(&Old::Border);
    s.Field("FillOrigin", Key{5}, &Self::FillOrigin).Always().Apply(&Self::ApplyFill).Legacy(&Old::FillOrigin);
    s.Field("ImageColor", Key{6}, &Self::ImageColor)
        .Always()
        .Range(0, 255)
        .Color255()
        .Apply(&Self::ApplyColor)
        .Legacy(&Old::ImageColor);
    s.Field("ImageColorA", Key{7}, &Self::ImageColorA).Range(0, 1).Apply(&Self::ApplyColor).Legacy(&Old::ImageColorA);
    s.Field("ImageCurType", Key{8}, &Self::ImageCurType).Apply(&Self::ApplyType).Legacy(&Old::ImageCurType);
    s.Field("PreserveAspect", Key{9}, &Self::PreserveAspect).Apply(&Self::ApplyType).Legacy(&Old::PreserveAspect);
    // The stored name says the opposite of the member: true under this key makes the picture
    // ignore rays, and ApplyRayCast turns it round for the engine.
    s.Field("RayCastTarget", Key{10}, &Self::IgnoreRayCast).Apply(&Self::ApplyRayCast).Legacy(&Old::RayCastTarget);
    s.Field("SourceImage", Key{11}, &Self::SourceImage).Apply(&Self::ApplySourceImage).Legacy(&Old::SourceImage);
    s.Field("SourceImageByte", Key{12}, &Self::SourceImageByte)
        .Apply(&Self::ApplySourceImageByte)
        .Legacy(&Old::SourceImageByte);
    s.Dropped<int64_t>("GoodsID_SourceImage", Key{13});
}

void QVUiImageComponent::Awake() {
    // Returning here leaves image_ null, and with it every Apply method idle.
    if (!Draws()) return;
    const auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    image_ = node ? &node->GetOrAddComponent<ui::Image>() : nullptr;
    if (!image_) return;
    ApplyFill();
    ApplyBorder();
    ApplyColor();
    ApplyType();
    ApplyRayCast();
    ApplySourceImage();
    // Has to follow ApplySourceImage, which has just put a transparent sprite over the bytes'
    // picture that ApplyBorder showed.
    ApplySourceImageByte();
    const auto* widget = Entity().As<QVBaseUi>();
    if (widget && widget->IsIncludeSurfaceGui())
        image_->SetMaterial(GameResourceManager::Instance().SurfaceGuiMaterial());
}

void QVUiImageComponent::PreLoad() {
    if (!SourceImage().empty()) PreloadTexture(Entity(), SourceImage());
}

void QVUiImageComponent::ApplyFill() {
    ui::Image* image = Bound();
    if (!image) return;
    image->SetFillAmount(FillAmount());
    image->SetFillCenter(FillCenter());
    image->SetFillClockwise(FillClockwise());
    image->SetFillMethod(static_cast<ui::Image::FillMethod>(FillMethod()));
    image->SetFillOrigin(FillOrigin());
}

void QVUiImageComponent::ApplyColor() {
    if (ui::Image* image = Bound()) image->SetColor(ui::StoredColor(ImageColor(), ImageColorA()));
}

void QVUiImageComponent::ApplyType() {
    ui::Image* image = Bound();
    if (!image) return;
    image->SetType(static_cast<ui::Image::Type>(ImageCurType()));
    image->SetPreserveAspect(PreserveAspect());
}

// The stored flag means that rays pass through.
void QVUiImageComponent::ApplyRayCast() {
    if (ui::Image* image = Bound()) image->SetRaycastTarget(!IgnoreRayCast());
}

void QVUiImageComponent::ApplySourceImage() {
    ui::Image* image = Bound();
    if (!image) return;
    // The former picture must not stay on show under the new id while the request runs, so nothing
    // is seen until the answer comes.
    image->SetSprite(ui::TransparentSprite());
    ApplyColor();
    Request(true);
}

// A control's state sprites are sliced like the picture that it sits on.
void QVUiImageComponent::HandBorderOn() {
    // Goes over the components rather than the bound image, so the border also reaches controls of
    // a widget that is not drawn.
    for (QVComponent* component : Entity().QvComponents()) {
        if (auto* selectable = dynamic_cast<QVUiSelectableComponent*>(component)) selectable->SetBorder(Border());
    }
}

void QVUiImageComponent::ApplyBorder() {
    if (!Bound()) return;
    // A sprite takes its border when it is made, so a new border needs a new sprite. Until a
    // texture is there again, SetTiles finds none and leaves the image alone.
    texture_ = nullptr;
    Request(true);
    ApplySourceImageByte();
}

void QVUiImageComponent::Request(bool record) {
    // The id is copied for the answer to compare with. Two requests for the same id both count:
    // waking asks once through ApplyBorder and once through ApplySourceImage, and the second
    // answer simply shows the same picture again.
    const std::string id = SourceImage();
    RequestTexture(
        Entity(), id,
        [this, id, record](render::TexturePtr texture) {
            // Only the latest picture shows: an answer for an id that was replaced meanwhile is dropped.
            if (SourceImage() != id) return;
            // A picture that could not be had shows as plain white, tinted by the image's colour,
            // and counts as loaded.
            if (!texture) texture = QVLocalResourceService::GetWhiteTexture();
            if (record) texture_ = texture;
            Show(std::move(texture));
            // Comes after Show, which sets the whole picture. The other way round, the whole sheet
            // would cover the cell that SetTiles had chosen.
            if (record) TellImageLoaded();
        },
        PriorityEnum::UI);
}

void QVUiImageComponent::ApplySourceImageByte() {
    if (!Bound() || !SourceImageByte()) return;
    render::TexturePtr texture;
    try {
        // A picture may come as the file itself, as the minimap's does, or as a stored texture.
        const Bytes& bytes = *SourceImageByte();
        texture = IsImageFile(bytes) ? std::make_shared<render::Texture>(render::Image::Decode(bytes))
                                     : ImageCompressed::LoadTextureByBytes(bytes);
    } catch (const DecodeError& error) {
        LogService::LogWarning("{}: its picture cannot be read: {}", Entity().Name(), error.what());
        // Unreadable bytes leave both the shown sprite and texture_ as they were.
        return;
    }
    texture_ = texture;
    Show(std::move(texture));
    TellImageLoaded();
}

// An image shows the current cell of its sheet once the picture is there.
void QVUiImageComponent::TellImageLoaded() {
    // The component also serves as the background of other widgets, which have no cells to pick
    // and are passed over.
    if (auto* image = Entity().As<QVUiImage>()) image->OnImageLoaded();
}

void QVUiImageComponent::Show(render::TexturePtr texture) {
    // A camera's picture stays until it is taken back; the own one then comes with it.
    if (beforePicture_) {
        // Only the sprite is replaced; the saved material stays the one from before the camera's
        // picture.
        beforePicture_->sprite = ui::SpriteFromTexture(std::move(texture), Border());
        return;
    }
    if (ui::Image* image = Bound()) image->SetSprite(ui::SpriteFromTexture(std::move(texture), Border()));
}

bool QVUiImageComponent::ShowPicture(const render::TexturePtr& picture) {
    ui::Image* image = Bound();
    if (!image || !picture) return false;
    // Saved only for the first picture. If a second one follows without a revert, the image
    // already shows the first, and saving that would lose the widget's own sprite.
    if (!beforePicture_) beforePicture_ = Saved{image->GetSprite(), image->GetMaterial()};
    image->SetSprite(ui::Sprite::Make(picture));
    ApplyColor();
    return true;
}

void QVUiImageComponent::RevertPicture() {
    // Emptied first, so that Show draws on the image again and a second revert changes nothing.
    const std::optional<Saved> saved = std::exchange(beforePicture_, std::nullopt);
    ui::Image* image = Bound();
    if (!saved || !image) return;
    image->SetSprite(saved->sprite);
    image->SetMaterial(saved->material);
}

}  // namespace qv
