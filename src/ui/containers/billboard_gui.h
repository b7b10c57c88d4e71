#pragma once

#include "core/object_model/component.h"
#include "engine/scene/handle.h"
#include "ui/widgets/base_ui.h"

namespace qv {

namespace render {
class Camera;
}
namespace ui {
class Canvas;
class CanvasGroup;
class RectMask2D;
class RectTransform;
}  // namespace ui

/// An entity other than a billboard GUI that carries the billboard component, and tells it where to float.
class BillboardCarrier {
public:
    /// Over the target, in canvas units, neither turned with the camera nor taken from the billboard's `Offset`.
    virtual Vector3 BillboardOffset() const = 0;
    /// Shown in the platform shop: it keeps a fixed tilt towards the viewer instead of facing the camera.
    virtual bool IsShownInPlatformShop() const = 0;

protected:
    ~BillboardCarrier() = default;
};

/// What a billboard shows and how it floats: the canvas on its node, the clipping child "Mask2D" that holds its
/// widgets, and the placement of both in each frame.
class QVBillBoardGuiComponent : public QVComponent {
public:
    explicit QVBillBoardGuiComponent(QVEntity& entity);
    static void Describe(Schema<QVBillBoardGuiComponent>& s);

    /// One canvas unit covers one screen pixel at any distance.
    Property<bool> KeepSacle{this};
    /// Drawn on the screen at the target's screen point, over the world.
    Property<bool> AlwaysOnTop{this};
    /// The widgets are cut to `Size`.
    Property<bool> ClipChild{this};
    /// The clipping child's rectangle, in canvas units.
    Property<Vector2> Size{this, Vector2{1, 1}};
    /// In canvas units along the camera's axes (hundredths of a world unit).
    Property<Vector3> Offset{this};
    /// In world units.
    Property<Vector3> WorldSpaceOffset{this};
    /// Past this distance from the camera it hides; 0 or less never hides it.
    Property<float> MaxDistance{this};
    /// The entity it floats over; -1 or a GUID that does not resolve means the parent.
    Property<int32_t> TargetObject{this, -1};

    /// Builds the canvas and the clipping child, then applies the properties.
    void Awake();
    /// Places it for `camera`, or for the main camera without one. Nothing on the room server.
    void Update(const render::Camera* camera = nullptr);

    /// The clipping child that the widgets hang under, or null while asleep.
    Node* Mask2D() const;
    /// Takes `mask` as the clipping child when it is another node; neither stored nor marked.
    void SetMask2D(Node& mask);
    ui::Canvas* GetCanvas() const { return canvas_.Get(); }

    void OnKeepSacle();
    void OnAlwaysOnTop();
    void OnClipChild();
    void OnSize();
    /// The clipping child shows exactly while its world is the one shown.
    void OnSceneChanged();

private:
    void Init();
    void CreateMask2D(Node& node);
    /// Moves the widgets hung on the billboard's own node under the clipping child.
    void CheckMoveChild(Node& node, Node& mask);
    /// The per-frame placement, for `camera` or the main one.
    void BillBoardUpdate(const render::Camera* camera);
    /// The entity that `TargetObject` names in this world, else the parent, if either is placed; else null.
    QVSceneInfo* GenerateTarget() const;
    /// The target's anchor point, forgetting a target that has no node.
    Vector3 AnchorPoint();
    /// `Offset` in world units: along the camera's axes in the world, as it is over the screen.
    Vector3 GetScreenOffset(const render::Camera& camera) const;
    /// Hides the node past `MaxDistance` from the camera, and shows it again within.
    void CheckDistance(Node& node, Vector3 point, const render::Camera& camera) const;

    Handle<ui::Canvas> canvas_;
    Handle<ui::CanvasGroup> group_;
    Handle<ui::RectMask2D> clip_;
    Handle<Node> mask2D_;
};

/// Widgets that float in the world over a part, an avatar or the workspace, facing the camera or drawn over the world.
class QVBillBoardGui : public QVUiGraphic {
public:
    static void Describe(ClassSchema& s) { s.Class("BillBoardGui", QVBillBoardGuiIndex); }
    QVBillBoardGuiComponent BillBoardGui{*this};

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    Node* LayoutTarget() const override { return BillBoardGui.Mask2D(); }
    /// The clipping child, after one placement has gathered the widgets there.
    Node* ZOrderTarget() override;

    /// The target of the awake rules: an active `TargetObject`, else the parent, if it is a part, the workspace or an
    /// avatar.
    QVEntity* GetTargetEntity() const;

private:
    bool HasGameUiAncestor() const;
};

}  // namespace qv
