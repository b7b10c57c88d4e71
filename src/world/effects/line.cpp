/*
 * Draws a curved ribbon between two placed parts by keeping four Bezier control points in step
 * with their poses and turning them into the points of an engine line renderer. Controls 0 and 1
 * come from the start's pose, 2 and 3 from the end's, and a refresh rebuilds the points from all
 * four. Awake makes the drawing state that the apply methods share; without it they do nothing, as
 * on the room server. Elsewhere the update events follow both ends, and a loaded texture wakes an
 * active line again so that its material picks the texture up.
 */
#include "world/effects/line.h"

#include <random>

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "world/effects/particle_util.h"
#include "world/effects/ribbon_width.h"
#include "world/effects/sub_field_entries.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// The unit of the small offset of a line's end.
constexpr float kOffsetStep = 0.0001f;

// Each axis gets a digit from 0 to 9 times the step, so digits 3, 0 and 7 give (0.0003, 0,
// 0.0007). One generator with the default seed serves all lines, so an offset depends on how many
// were drawn before it.
Vector3 RandomOffset() {
    static std::minstd_rand draws;
    std::uniform_int_distribution<int> digit(0, 9);
    const auto next = [&] { return static_cast<float>(digit(draws)) * kOffsetStep; };
    const float x = next();
    const float y = next();
    return {x, y, next()};
}

}  // namespace

QVLineRendererComponent::QVLineRendererComponent(QVEntity& entity)
    : QVEffectComponent(entity, SchemaOf<QVLineRendererComponent>()), Width(this, DefaultTrailWidth()) {}

void QVLineRendererComponent::Describe(Schema<QVLineRendererComponent>& s) {
    using Self = QVLineRendererComponent;
    s.Component("LineRenderer", LineRendererComponentIndex);
    s.Field("Enable", Key{0}, &Self::Enable).Apply(&Self::OnEnable);
    s.Field("StartPoint", Key{1}, &Self::StartPoint).Apply(&Self::OnStartPoint);
    s.Field("EndPoint", Key{2}, &Self::EndPoint).Reference().Apply(&Self::OnEndPoint);
    s.Field("StartPointCurvature", Key{3}, &Self::StartPointCurvature).Apply(&Self::OnStartPointCurvature);
    s.Field("EndPointCurvature", Key{4}, &Self::EndPointCurvature).Apply(&Self::OnEndPointCurvature);
    // The count moves none of the four controls, so rebuilding the points is enough.
    s.Field("CurvatureVertices", Key{5}, &Self::CurvatureVertices).Apply(&Self::OnRefreshLineRenderer);
    s.Field("FaceCamera", Key{6}, &Self::FaceCamera).Apply(&Self::OnFaceCamera);
    s.Field("Color", Key{7}, &Self::Color).Always().Apply(&Self::OnColor);
    s.Field("TextureMode", Key{8}, &Self::TextureMode).Apply(&Self::OnTextureMode);
    s.Field("TextureSpeed", Key{9}, &Self::TextureSpeed);
    s.Field("Width", Key{10}, &Self::Width).Always().Apply(&Self::OnWidth);
    s.Field("Loop", Key{11}, &Self::Loop).Apply(&Self::OnLoop);
    s.Field("Selfluminous", Key{12}, &Self::Selfluminous);
    // The numbers 7 and 10 repeat the keys of Color and Width above and have to change with them.
    SubFieldEntries::Add(s, "Color", 7, &Self::Color);
    SubFieldEntries::Add(s, "Width", 10, &Self::Width);
}

QVLineRendererComponent::~QVLineRendererComponent() = default;

