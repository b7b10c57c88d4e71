/*
 * Floats a canvas of widgets over a target in the world and decides when that canvas is awake.
 * Waking builds the canvas, its group and the clipping child, then applies the stored properties;
 * after that, events and requests for the z-order target run one shared placement. A placement
 * gathers stray widgets under the clipping child, finds the anchor, adds the offsets, and moves
 * the clipping child for an overlay or the node itself in the world. The handles filled while
 * waking are shared by the property handlers and the placement, which do nothing while the ones
 * they need are empty.
 */
#include "ui/containers/billboard_gui.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_gui.h"
#include "ui/containers/world_gui_hooks.h"
#include "world/parts/part_hooks.h"

namespace qv {
namespace {

constexpr const char* kMaskName = "Mask2D";
/// One canvas unit in world units while the pixel size is not kept.
constexpr float kWorldUnitScale = 0.01f;
/// Where the clipping child of an overlay goes while its target is behind the camera.
constexpr Vector3 kOffScreenPosition{2000, 2000, 0};
/// The tilt of a carrier shown in the platform shop, before it is turned to face the viewer.
constexpr Quaternion kShopTilt{0.33f, 0, 0, 1};

/// A placed object of the billboard's world by GUID, or null.
QVSceneInfo* PlacedByGuid(int32_t guid, int32_t owner) {
    // -1 stands for no target and skips the lookup. An entity that is found but is not a placed
    // object also comes out as null, so callers test one result only.
    QVEntity* entity = guid == -1 ? nullptr : CoreFunction::GetQVEntityByGuid(guid, owner);
    return entity ? entity->As<QVSceneInfo>() : nullptr;
}

}  // namespace

QVBillBoardGuiComponent::QVBillBoardGuiComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVBillBoardGuiComponent>()) {}

void QVBillBoardGuiComponent::Describe(Schema<QVBillBoardGuiComponent>& s) {
    using Self = QVBillBoardGuiComponent;
    using Old = legacy::BillBoardGuiComponent;
    s.Component("BillBoardGui", BillBoardGuiComponentIndex);
    s.Field("KeepSacle", Key{0}, &Self::KeepSacle).Always().Apply(&Self::OnKeepSacle).Legacy(&Old::KeepSacle);
    s.Field("AlwaysOnTop", Key{1}, &Self::AlwaysOnTop).Apply(&Self::OnAlwaysOnTop).Legacy(&Old::AlwaysOnTop);
    s.Field("ClipChild", Key{2}, &Self::ClipChild).Apply(&Self::OnClipChild).Legacy(&Old::ClipChild);
    s.Field("Size", Key{3}, &Self::Size).Range(0, 1000).Apply(&Self::OnSize).Legacy(&Old::Size);
    // This field, `WorldSpaceOffset`, `MaxDistance` and `TargetObject` have no Apply handler: each
    // placement reads them afresh, so a write shows at the next one.
    s.Field("Offset", Key{4}, &Self::Offset).Range(-1000, 1000).Legacy(&Old::Offset);
    s.Field("WorldSpaceOffset", Key{5}, &Self::WorldSpaceOffset).Range(-1000, 1000).Legacy(&Old::WorldSpaceOffset);
    s.Field("MaxDistance", Key{6}, &Self::MaxDistance).Always().Range(0, 100).Legacy(&Old::MaxDistance);
    s.Field("TargetObject", Key{7}, &Self::TargetObject).Reference();
}

Node* QVBillBoardGuiComponent::Mask2D() const {
    return mask2D_.Get();
}

void QVBillBoardGuiComponent::SetMask2D(Node& mask) {
    if (mask2D_.Get() == &mask) return;
    // Both handles change together, so that `OnSize`, which works on the node, and `OnClipChild`,
    // which works on its clip, do not end up on different nodes.
    mask2D_ = &mask;
    clip_ = mask.GetComponent<ui::RectMask2D>();
}

void QVBillBoardGuiComponent::Awake() {
    // This comes first because the handlers below reach the canvas, the clip and the clipping
    // child through the handles it fills.
    Init();
    OnKeepSacle();
    OnAlwaysOnTop();
    OnClipChild();
    OnSize();
}

