#pragma once

#include "core/object_model/deferred_component.h"
#include "core/object_model/placed/base_primitive.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "resources/store/asset_counters.h"
#include "world/effects/effect_component.h"
#include "world/materials/texture_component.h"

namespace qv::effects {
class TrailRenderer;
}

namespace qv {

/// The look of a trail and how long its points last.
class QVTrailRendererComponent final : public QVEffectComponent {
public:
    explicit QVTrailRendererComponent(QVEntity& entity);
    static void Describe(Schema<QVTrailRendererComponent>& s);

    /// Adds points; without it the trail runs out.
    Property<bool> Enable{this, true};
    Property<bool> FaceCamera{this, true};
    /// Seconds that each point lives.
    Property<float> StartLifetime{this, 0.5f};
    /// World units that the trail moves before its next point.
    Property<float> MinVertexDistance{this, 1.0f};
    /// From the head (0) to the tail (1); cyan at 150 of 255 by default, made in the constructor.
    Property<ColorGradient> Color;
    Property<TrailTextureMode> TextureMode{this};
    /// A constant 1 by default, made in the constructor.
    Property<TrailWidth> Width;

    /// Applies everything to the engine trail.
    void Awake();
    /// The entity is awake and has its engine trail.
    bool Executable() const override;

private:
    effects::TrailRenderer* Engine() const;
    void OnEnable();
    void OnFaceCamera();
    void OnStartLifetime();
    void OnMinVertexDistance();
    void OnColor();
    void OnTextureMode();
    void OnWidth();
};

/// A fading ribbon behind its parent part or particle effect.
class QVTrailRenderer final : public QVBasePrimitive, public QVTextureComponentListener, public QVPreLoadAssetListener {
public:
    static constexpr int16_t kEntityVersion = 4;
    static void Describe(ClassSchema& s) { s.Class("Trail", QVTrailRendererIndex); }

    QVTrailRenderer();

    /// Made on first use: the room server, which loads no texture, leaves it alone unless a texture is set.
    DeferredComponent<QVTextureComponent> Texture{*this};
    QVTrailRendererComponent TrailRenderer{*this};

    /// The engine trail, or null: there is none on the room server or while asleep.
    effects::TrailRenderer* TrailRendererC() const { return trail_.Get(); }

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnTextureLoaded(const render::TexturePtr& texture) override;
    QVTextureComponent& GetTexture() override { return *Texture; }
    void PreLoad() override;

private:
    void CheckAndAddComponent();
    void OnStudioSceneChanged();

    Handle<effects::TrailRenderer> trail_;
};

}  // namespace qv
