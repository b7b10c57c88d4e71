#include "characters/dressing/dressing_sprites.h"

#include "characters/appearance/face.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/store/entity_resources.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

using namespace DressingSprites;
using Cloth = HumanChangeCloth;

void Show(const Handle<Node>& image, ui::SpritePtr sprite) {
    Node* node = image.Get();
    if (auto* shown = node ? node->GetComponent<ui::Image>() : nullptr) shown->SetSprite(std::move(sprite));
}

/// A frame emoji shows on a page other than the bubble page, a face on a page other than the face page.
bool ShowsFirstCell(const SpriteSheet& sheet) {
    return sheet.isFace ? !Cloth::isFacePage : !Cloth::isBubblePage;
}

void WithTexture(const std::string& textureId, std::function<void(render::TexturePtr)> onLoad) {
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(
        textureId, [onLoad = std::move(onLoad)](render::TexturePtr texture) { onLoad(std::move(texture)); },
        {.priority = PriorityEnum::Texture, .mipmap = true});
}

void Play(const Handle<Node>& image, const std::string& id, bool playEmoji, const render::TexturePtr& texture) {
    if (playEmoji && !Cloth::isFacePage) PlayEmoji(image, id, texture, false);
}

void OnSetTexture(const Handle<Node>& image, std::shared_ptr<SpriteSheet> sheet, const std::string& id,
                  bool playEmoji) {
    if (const render::TexturePtr* cached = UITextureDic.Find(id)) {
        if (ShowsFirstCell(*sheet)) Show(image, getSprite(*sheet, *cached));
        return Play(image, id, playEmoji, *cached);
    }
    WithTexture(sheet->textureId, [image, sheet, id, playEmoji](render::TexturePtr texture) {
        if (!texture) return;
        UITextureDic.TryAdd(id, texture);
        const ui::SpritePtr sprite = getSprite(*sheet, texture);
        if (ShowsFirstCell(*sheet)) Show(image, sprite);
        UISpriteDic.TryAdd(id, sprite);
        Play(image, id, playEmoji, texture);
    });
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Of(const QVEntity& entity) {
    const QVFrameImageComponent* frames = nullptr;
    auto sheet = std::make_shared<SpriteSheet>();
    if (const auto* emoji = entity.As<QVFrameEmoji>()) {
        sheet->textureId = emoji->FrameEmoji.Image();
        frames = &emoji->FrameImage;
    } else if (const auto* face = entity.As<QVFace>()) {
        sheet->isFace = true;
        sheet->textureId = face->Face.TextureId();
        frames = &face->FrameImage;
    } else {
        return nullptr;
    }
    sheet->tilesX = frames->Columns(), sheet->tilesY = frames->Rows(), sheet->count = frames->Count();
    sheet->frametime = frames->Frametime(), sheet->curFrame = frames->CurFrame();
    sheet->playing = frames->Playing(), sheet->looped = frames->Looped();
    return sheet;
}

void DressingSprites::getSpriteResInfo(const Handle<Node>& image, const std::string& spriteResourceId, bool playEmoji,
                                       bool unCheck, Callback callback) {
    if (setUIImageSprite(image, spriteResourceId) && !playEmoji) return;
    const std::optional<int64_t> resId = ParseNumber<int64_t>(spriteResourceId);
    const auto answered = [=](const auto& answer) {
        if (!answer.resInfo) return LogService::Log("$$$$$$$cloth data is null{0}", spriteResourceId);
        SetFirstSprite(image, spriteResourceId, answer.resInfo->FileName, playEmoji, callback);
    };
    if (!resId) return LogService::Log("$$$$$$$cloth data is null{0}", spriteResourceId);
    if (unCheck) {
        proto::C2F_Req_GetUnCheckResInfo request;
        request.resId = *resId;
        return ShopResImport::StoreUnCheckResinforesid(request, answered);
    }
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = *resId;
    ShopResImport::StoreResinforesid(request, answered);
}

void DressingSprites::SetFirstSprite(const Handle<Node>& image, const std::string& spriteResourceId,
                                     const std::string& thumbName, bool playEmoji, Callback callback) {
    if (const auto* known = QventityDic.Find(spriteResourceId)) {
        OnSetTexture(image, *known, spriteResourceId, playEmoji);
        if (callback) callback(image, spriteResourceId);
        return;
    }
    ShopResImport::CreatEntityByShop(
        QVEntityManager::CurSceneType(), "qvid://" + thumbName,
        [=](QVEntity* loaded) {
            if (!loaded) return;
            std::shared_ptr<SpriteSheet> sheet = SpriteSheet::Of(*loaded);
            loaded->Destroy();
            // An item that has no sheet shows nothing, but the page still hears that it arrived.
            if (sheet) {
                QventityDic.Remove(spriteResourceId);
                QventityDic.TryAdd(spriteResourceId, sheet);
                OnSetTexture(image, sheet, spriteResourceId, playEmoji);
            }
            if (callback) callback(image, spriteResourceId);
        },
        false);
}

bool DressingSprites::setUIImageSprite(const Handle<Node>& image, const std::string& spriteResourceId) {
    const ui::SpritePtr* known = UISpriteDic.Find(spriteResourceId);
    if (!known) return false;
    Show(image, *known);
    return true;
}

ui::SpritePtr DressingSprites::getSprite(const SpriteSheet& sheet, const render::TexturePtr& texture) {
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->texture = texture;
    if (!texture || (sheet.tilesX == 1 && sheet.tilesY == 1)) return sprite;
    const int columns = std::max(sheet.tilesX, 1), rows = std::max(sheet.tilesY, 1);
    const int width = texture->Width() / columns, height = texture->Height() / rows;
    // Cells run row by row from the sheet's top left; one past the last row starts over, inside the texture.
    const int frame = std::max(sheet.curFrame, 0) % (columns * rows);
    const int x = width * (frame % columns);
    const int y = texture->Height() - height * (frame / columns + 1);
    sprite->rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height)};
    return sprite;
}