void QVBillBoardGuiComponent::Init() {
    auto* placed = Entity().As<QVSceneInfo>();
    Node* node = placed ? placed->GetGameObject() : nullptr;
    if (!node) return;
    canvas_ = &node->GetOrAddComponent<ui::Canvas>();
    group_ = &node->GetOrAddComponent<ui::CanvasGroup>();
    // In the editor's view the widgets take no clicks, so that picking the billboard itself works.
    group_->blocksRaycasts = !CoreFunction::IsStudioAndNonRun();
    // A clipping child from an earlier waking or from `SetMask2D` is kept. A second one would take
    // over as the mask, and `CheckMoveChild` would then hang the first one below it like a widget.
    if (!mask2D_) CreateMask2D(*node);
}

void QVBillBoardGuiComponent::CreateMask2D(Node& node) {
    Node& mask = Node::Create(kMaskName, &node);
    clip_ = &mask.AddComponent<ui::RectMask2D>();
    // Without an offset, turn or scale of its own the clipping child lies exactly on the node, so
    // placing the node in the world places the widgets too.
    mask.SetLocalPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    mask.SetLocalScale({1, 1, 1});
    mask2D_ = &mask;
}

void QVBillBoardGuiComponent::OnKeepSacle() {
    auto* placed = Entity().As<QVSceneInfo>();
    Node* node = placed ? placed->GetGameObject() : nullptr;
    // Sets the fixed scale only, at which 100 canvas units make one world unit. With `KeepSacle`
    // on, the scale depends on the camera and the point, so `BillBoardUpdate` works it out at each
    // placement in the world.
    if (node && !KeepSacle()) node->SetLocalScale({kWorldUnitScale, kWorldUnitScale, kWorldUnitScale});
}

void QVBillBoardGuiComponent::OnAlwaysOnTop() {
    ui::Canvas* canvas = canvas_.Get();
    if (!canvas) return;
    canvas->SetRenderMode(AlwaysOnTop() ? ui::RenderMode::ScreenOverlay : ui::RenderMode::World);
    // An overlay placement may have disabled the canvas while the target was behind the camera. A
    // change of mode starts from an enabled canvas, and the next placement decides again.
    canvas->SetEnabled(true);
    canvas->SetSortingOrder(AlwaysOnTop() ? -1 : 0);
    OnKeepSacle();
}

void QVBillBoardGuiComponent::OnClipChild() {
    auto* placed = Entity().As<QVSceneInfo>();
    Node* node = placed ? placed->GetGameObject() : nullptr;
    ui::RectMask2D* clip = clip_.Get();
    if (!node || !clip) return;
    clip->SetEnabled(ClipChild());
    // Switching the node off and on makes every widget below find its clip anew.
    const bool active = node->IsActiveSelf();
    // The first call goes to the opposite state and the second comes back, so a node that
    // `CheckDistance` has hidden ends up hidden again.
    node->SetActive(!active);
    node->SetActive(active);
}

void QVBillBoardGuiComponent::OnSize() {
    Node* mask = mask2D_.Get();
    ui::RectTransform* rect = mask ? ui::RectTransform::Of(*mask) : nullptr;
    if (rect) rect->SetSizeDelta(Size());
}

void QVBillBoardGuiComponent::OnSceneChanged() {
    // `CheckDistance` switches the node itself, while this switches the clipping child. With one
    // flag each, neither condition overwrites the other, and the widgets show only when both allow
    // it.
    if (Node* mask = mask2D_.Get()) mask->SetActive(Entity().owner == QVEntityManager::CurSceneType());
}

void QVBillBoardGuiComponent::CheckMoveChild(Node& node, Node& mask) {
    const NodeList& children = node.Children();
    // The children are copied before any is moved, because `SetParent` takes a child out of the
    // very list that is being walked.
    std::vector<Node*> moved;
    for (Node* child : children) {
        if (child != &mask) moved.push_back(child);
    }
    for (Node* child : moved) child->SetParent(&mask, Keep::Local);
}

