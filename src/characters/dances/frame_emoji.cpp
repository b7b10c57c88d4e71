/*
 * Ties the four components of a frame emoji together: the billboard places it, the frame image
 * picks the current cell, the picture draws it and the audio source follows the playing state. A
 * sheet that arrives comes in through OnImageLoaded, which stores it, cuts the current cell in
 * SetTiles and then tells the scripts.
 */
#include "characters/dances/frame_emoji.h"

#include "characters/dances/dance_events.h"
#include "core/object_model/event_type.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/sound_records.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

bool QVFrameEmoji::IComponentToQVComponent(const legacy::Record& record) {
    if (record.As<legacy::AudioSourceComponent>() || record.As<legacy::TextAudioComponent>()) return false;
    return QVUiGraphic::IComponentToQVComponent(record);
}

void QVFrameEmoji::Awake() {
    QVUiGraphic::Awake();
    Node* node = GetGameObject();
    if (!node) return;
    // The order matters: the billboard supplies the mask node, the picture's node is made under
    // it, and FrameEmoji.Awake does nothing while that node is missing.
    BillBoardGui.Awake();
    if (Node* mask = BillBoardGui.Mask2D()) FrameEmoji.OnCreateEngineObject(*mask);
    FrameEmoji.Awake();
    FrameImage.Awake();
    if (!CoreFunction::IsServerAppType()) {
        AudioSource.Awake(*node);
        AddEventRegist(EventTypeUpdate, [this] { AudioSource.OnUpdate(); });
        // After everything else has moved: an invisible emoji neither follows nor plays on.
        AddEventRegist(EventTypeBillBoardPosition, [this] {
            if (!IsActive || !FrameEmoji.IsVisible()) return;
            BillBoardGui.Update();
            FrameImage.Update();
        });
    }
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] {
        BillBoardGui.OnSceneChanged();
        FrameEmoji.ApplyVisibility();
    });
    // Run once by hand, because the event above reports just later changes of scene.
    BillBoardGui.OnSceneChanged();
    AddEventRegist(EventTypePlay, [this] {
        if (IsServerEntity()) AudioSource.Asleep();
    });
}

void QVFrameEmoji::Asleep() {
    AudioSource.Asleep();
    QVUiGraphic::Asleep();
}

// Testing IsActive here and in CheckAsleep keeps an emoji from waking or sleeping twice. A change
// between two modes other than WorkSpace does nothing to a sleeping one.
bool QVFrameEmoji::CheckAwake(FrameWorkType, FrameWorkType newType) {
    return !IsActive && newType == FrameWorkType::WorkSpace;
}

bool QVFrameEmoji::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return IsActive && newType != FrameWorkType::WorkSpace;
}

// May be called before the sheet is there; it then returns, and OnImageLoaded calls it again. Each
// call builds a new sprite over the same texture with just the rectangle of the current cell.
void QVFrameEmoji::SetTiles() {
    const render::TexturePtr& texture = FrameEmoji.Texture;
    if (!texture) return;
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->texture = texture;
    sprite->rect = FrameImage.GetSpriteRect(*texture);
    FrameEmoji.SetSprite(std::move(sprite));
}

void QVFrameEmoji::OnFrameAnimationPlayOrStop(bool isPlaying) {
    AudioSource.Status.Set(isPlaying ? AudioSourceStatus::Play : AudioSourceStatus::Stop);
}

void QVFrameEmoji::PreLoad() {
    FrameEmoji.PreLoad();
    AudioSource.PreLoad();
}

void QVFrameEmoji::OnImageLoaded(render::TexturePtr texture, const std::string& id) {
    FrameEmoji.Texture = std::move(texture);
    SetTiles();
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, kFrameEmojiPictureArrived, GetGuid(), id);
}

}  // namespace qv