void QVLineRendererComponent::Awake() {
    // Drawn on every wake, drawing or not, so that the offsets of the lines that do draw stay as they were.
    const Vector3 offset = RandomOffset();
    Node* node = Entity().As<QVBasePrimitive>()->GetGameObject();
    const render::Renderer* renderer = render::Renderer::Current();
    if (!node || !renderer || CoreFunction::IsServerAppType()) {
        // Without a drawing Renderer() is null, which turns the apply methods into no-ops until a
        // later wake finds both a node and a renderer.
        drawing_.reset();
        return;
    }
    // A later wake keeps the drawing and reuses an engine line already on the node, so waking
    // twice adds no second one.
    if (!drawing_) drawing_ = std::make_unique<Drawing>();
    drawing_->validRandom = offset;
    auto* line = node->GetComponent<render::LineRenderer>();
    drawing_->renderer = line ? *line : node->AddComponent<render::LineRenderer>();
    OnEnable();
    // The start goes before the end, because a missing end copies control 1, which the start sets.
    OnStartPoint();
    OnEndPoint();
    OnStartPointCurvature();
    OnEndPointCurvature();
    OnFaceCamera();
    OnColor();
    OnTextureMode();
    OnWidth();
    OnLoop();
    SetMaterial();
}

void QVLineRendererComponent::OnUpdate() {
    OnStartPoint();
    OnEndPoint();
}

void QVLineRendererComponent::OnEnable() {
    if (Renderer()) Renderer()->SetEnabled(Enable() && Owner() == QVEntityManager::CurSceneType());
}

// Null when the GUID resolves to nothing or to an entity that is no scene primitive; the kind is
// tested before the cast. End() follows the same rule.
const QVBasePrimitive* QVLineRendererComponent::Start() const {
    const QVEntity* start = Entity().Resolve<QVEntity>(StartPoint());
    return start && start->IsKindOf(QVScenePrimitiveIndex) ? start->As<QVBasePrimitive>() : nullptr;
}

const QVBasePrimitive* QVLineRendererComponent::End() const {
    const QVEntity* end = Entity().Resolve<QVEntity>(EndPoint());
    return end && end->IsKindOf(QVScenePrimitiveIndex) ? end->As<QVBasePrimitive>() : nullptr;
}

render::LineRenderer* QVLineRendererComponent::Renderer() const {
    return drawing_ ? drawing_->renderer.Get() : nullptr;
}

// The shared zero curve gives callers a valid reference without a drawing. A reference into the
// drawing lasts only until Awake drops it.
const effects::BezierControls& QVLineRendererComponent::Controls() const {
    static const effects::BezierControls none{};
    return drawing_ ? drawing_->controls : none;
}

void QVLineRendererComponent::OnStartPoint() {
    const QVBasePrimitive* start = Start();
    if (!start || !drawing_) return;
    drawing_->controls[0] = start->Transform.WorldPosition();
    // Control 1 is measured from the start's position, so it has to move along; this call also
    // does the one refresh for both.
    OnStartPointCurvature();
}

void QVLineRendererComponent::OnStartPointCurvature() {
    const QVBasePrimitive* start = Start();
    if (!start || !drawing_) return;
    // An unrotated start at (2, 0, 0) with a curvature of 3 puts control 1 at (5, 0, 0). A
    // curvature of 0 leaves it on the start.
    drawing_->controls[1] =
        start->Transform.WorldPosition() + start->Transform.WorldRotation() * Vector3::Right() * StartPointCurvature();
    OnRefreshLineRenderer();
}

void QVLineRendererComponent::OnEndPoint() {
    if (!drawing_) return;
    effects::BezierControls& controls = drawing_->controls;
    const QVBasePrimitive* end = End();
    // A part that resolves but has no node counts as missing too.
    if (!end || !end->GetGameObject()) {
        // Without an end the curve folds onto the start's tangent.
        controls[2] = controls[3] = controls[1];
        return;
    }
    // Both controls get the same offset, so the tangent at the end keeps its direction. With the
    // end unrotated at (4, 0, 0), curvature 1 and offset (0.0003, 0, 0.0007), control 3 is
    // (4.0003, 0, 0.0007) and control 2 is (3.0003, 0, 0.0007).
    controls[3] = end->Transform.WorldPosition() + drawing_->validRandom;
    controls[2] = end->Transform.WorldPosition() +
                  end->Transform.WorldRotation() * Vector3::Left() * EndPointCurvature() + drawing_->validRandom;
    OnRefreshLineRenderer();
}