QVSceneInfo* QVBillBoardGuiComponent::GenerateTarget() const {
    if (QVSceneInfo* named = PlacedByGuid(TargetObject(), Entity().owner)) return named;
    QVEntity* parent = Entity().GetParent();
    return parent ? parent->As<QVSceneInfo>() : nullptr;
}

Vector3 QVBillBoardGuiComponent::AnchorPoint() {
    QVSceneInfo* target = GenerateTarget();
    // Without a target the default vector serves as the anchor, and the placement still goes on.
    if (!target) return {};
    Vector3 anchor;
    if (const Node* node = target->GetGameObject()) {
        anchor = node->Position();
    } else {
        // A target without a node is forgotten, and the billboard goes back to its parent.
        if (TargetObject() != -1) TargetObject.Set(-1);
        QVEntity* parent = Entity().GetParent();
        const auto* placedParent = parent ? parent->As<QVSceneInfo>() : nullptr;
        if (const Node* parentNode = placedParent ? placedParent->GetGameObject() : nullptr) {
            anchor = parentNode->Position();
        }
    }
    // A body knocked loose falls away from its avatar's object, and the billboard goes with the body.
    if (const auto& loose = PartHooks::Get().looseBodyPosition) {
        if (const std::optional<Vector3> body = loose(*target)) anchor = *body;
    }
    return anchor;
}

Vector3 QVBillBoardGuiComponent::GetScreenOffset(const render::Camera& camera) const {
    if (const auto* carrier = dynamic_cast<const BillboardCarrier*>(&Entity())) {
        return carrier->BillboardOffset() * kWorldUnitScale;
    }
    // An `Offset` of {0, 150, 0} becomes 1.5 world units. In the world it is turned with the
    // camera and so points up in the view from any side; for an overlay it stays along the world's
    // y axis and is added before the point is projected.
    const Vector3 offset = Offset() * kWorldUnitScale;
    return AlwaysOnTop() ? offset : camera.GetNode().Rotation() * offset;
}

void QVBillBoardGuiComponent::CheckDistance(Node& node, Vector3 point, const render::Camera& camera) const {
    // The distance is taken to the point with its offsets, not to the bare target. With
    // `MaxDistance` 20, a point at exactly 20 still shows and one at 20.1 hides.
    const bool far = MaxDistance() > 0 && (point - camera.GetNode().Position()).Magnitude() > MaxDistance();
    // The two flags are equal just when the state is wrong: active while far, or inactive while
    // near. Otherwise no switch is made, which spares the widgets a needless one in each frame.
    if (node.IsActiveSelf() == far) node.SetActive(!far);
}

void QVBillBoardGuiComponent::Update(const render::Camera* camera) {
    if (!CoreFunction::IsServerAppType()) BillBoardUpdate(camera);
}

void QVBillBoardGuiComponent::BillBoardUpdate(const render::Camera* camera) {
    auto* placed = Entity().As<QVSceneInfo>();
    Node* node = placed ? placed->GetGameObject() : nullptr;
    Node* mask = mask2D_.Get();
    if (!node || !mask) return;
    // Gathering and finding the anchor come before the camera is needed. So even without a camera
    // the widgets reach the clipping child, and a target without a node is forgotten.
    CheckMoveChild(*node, *mask);
    const Vector3 anchor = AnchorPoint();
    if (!camera) camera = render::Camera::Main();
    if (!camera) return;
    const Node& eye = camera->GetNode();
    const Vector3 point = anchor + WorldSpaceOffset() + GetScreenOffset(*camera);
    if (AlwaysOnTop()) {
        const Vector3 screen = camera->WorldToScreenPoint(point);
        // A point behind the camera still projects to some x and y, so the sign of the depth in z
        // has to tell the two sides apart.
        const bool inFront = screen.z > 0;
        mask->SetPosition(inFront ? screen : kOffScreenPosition);
        // Behind the camera it is neither drawn nor hit, wherever the parked point falls on a large screen.
        if (ui::Canvas* canvas = canvas_.Get(); canvas && canvas->IsEnabled() != inFront) canvas->SetEnabled(inFront);
    } else {
        if (ui::Canvas* canvas = canvas_.Get(); canvas && !canvas->IsEnabled()) canvas->SetEnabled(true);
        node->SetPosition(point);
        // An overlay placement leaves the clipping child at a screen point. Here it is put back on
        // the node, or the widgets would stay far off after `AlwaysOnTop` is switched off.
        if (ui::RectTransform* rect = ui::RectTransform::Of(*mask)) rect->SetAnchoredPosition({0, 0});
        mask->SetLocalScale({1, 1, 1});
        const auto* carrier = dynamic_cast<const BillboardCarrier*>(&Entity());
        // The tilt is normalised because its parts do not make a unit quaternion: 0.33 squared
        // plus 1 is 1.1089, a length of about 1.053.
        node->SetRotation(carrier && carrier->IsShownInPlatformShop()
                              ? kShopTilt.Normalized() * Quaternion::Euler(0, 180, 0)
                              : eye.Rotation());
        if (KeepSacle()) {
            const float scale = ui::GetScreenScale(*camera, point);
            node->SetLocalScale({scale, scale, scale});
        }
    }
    CheckDistance(*node, point, *camera);
}

