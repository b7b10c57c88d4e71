/*
 * Lays widgets on one face of a part and keeps them fitted to it. A GUI that wakes resolves its
 * target part, builds a root with six face rectangles under that part's node, then moves its own
 * node onto the chosen face and sets its mask. Later changes of target, face or part size come
 * back through the same steps, which return early while a node, part or face is absent. A GUI that
 * names a part not found yet waits in the service, and the part's waking makes it build again. On
 * a server no faces are built.
 */
#include "ui/containers/surface_gui.h"

#include <algorithm>

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/containers/world_gui_hooks.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

constexpr const char* kRootName = "SurfaceGuiRoot";
// The index is the face's number throughout: kFaceAngles, ResetFaceSize and ResetFaceCenter count
// in this same order, so a change to one must be made in all.
constexpr std::array<const char*, 6> kFaceNames{"face_Front", "face_Back", "face_Left",
                                                "face_Right", "face_Top",  "face_Bottom"};
/// Keeps a face just off the part's surface, so that the two never fight over depth.
constexpr float kLift = 0.0015f;
/// Canvas units per unit of the part's size.
constexpr float kUnitsPerSize = 1000;
// Undoes kUnitsPerSize: a face 4 wide gets a rectangle of 4000 canvas units, and at a scale of
// 0.001 it measures 4 again.
constexpr float kFaceScale = 1 / kUnitsPerSize;
/// Each face's Euler angles, so that its readable side looks outwards.
constexpr std::array<Vector3, 6> kFaceAngles{Vector3{0, 180, 0}, Vector3{0, 0, 0},  Vector3{0, 90, 0},
                                             Vector3{0, 270, 0}, Vector3{90, 0, 0}, Vector3{-90, 0, 0}};

/// A face's rectangle, in units of the part's size `s`.
Vector2 ResetFaceSize(int face, Vector3 s) {
    // Opposite faces share a size, and halving the number pairs them: for a size of {4, 2, 6},
    // face 3 gives 3 / 2 = 1 and so {6, 2}, while faces 4 and 5 give {4, 6}.
    switch (face / 2) {
        case 0: return {s.x, s.y};
        case 1: return {s.z, s.y};
        default: return {s.x, s.z};
    }
}

/// Where a face lies on a part of size `s`, lifted off its surface.
Vector3 ResetFaceCenter(int face, Vector3 s) {
    // The part's centre is the origin, so a face lies half the size away plus the lift: with s.z =
    // 6, face 0 sits at z = 3.0015 and face 1 at z = -3.0015.
    switch (face) {
        case 0: return {0, 0, s.z / 2 + kLift};
        case 1: return {0, 0, -(s.z / 2 + kLift)};
        case 2: return {-(s.x / 2 + kLift), 0, 0};
        case 3: return {s.x / 2 + kLift, 0, 0};
        case 4: return {0, s.y / 2 + kLift, 0};
        default: return {0, -(s.y / 2 + kLift), 0};
    }
}

bool IsFace(int32_t type) {
    return type >= 0 && type < 6;
}

// The scale that cancels `scale` on a child: {2, 4, 0} gives {0.5, 0.25, 1}. A flat axis yields 1,
// since dividing by it would give infinity.
Vector3 Inverse(Vector3 scale) {
    const auto over = [](float axis) { return axis != 0 ? 1 / axis : 1.0f; };
    return {over(scale.x), over(scale.y), over(scale.z)};
}

}  // namespace

QVSurfaceGuiComponent::QVSurfaceGuiComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVSurfaceGuiComponent>()) {}

