#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "engine/ui/sprite.h"

namespace qv {

class Node;
class QVEntity;

/// What the dressing room keeps of an emoji's or a face's entity, whose sheet its pages show in their images. The
/// entity itself is gone by then, so its values are copied.
struct SpriteSheet {
    bool isFace = false;
    std::string textureId;
    int32_t tilesX = 1, tilesY = 1, count = 1;
    /// Seconds for each cell.
    float frametime = 0.06f;
    int32_t curFrame = 0;
    bool playing = false, looped = false;

    /// The sheet of a frame emoji or a face; none for anything else.
    static std::shared_ptr<SpriteSheet> Of(const QVEntity& entity);
};

/// The dressing room's images of emojis and faces: the first cell of each sheet, and its frames played on a timer,
/// without any avatar. Images are interface nodes with an image, and count as missing once destroyed. Main thread.
namespace DressingSprites {

using Callback = std::function<void(const Handle<Node>& image, const std::string& id)>;

inline OrderedMap<std::string, std::shared_ptr<SpriteSheet>> QventityDic;
inline OrderedMap<std::string, render::TexturePtr> UITextureDic;
inline OrderedMap<std::string, ui::SpritePtr> UISpriteDic;

/// Shows the item of that store id in the image, asking the store for its file unless its sprite is known; with
/// `playEmoji` its frames play.
void getSpriteResInfo(const Handle<Node>& image, const std::string& spriteResourceId, bool playEmoji, bool unCheck,
                      Callback callback);
/// The same by the item's file name.
void SetFirstSprite(const Handle<Node>& image, const std::string& spriteResourceId, const std::string& thumbName,
                    bool playEmoji, Callback callback);
/// Shows the sprite cut when the item's texture first arrived; false when there is none yet.
bool setUIImageSprite(const Handle<Node>& image, const std::string& spriteResourceId);
/// The current cell of the sheet, cut from the texture, pivot in the middle, 100 pixels a unit.
ui::SpritePtr getSprite(const SpriteSheet& sheet, const render::TexturePtr& texture);
void PlayEmoji(const Handle<Node>& image, const std::string& spriteResourceId, render::TexturePtr texture,
               bool downTexture);
/// Plays the sheet's frames in the image; with `downTexture`, in the sheet's own texture once that has loaded.
void OnPlayAnimation(const Handle<Node>& image, std::shared_ptr<SpriteSheet> sheet, render::TexturePtr texture,
                     bool downTexture);
/// After the sheet's frame time shows its next cell, and goes on so while the sheet plays. An image or a sheet that
/// does not play ends the chain.
void Loop(const Handle<Node>& image, std::shared_ptr<SpriteSheet> sheet, render::TexturePtr texture);
/// Stops the frames and shows the first cell.
void StopAnimation(const Handle<Node>& image, const std::string& spriteResourceId);
/// Shows the sheet's current cell, unless both the face page and the bubble page are set.
void StopAnimationFun(const SpriteSheet& sheet, const render::TexturePtr& texture, const Handle<Node>& image);
void Reset();

}  // namespace DressingSprites
}  // namespace qv