void DressingSprites::Loop(const Handle<Node>& image, std::shared_ptr<SpriteSheet> sheet, render::TexturePtr texture) {
    GameResourceManager::Instance().Delay(sheet->frametime, [image, sheet, texture] {
        if (!sheet->playing) return;
        ++sheet->curFrame;
        if (sheet->isFace && sheet->tilesX == 1 && sheet->tilesY == 1) return;
        if (!image) return;
        Show(image, getSprite(*sheet, texture));
        if (sheet->curFrame == sheet->count - 1) {
            sheet->curFrame = 0;
            if (!sheet->looped) {
                sheet->playing = false;
                return;
            }
        }
        Loop(image, sheet, texture);
    });
}

void DressingSprites::OnPlayAnimation(const Handle<Node>& image, std::shared_ptr<SpriteSheet> sheet,
                                      render::TexturePtr texture, bool downTexture) {
    if (!downTexture) return Loop(image, std::move(sheet), std::move(texture));
    const std::string id = sheet->textureId;
    WithTexture(id, [image, sheet](render::TexturePtr loaded) { Loop(image, sheet, std::move(loaded)); });
}

void DressingSprites::PlayEmoji(const Handle<Node>& image, const std::string& spriteResourceId,
                                render::TexturePtr texture, bool downTexture) {
    const Node* node = image.Get();
    const Node* grandparent = node && node->Parent() ? node->Parent()->Parent() : nullptr;
    LogService::Log("播放表情                    。。。。。。。。。。。{0}", grandparent ? grandparent->Name() : "");
    const auto* known = QventityDic.Find(spriteResourceId);
    if (!known) return;
    std::shared_ptr<SpriteSheet> sheet = *known;
    sheet->looped = true, sheet->curFrame = 0, sheet->playing = true;
    if (!node) return;
    if (const render::TexturePtr* cached = UITextureDic.Find(spriteResourceId)) {
        texture = *cached;
        downTexture = false;
    }
    OnPlayAnimation(image, sheet, std::move(texture), downTexture);
}

void DressingSprites::StopAnimation(const Handle<Node>& image, const std::string& spriteResourceId) {
    const auto* known = QventityDic.Find(spriteResourceId);
    if (!known) return;
    std::shared_ptr<SpriteSheet> sheet = *known;
    sheet->looped = false, sheet->playing = false, sheet->curFrame = 0;
    WithTexture(sheet->textureId,
                [image, sheet](render::TexturePtr texture) { StopAnimationFun(*sheet, texture, image); });
}

void DressingSprites::StopAnimationFun(const SpriteSheet& sheet, const render::TexturePtr& texture,
                                       const Handle<Node>& image) {
    if (!texture || (Cloth::isFacePage && Cloth::isBubblePage)) return;
    Show(image, getSprite(sheet, texture));
}

void DressingSprites::Reset() {
    QventityDic.Clear();
    UITextureDic.Clear();
    UISpriteDic.Clear();
}

}  // namespace qv