void QVSurfaceGuiComponent::Describe(Schema<QVSurfaceGuiComponent>& s) {
    using Self = QVSurfaceGuiComponent;
    using Old = legacy::SurfaceGuiComponent;
    s.Component("SurfaceGui", SurfaceGuiComponentIndex);
    s.Field("SurfaceGuiType", Key{0}, &Self::SurfaceGuiType)
        .Always()
        .OnChange(&Self::OnSurfaceGuiType)
        .Legacy<Old>([](const Old& record) { return static_cast<int32_t>(record.SurfaceGuiType); });
    s.Field("Active", Key{1}, &Self::Active).Always().OnChange(&Self::OnActive).Legacy(&Old::Active);
    s.Field("AlwaysOnTop", Key{2}, &Self::AlwaysOnTop).Always().Legacy(&Old::AlwaysOnTop);
    s.Field("ClipChild", Key{3}, &Self::ClipChild).Always().OnChange(&Self::OnClipChild).Legacy(&Old::ClipChild);
    s.Field("PunchDistance", Key{4}, &Self::PunchDistance).Always().Range(0, 100).Legacy(&Old::PunchDistance);
    s.Field("TargetObject", Key{5}, &Self::TargetObject).Reference().Apply(&Self::OnTargetObject);
}

Node* QVSurfaceGuiComponent::OwnNode() const {
    const auto* placed = Entity().As<QVSceneInfo>();
    return placed ? placed->GetGameObject() : nullptr;
}

// Null for a number that names no face as well as before the faces are built, so callers may pass
// SurfaceGuiType unchecked.
Node* QVSurfaceGuiComponent::Face(int index) const {
    return faces_ && IsFace(index) ? (*faces_)[static_cast<size_t>(index)].Get() : nullptr;
}

// Not a plain getter: each call may add an entry to the waiting list. A named object that exists
// but is no primitive gives null; the parent is not tried then.
QVBasePrimitive* QVSurfaceGuiComponent::GetTargetScenePrimitive() {
    const int32_t target = TargetObject();
    if (target != -1 && target != 0) {
        if (QVEntity* named = CoreFunction::GetQVEntityByGuid(target, Entity().owner)) {
            return named->As<QVBasePrimitive>();
        }
        // Not found yet: besides waiting, the GUI goes on below and lies on its parent for the
        // time being.
        SurfaceGuiService::Instance().Wait(Entity(), target);
    }
    // Straight in the workspace, the GUI lies on the faces of the workspace's own unit box at the world's origin.
    QVEntity* parent = Entity().GetParent();
    if (!parent) return nullptr;
    if (auto* part = parent->As<QVScenePrimitive>()) return part;
    return parent->As<QVWorkSpace>();
}

void QVSurfaceGuiComponent::Awake() {
    // Must come first: the face step returns without faces, and the clipping step without the mask
    // and image that Init makes.
    Init();
    OnActive();
    OnSurfaceGuiType();
    OnClipChild();
}

void QVSurfaceGuiComponent::Init() {
    Node* node = OwnNode();
    QVBasePrimitive* part = GetTargetScenePrimitive();
    if (!node || !part) return;
    // The test on faces_ lets Awake run again without putting a second root under the part. The
    // mask is made even where no faces are, as on a server.
    if (!faces_) CreateGuiSurface(*part);
    CreateSurfaceMask(*node);
}

void QVSurfaceGuiComponent::CreateGuiSurface(QVBasePrimitive& part) {
    Node* partNode = part.GetGameObject();
    if (CoreFunction::IsServerAppType() || !partNode) return;
    const Vector3 size = part.Transform.Size();
    Node& root = Node::Create(kRootName, partNode);
    root.SetLocalPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    // Cancels the part's own scale, so that positions and sizes below the root count in world
    // units: a part scaled {4, 2, 5} gets a root of {0.25, 0.5, 0.2}.
    root.SetLocalScale(Inverse(partNode->WorldScale()));
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.SetRenderMode(ui::RenderMode::World);
    canvas.SetSortingOrder(0);
    // Editing, the faces take no clicks, so that the part under them can be picked.
    root.AddComponent<ui::CanvasGroup>();
    // Set before the next call, which finds the canvas group through root_.
    root_ = &root;
    SetGraphicRaycaster(!CoreFunction::IsStudioAndNonRun());
    std::array<Handle<Node>, 6> faces;
    for (int face = 0; face < 6; ++face) {
        Node& made = Node::Create(kFaceNames[static_cast<size_t>(face)], &root);
        auto& rect = made.AddComponent<ui::RectTransform>();
        made.SetLocalPosition(ResetFaceCenter(face, size));
        made.SetLocalScale({kFaceScale, kFaceScale, kFaceScale});
        made.SetLocalEulerAngles(kFaceAngles[static_cast<size_t>(face)]);
        rect.SetSizeDelta(ResetFaceSize(face, size) * kUnitsPerSize);
        faces[static_cast<size_t>(face)] = &made;
    }
    // Stored once all six are made, since a filled faces_ is what tells the other methods that the
    // surface is ready.
    faces_ = faces;
}