void QVLineRendererComponent::OnEndPointCurvature() {
    const QVBasePrimitive* end = End();
    if (!end || !drawing_) return;
    drawing_->controls[2] =
        end->Transform.WorldPosition() + end->Transform.WorldRotation() * Vector3::Left() * EndPointCurvature();
    OnRefreshLineRenderer();
}

// Renderer() is non-null only with a drawing, so the one test also covers the read of the
// controls.
void QVLineRendererComponent::OnRefreshLineRenderer() {
    // Any count may be stored; what is drawn stays within bounds, so that no file or script can make every frame
    // rebuild millions of points.
    if (Renderer()) Renderer()->points = effects::BezierPoints(drawing_->controls, CurvatureVertices());
}

void QVLineRendererComponent::OnFaceCamera() {
    if (!Renderer()) return;
    Renderer()->alignment = FaceCamera() ? render::LineAlignment::View : render::LineAlignment::LocalZ;
    // The beam material is chosen by FaceCamera as well, so it has to follow the alignment.
    SetMaterial();
}

void QVLineRendererComponent::OnColor() {
    if (Renderer()) Renderer()->colors = ParticleUtil::ToGradient(Color());
}

void QVLineRendererComponent::OnTextureMode() {
    const auto mode = static_cast<int32_t>(TextureMode());
    // A stored mode outside 0 to 2, such as 3, leaves the engine's current mode in place instead
    // of being cast to a value it may not know.
    if (Renderer() && mode >= 0 && mode <= 2) Renderer()->textureMode = static_cast<render::LineTextureMode>(mode);
}

void QVLineRendererComponent::OnWidth() {
    if (Renderer()) ApplyWidth(Width(), *Renderer(), false);
}

void QVLineRendererComponent::OnLoop() {
    if (Renderer()) Renderer()->loop = Loop();
}

void QVLineRendererComponent::SetMaterial() {
    if (!Renderer()) return;
    // The cast is unchecked: this component has to live in a QVLineRenderer. Reaching for Texture
    // can create it, so the test for a renderer comes first.
    auto& line = static_cast<QVLineRenderer&>(Entity());
    Renderer()->SetMaterial(MaterialService::GetParticleBeamMaterial(line.Texture->EngineTexture, FaceCamera()));
}

QVLineRenderer::QVLineRenderer() {
    EntityVersion = CurEntityVersion = kEntityVersion;
}

bool QVLineRenderer::IComponentToQVComponent(const legacy::Record& record) {
    if (record.As<legacy::TextureComponent>()) return false;
    return QVBasePrimitive::IComponentToQVComponent(record);
}

void QVLineRenderer::Awake() {
    QVBasePrimitive::Awake();
    // These only serve the line as drawn, and the room server draws none: it would follow both ends every frame for
    // nothing, and keep three callbacks for each line.
    if (!CoreFunction::IsServerAppType()) {
        AddEventRegist(EventTypeQVEntitySceneChanged, [this] { LineRenderer.OnEnable(); });
        AddEventRegist(EventTypeEditorUpdate, [this] { LineRenderer.OnUpdate(); });
        AddEventRegist(EventTypeUpdate, [this] { LineRenderer.OnUpdate(); });
    }
    // The room server loads no texture, so it need not make the component to wake it.
    if (!CoreFunction::IsServerAppType()) Texture->Awake();
    // Comes after the texture's wake because SetMaterial reads EngineTexture.
    LineRenderer.Awake();
    // The room server draws no line: until a script or a child asks for it, the node would only repeat the pose.
    if (CoreFunction::IsServerAppType()) PutNodeAwayUntilUsed();
}

void QVLineRenderer::PreLoad() {
    if (!CoreFunction::IsServerAppType()) Texture->PreLoad();
}

void QVLineRenderer::OnTextureLoaded(const render::TexturePtr&) {
    // Repeats the whole wake, which also draws a new offset. A line that is not active yet gets
    // its material when it wakes.
    if (IsActive) LineRenderer.Awake();
}

void QVLineRenderer::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVBasePrimitive::OnParentChanged(parent, oldParent);
    // Losing the parent keeps the last start, so the line is not cut loose from it.
    if (parent) LineRenderer.StartPoint.Set(parent->GetGuid());
}

}  // namespace qv