void QVBillBoardGui::Awake() {
    QVUiGraphic::Awake();
    // Without a node there is nothing to place, so the component stays unbuilt and none of the
    // events below is registered.
    if (!GetGameObject()) return;
    BillBoardGui.Awake();
    if (!CoreFunction::IsServerAppType()) {
        AddEventRegist(EventTypeBillBoardPosition, [this] {
            if (IsActive) BillBoardGui.Update();
        });
        AddEventRegist(EventTypeLateUpdate, [this] {
            if (IsActive) BillBoardGui.Update();
        });
    }
    AddEventRegist(EventTypePlay, [this] {
        if (const auto& started = WorldGuiHooks::Get().editPlayStarted) started(*this);
    });
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { BillBoardGui.OnSceneChanged(); });
    // The event reports only later changes of the world shown, so the present one is applied here
    // once.
    BillBoardGui.OnSceneChanged();
}

Node* QVBillBoardGui::ZOrderTarget() {
    if (IsActive) BillBoardGui.Update();
    return BillBoardGui.Mask2D();
}

QVEntity* QVBillBoardGui::GetTargetEntity() const {
    QVEntity* target = BillBoardGui.TargetObject() == -1
                           ? nullptr
                           : CoreFunction::GetQVEntityByGuid(BillBoardGui.TargetObject(), owner);
    // An inactive target gives way to the parent here, while `GenerateTarget` does not ask whether
    // its target is active. The entity that decides about waking can therefore differ from the one
    // floated over.
    if (!target || !target->IsActive) target = GetParent();
    if (!target) return nullptr;
    const bool placesIt = target->IsKindOf(QVScenePrimitiveIndex) || target->IsKindOf(QVWorkSpaceIndex) ||
                          target->IsKindOf(QVAvatarIndex);
    return placesIt ? target : nullptr;
}

bool QVBillBoardGui::HasGameUiAncestor() const {
    return GetCurAncestry([](QVEntity& ancestor) { return ancestor.IsKindOf(QVGameUIIndex); }) != nullptr;
}

// In the workspace an active target is enough. Under the players the billboard must also hang
// somewhere below a `QVGameUI`; elsewhere in that tree it stays asleep.
bool QVBillBoardGui::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    const QVEntity* target = GetTargetEntity();
    const bool targetAwake = target && target->IsActive;
    switch (newType) {
        case FrameWorkType::WorkSpace: return targetAwake;
        case FrameWorkType::Players: return targetAwake && HasGameUiAncestor();
        default: return false;
    }
}

// The target is not asked about here: for an active billboard only its place in the tree decides,
// so moving it out of both trees puts it to sleep.
bool QVBillBoardGui::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    if (!IsActive) return false;
    switch (newType) {
        case FrameWorkType::WorkSpace: return false;
        case FrameWorkType::Players: return !HasGameUiAncestor();
        default: return true;
    }
}

}  // namespace qv