void QVSurfaceGuiComponent::SetGraphicRaycaster(bool on) {
    Node* root = root_.Get();
    if (auto* group = root ? root->GetComponent<ui::CanvasGroup>() : nullptr) group->blocksRaycasts = on;
}

// Takes over an image and a mask that the node already has, and adds them otherwise. They sit on
// the GUI's own node rather than on a face, so they outlast ForgetFaces and serve the next surface
// too.
void QVSurfaceGuiComponent::CreateSurfaceMask(Node& node) {
    node.GetOrAddComponent<ui::RectTransform>();
    if (!image_) {
        ui::Image* image = node.GetComponent<ui::Image>();
        if (!image) image = &node.AddComponent<ui::Image>();
        // The image is there for the mask and covers the whole face; as a raycast target it could
        // take clicks meant for the widgets.
        image->SetRaycastTarget(false);
        image_ = image;
    }
    if (!mask_) {
        ui::Mask* mask = node.GetComponent<ui::Mask>();
        if (!mask) mask = &node.AddComponent<ui::Mask>();
        mask->SetShowMaskGraphic(false);
        mask_ = mask;
    }
}

void QVSurfaceGuiComponent::ForgetFaces() {
    if (Node* root = root_.Get()) {
        // The widgets belong to the GUI, not to the faces: they leave before the faces go.
        if (Node* node = OwnNode(); node && node->Parent() && node->Parent()->Parent() == root) {
            // The node moves up to the part's node, keeping its place in the world. Left on its
            // face, it would be destroyed with the root and take the widgets along.
            node->SetParent(root->Parent(), Keep::World);
        }
        root->DestroyImmediate();
    }
    root_.Reset();
    // Emptied so that the next Init builds anew; with faces_ still filled it would skip that.
    faces_.reset();
}

void QVSurfaceGuiComponent::OnTargetObject() {
    ForgetFaces();
    // Runs the component's Awake, not the entity's, so a change of target does not register the
    // entity's event listeners again.
    Awake();
}

void QVSurfaceGuiComponent::OnSurfaceGuiType() {
    Node* node = OwnNode();
    QVBasePrimitive* part = GetTargetScenePrimitive();
    if (!node || !part || !part->GetGameObject() || !faces_) return;
    Node* face = Face(SurfaceGuiType());
    if (!face || node->Parent() == face) return;  // no such face: the widgets stay where they are
    // Keeps the local values rather than the world ones; the lines below then reset them, so the
    // widgets lie flat and centred on the face.
    node->SetParent(face, Keep::Local);
    node->SetLocalPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    node->SetLocalScale({1, 1, 1});
    auto* rect = ui::RectTransform::Of(*node);
    const auto* faceRect = ui::RectTransform::Of(*face);
    if (rect && faceRect) rect->SetSizeDelta(faceRect->SizeDelta());
    // The face may still have the size it was built with, as a change of the part's size refits
    // just the face chosen at that time.
    ResetRootScale(*part);
}

