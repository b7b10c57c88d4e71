#pragma once

#include <string>

#include "characters/avatar/outfit/appearance.h"
#include "resources/store/asset_counters.h"
#include "world/rendering/frame_image_component.h"

namespace qv {

class QVMaterialComponent;

class QVFaceComponent : public QVComponent {
public:
    explicit QVFaceComponent(QVEntity& entity);
    static void Describe(Schema<QVFaceComponent>& s);

    /// One picture, or a sprite sheet. Every write puts it on the head again.
    Property<std::string> TextureId{this};
};

/// The picture on an avatar's head, which its frame image may play as a sprite sheet.
class QVFace : public QVAvatarAppearance, public QVFrameImageComponentListener, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("Face", QVFaceIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::Face;

    QVFaceComponent Face{*this};
    QVFrameImageComponent FrameImage{*this};

    AppearanceKind Kind() const override { return kKind; }
    void ApplyTo(BodySlot slot, QVScenePrimitive& part) override;
    void TakeOff(BodySlot slot, QVScenePrimitive& part, bool isReplaced) override;
    void MergeFrom(QVAvatarAppearance& item, uint8_t weight) override;

    void Awake() override;
    void Asleep() override;
    void PreLoad() override;

    QVFrameImageComponent& GetFrameImage() override { return FrameImage; }
    void SetTiles() override;
    void OnFrameActive(bool isActive) override;

private:
    /// It is worn, and its picture has arrived.
    bool IsShown() const;
    /// The frame image's layout and current cell on the head's material, or the whole picture when it is off.
    void ShowCurrentCell(QVMaterialComponent& head, bool isActive) const;
    /// The same, and on the head's shader.
    void ShowCell(QVMaterialComponent& head, bool isActive) const;

    Subscription eachFrame_;
};

}  // namespace qv
