#pragma once

#include "characters/dances/frame_emoji_component.h"
#include "resources/store/asset_counters.h"
#include "ui/containers/billboard_gui.h"
#include "world/rendering/frame_image_component.h"
#include "world/rendering/sound/audio_source_component.h"

namespace qv {

/// An animated picture that floats over an avatar's head, with a sound that plays while its sheet does.
class QVFrameEmoji final : public QVUiGraphic,
                           public QVFrameImageComponentListener,
                           public AudioSourceComponentListener,
                           public QVPreLoadAssetListener,
                           public BillboardCarrier {
public:
    static void Describe(ClassSchema& s) { s.Class("FrameEmoji", QVFrameEmojiIndex); }

    QVBillBoardGuiComponent BillBoardGui{*this};
    QVFrameEmojiComponent FrameEmoji{*this};
    QVFrameImageComponent FrameImage{*this};
    QVAudioSourceComponent AudioSource{*this};

    /// Shown in the platform shop, where it keeps a fixed tilt instead of facing the camera.
    bool IsPlatformShop = false;

    /// Takes its sheet, picture and billboard from an older file's records; its sound keeps its own settings.
    bool IComponentToQVComponent(const legacy::Record& record) override;
    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    Node* LayoutTarget() const override { return BillBoardGui.Mask2D(); }

    QVFrameImageComponent& GetFrameImage() override { return FrameImage; }
    /// Shows the current cell, once the sheet is there.
    void SetTiles() override;
    void OnFrameActive(bool isActive) override { FrameEmoji.OnActive(isActive); }
    void OnPlaying(bool isPlaying) override { OnFrameAnimationPlayOrStop(isPlaying); }
    void SetAudioSourceLoop(bool isLooped) override { AudioSource.IsLoop.Set(isLooped); }
    void PreLoad() override;
    Vector3 BillboardOffset() const override { return FrameEmoji.Offset(); }
    bool IsShownInPlatformShop() const override { return IsPlatformShop; }

    /// The sheet asked for as `id` has arrived: it shows its current cell and tells the scripts.
    void OnImageLoaded(render::TexturePtr texture, const std::string& id);

private:
    /// The sound plays while the sheet does.
    void OnFrameAnimationPlayOrStop(bool isPlaying);
};

}  // namespace qv