void QVSurfaceGuiComponent::ResetRootScale(QVBasePrimitive& part) {
    Node* partNode = part.GetGameObject();
    Node* root = root_.Get();
    if (CoreFunction::IsServerAppType() || !partNode || !faces_ || !root) return;
    root->SetLocalScale(Inverse(partNode->LocalScale()));
    const Vector3 size = part.Transform.GetDerivedLocalScale(Coordinate::World);
    Node* node = OwnNode();
    const int32_t type = SurfaceGuiType();
    Node* face = Face(type);
    if (!node || !face) return;
    // For a size of {4, 2, 6} and face 3, the centre goes to x = 2.0015 and the rectangle becomes
    // 6000 by 2000 canvas units. The widgets' node gets the same rectangle, so that it fills the
    // face.
    face->SetLocalPosition(ResetFaceCenter(type, size));
    face->SetLocalScale({kFaceScale, kFaceScale, kFaceScale});
    const Vector2 units = ResetFaceSize(type, size) * kUnitsPerSize;
    if (auto* rect = ui::RectTransform::Of(*face)) rect->SetSizeDelta(units);
    if (auto* rect = ui::RectTransform::Of(*node)) rect->SetSizeDelta(units);
}

void QVSurfaceGuiComponent::OnActive() {
    Node* node = OwnNode();
    QVBasePrimitive* part = GetTargetScenePrimitive();
    if (!node || !part || !part->GetGameObject()) return;
    if (node->IsActiveSelf() != Active()) node->SetActive(Active());
}

void QVSurfaceGuiComponent::OnClipChild() {
    Node* node = OwnNode();
    QVBasePrimitive* part = GetTargetScenePrimitive();
    ui::Mask* mask = mask_.Get();
    ui::Image* image = image_.Get();
    if (!node || !part || !part->GetGameObject() || !mask || !image) return;
    // The mask's state stands for both: when it already matches, the image's colour is left alone
    // too.
    if (mask->IsEnabled() == ClipChild()) return;
    mask->SetEnabled(ClipChild());
    Color color = image->GetColor();
    // The mask hides its graphic while it is on. Switched off, it no longer does, so the image is
    // made transparent instead.
    color.a = ClipChild() ? 1 : 0;
    image->SetColor(color);
}

void QVSurfaceGui::Awake() {
    QVUiGraphic::Awake();
    SurfaceGui.Awake();
    // Where both worlds run, only the shown world's surfaces show and take clicks.
    if (CoreFunction::IsStudioOrLocalClientApp()) {
        const auto shown = [this] {
            Node* node = GetGameObject();
            const bool show = owner == QVEntityManager::CurSceneType() && SurfaceGui.Active();
            if (node && node->IsActiveSelf() != show) node->SetActive(show);
        };
        AddEventRegist(EventTypeQVEntitySceneChanged, shown);
        // Applied once at waking, as the listener runs only when the shown scene changes.
        shown();
    }
    if (CoreFunction::IsStudioAppType()) {
        AddEventRegist(EventTypePlay, [this] {
            // Faces built while editing let rays through; from the start of play their buttons
            // must take clicks.
            SurfaceGui.SetGraphicRaycaster(true);
            if (const auto& started = WorldGuiHooks::Get().editPlayStarted) started(*this);
        });
    }
}

void QVSurfaceGui::Asleep() {
    // Before the base class puts the GUI to sleep, because ForgetFaces needs the GUI's node to
    // lift it out of the root.
    SurfaceGui.ForgetFaces();
    QVUiGraphic::Asleep();
}

void QVSurfaceGui::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVUiGraphic::OnParentChanged(parent, oldParent);
    // The faces may lie on the old parent. They are dropped here but not rebuilt; that takes
    // another run of the component's Awake.
    if (IsActive) SurfaceGui.ForgetFaces();
}

bool QVSurfaceGui::HasGameUiAncestor() const {
    return GetCurAncestry([](QVEntity& ancestor) { return ancestor.IsKindOf(QVGameUIIndex); }) != nullptr;
}

bool QVSurfaceGui::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    // Asked before the framework is looked at, so a GUI whose target is not found joins the
    // waiting list even when the answer is false.
    const QVBasePrimitive* part = SurfaceGui.GetTargetScenePrimitive();
    const bool players = newType == FrameWorkType::Players && HasGameUiAncestor();
    if (newType != FrameWorkType::WorkSpace && !players) return false;
    // The part must be awake itself, not merely exist, for the GUI to wake on it.
    return part && part->IsActive;
}

