#pragma once

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/object_model/component.h"
#include "engine/scene/handle.h"
#include "ui/widgets/base_ui.h"

namespace qv {

class QVBasePrimitive;
class QVScenePrimitive;
namespace ui {
class Image;
class Mask;
}  // namespace ui

/// Puts the widgets below it on one face of a part: six face rectangles laid on the part's faces under a root of its
/// own, and its own node, a hidden mask, on the chosen face.
class QVSurfaceGuiComponent : public QVComponent {
public:
    explicit QVSurfaceGuiComponent(QVEntity& entity);
    static void Describe(Schema<QVSurfaceGuiComponent>& s);

    /// The face, numbered as `SurfaceType`. Any number is kept; one that names no face leaves the widgets where they
    /// are.
    Property<int32_t> SurfaceGuiType{this};
    /// Whether the widgets show.
    Property<bool> Active{this, true};
    /// Kept for scripts; faces are always drawn in the world.
    Property<bool> AlwaysOnTop{this};
    /// The widgets are cut to the face.
    Property<bool> ClipChild{this};
    /// How near, in world units, the local avatar must be for a button inside to take a click.
    Property<int32_t> PunchDistance{this, 1};
    /// The part it lies on; -1 or 0 means the parent.
    Property<int32_t> TargetObject{this, -1};

    /// Builds the faces on the target part, then applies `Active`, the face and the clipping.
    void Awake();
    /// Forgets the faces and builds them again for the current target.
    void OnTargetObject();
    /// Destroys the faces' root, after taking the widgets' node out of it.
    void ForgetFaces();
    /// Fits the root and the chosen face to `part`'s present size.
    void ResetRootScale(QVBasePrimitive& part);

    /// Whether the faces take pointer rays: not while the editor edits.
    void SetGraphicRaycaster(bool on);

    void OnSurfaceGuiType();
    void OnActive();
    void OnClipChild();

    /// The object it lies on: the part it names or stands in, or the workspace it stands in; null without one. A
    /// target that does not exist yet puts it on the waiting list.
    QVBasePrimitive* GetTargetScenePrimitive();
    /// The face rectangles in `SurfaceType` order, or null while there are none.
    Node* Face(int index) const;
    /// The root under the part that holds the faces, or null.
    Node* Root() const { return root_.Get(); }

private:
    void Init();
    void CreateGuiSurface(QVBasePrimitive& part);
    void CreateSurfaceMask(Node& node);
    Node* OwnNode() const;

    Handle<Node> root_;
    std::optional<std::array<Handle<Node>, 6>> faces_;
    Handle<ui::Mask> mask_;
    Handle<ui::Image> image_;
};

/// Widgets glued to a face of a part, like a sign or a screen.
class QVSurfaceGui : public QVUiGraphic {
public:
    static void Describe(ClassSchema& s) { s.Class("SurfaceGui", QVSurfaceGuiIndex); }
    QVSurfaceGuiComponent SurfaceGui{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;

private:
    bool HasGameUiAncestor() const;
};

/// What parts call when their faces change.
namespace QVSurfaceContainer {
/// Refits the surface GUIs directly below the part.
void RefreshSurfaceGui(QVScenePrimitive& part);
/// Lets the surface GUIs directly below the part go of it, as it falls asleep.
void ResetSurfaceGui(QVScenePrimitive& part);
}  // namespace QVSurfaceContainer

/// Surface GUIs whose target part has not woken yet, by world and target; each waits until that part wakes.
class SurfaceGuiService {
public:
    static SurfaceGuiService& Instance();

    /// `gui` waits for the part `target` of its world. Several may wait for one part.
    void Wait(const QVEntity& gui, int32_t target);
    /// The part woke: the surface GUIs of its world that wait for it and still exist rebuild their faces on it.
    void TryGetSurfaceGui(const QVEntity& part);
    /// Forgets every waiting entry, as the worlds are cleared.
    void Clear() { DicWaittingSurfaceTarget.clear(); }
    /// How many wait for that part.
    size_t WaitingFor(int32_t owner, int32_t target) const;

private:
    /// By world and target GUID, the GUIDs of the surface GUIs that wait, in the order they began to.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> DicWaittingSurfaceTarget;
};

/// Whether a click on a button counts: inside a surface GUI only when the local avatar stands within its
/// `PunchDistance` of the button.
bool SurfaceAcceptsClick(const QVEntity& button);

}  // namespace qv
