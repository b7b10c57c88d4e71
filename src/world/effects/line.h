#pragma once

#include <memory>

#include "core/object_model/deferred_component.h"
#include "core/object_model/placed/base_primitive.h"
#include "engine/effects/bezier_line.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "resources/store/asset_counters.h"
#include "world/effects/effect_component.h"
#include "world/materials/texture_component.h"

namespace qv::render {
class LineRenderer;
}

namespace qv {

/// The look and the ends of a line.
class QVLineRendererComponent final : public QVEffectComponent {
public:
    explicit QVLineRendererComponent(QVEntity& entity);
    ~QVLineRendererComponent() override;
    static void Describe(Schema<QVLineRendererComponent>& s);

    Property<bool> Enable{this, true};
    /// The GUID of the part that the line starts at: its parent.
    Property<int32_t> StartPoint{this, -1};
    /// The GUID of the part that it ends at.
    Property<int32_t> EndPoint{this, -1};
    /// How far the curve leaves the start along the start's +x.
    Property<float> StartPointCurvature{this};
    /// How far it arrives along the end's -x.
    Property<float> EndPointCurvature{this};
    /// Points asked for; at least 4 and at most a fixed number are drawn, whatever is stored.
    Property<int32_t> CurvatureVertices{this, 4};
    Property<bool> FaceCamera{this, true};
    Property<ColorGradient> Color{this};
    Property<LineRendererTextureMode> TextureMode{this};
    /// Kept, never applied.
    Property<float> TextureSpeed{this, 1.0f};
    /// Over the length, from the start (0) to the end (1); a constant 1 by default, made in the constructor.
    Property<TrailWidth> Width;
    /// Joins the last point to the first.
    Property<bool> Loop{this};
    /// Kept, never applied.
    Property<float> Selfluminous{this};

    /// Finds or adds the engine line and applies everything.
    void Awake();
    /// Follows both ends, as every frame does.
    void OnUpdate();
    /// Shows the line exactly while its world is the one shown.
    void OnEnable();

    /// The line as drawn, or null.
    render::LineRenderer* Renderer() const;
    /// The curve as drawn; all zero where the line is not drawn.
    const effects::BezierControls& Controls() const;

private:
    void OnStartPoint();
    void OnEndPoint();
    void OnStartPointCurvature();
    void OnEndPointCurvature();
    void OnFaceCamera();
    void OnColor();
    void OnTextureMode();
    void OnWidth();
    void OnLoop();
    void OnRefreshLineRenderer();
    void SetMaterial();
    /// The end, when it is a part.
    const QVBasePrimitive* End() const;
    const QVBasePrimitive* Start() const;

    /// What only a line that is drawn needs; the room server never makes it.
    struct Drawing {
        Handle<render::LineRenderer> renderer;
        effects::BezierControls controls{};
        /// Keeps an end that stands on the start from folding the line into a point.
        Vector3 validRandom;
    };

    std::unique_ptr<Drawing> drawing_;
};

/// A curved ribbon from its parent part to another part.
class QVLineRenderer final : public QVBasePrimitive, public QVTextureComponentListener, public QVPreLoadAssetListener {
public:
    static constexpr int16_t kEntityVersion = 4;
    static void Describe(ClassSchema& s) { s.Class("Line", QVLineRendererIndex); }

    QVLineRenderer();

    QVLineRendererComponent LineRenderer{*this};
    /// Made on first use: the room server, which loads no texture, leaves it alone unless a texture is set.
    DeferredComponent<QVTextureComponent> Texture{*this};

    /// Takes from an older file's records only what every placed object takes; its texture keeps its own settings.
    bool IComponentToQVComponent(const legacy::Record& record) override;
    void Awake() override;
    void OnTextureLoaded(const render::TexturePtr& texture) override;
    QVTextureComponent& GetTexture() override { return *Texture; }
    void PreLoad() override;

private:
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
};

}  // namespace qv