bool QVSurfaceGui::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    (void)SurfaceGui.GetTargetScenePrimitive();
    if (!IsActive) return false;
    switch (newType) {
        case FrameWorkType::WorkSpace: return false;
        case FrameWorkType::Players: return !HasGameUiAncestor();
        default: return true;
    }
}

namespace QVSurfaceContainer {

void RefreshSurfaceGui(QVScenePrimitive& part) {
    if (!part.GetGameObject()) return;
    for (QVEntity* child : part.GetChildren()) {
        if (auto* gui = child->As<QVSurfaceGui>()) gui->SurfaceGui.ResetRootScale(part);
    }
}

void ResetSurfaceGui(QVScenePrimitive& part) {
    if (!part.GetGameObject()) return;
    for (QVEntity* child : part.GetChildren()) {
        // Replaces a target that the GUI named as well; from then on it resolves to its parent.
        if (auto* gui = child->As<QVSurfaceGui>()) gui->SurfaceGui.TargetObject.Set(-1);
    }
}

}  // namespace QVSurfaceContainer

SurfaceGuiService& SurfaceGuiService::Instance() {
    static SurfaceGuiService service;
    return service;
}

void SurfaceGuiService::Wait(const QVEntity& gui, int32_t target) {
    std::vector<int32_t>& guis = DicWaittingSurfaceTarget[{gui.owner, target}];
    // One waking asks for the target in several steps, and each may call here, so a GUID already
    // listed is not added twice.
    if (std::ranges::find(guis, gui.GetGuid()) == guis.end()) guis.push_back(gui.GetGuid());
}

void SurfaceGuiService::TryGetSurfaceGui(const QVEntity& part) {
    const auto found = DicWaittingSurfaceTarget.find({part.owner, part.GetGuid()});
    if (found == DicWaittingSurfaceTarget.end()) return;
    // The list is taken out and its entry erased before the loop, since OnTargetObject may call
    // Wait and change the map while the GUIs are being served.
    const std::vector<int32_t> guis = std::move(found->second);
    DicWaittingSurfaceTarget.erase(found);
    for (const int32_t guid : guis) {
        // One that went meanwhile is simply dropped.
        auto* gui = CoreFunction::GetQVEntityByGuid<QVSurfaceGui>(guid, part.owner);
        // A GUI given another target while it waited keeps its entry here, so its present target
        // is compared before it rebuilds.
        if (gui && gui->SurfaceGui.TargetObject() == part.GetGuid()) gui->SurfaceGui.OnTargetObject();
    }
}

// May count GUIs that are gone or now aim elsewhere: entries leave when the part wakes or on
// Clear, not before.
size_t SurfaceGuiService::WaitingFor(int32_t owner, int32_t target) const {
    const auto found = DicWaittingSurfaceTarget.find({owner, target});
    return found == DicWaittingSurfaceTarget.end() ? 0 : found->second.size();
}

bool SurfaceAcceptsClick(const QVEntity& button) {
    const auto* surface = button.GetAncestor<QVSurfaceGui>();
    if (!surface) return true;
    const int32_t guid = QVGameMainPlayerService::sharedInstance().EntityGuid;
    const auto* avatar = guid != 0 ? CoreFunction::GetQVEntityByGuid<QVSceneInfo>(guid, button.owner) : nullptr;
    const Node* avatarNode = avatar ? avatar->GetGameObject() : nullptr;
    const auto* placed = button.As<QVSceneInfo>();
    const Node* buttonNode = placed ? placed->GetGameObject() : nullptr;
    // Without an avatar or a node to measure from, a click inside a surface GUI is refused rather
    // than let through.
    if (!avatarNode || !buttonNode) return false;
    // Measured to the button's own position, not to the face, and the limit itself counts: a
    // button 3 across and 4 up from the avatar is 5 away and needs a PunchDistance of at least 5.
    return (buttonNode->Position() - avatarNode->Position()).Magnitude() <=
           static_cast<float>(surface->SurfaceGui.PunchDistance());
}

}  // namespace qv
