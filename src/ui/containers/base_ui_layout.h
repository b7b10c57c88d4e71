#pragma once

#include "core/object_model/entity.h"

namespace qv {

class Component;
class Node;
class QVSceneInfo;
class QVUiGraphic;

/// The base of the objects that arrange the widget they hang under (masks, layouts, layout elements, size fitters).
/// They have no node of their own: each puts an engine component on its parent's node, which the parent keeps.
class QVBaseUiLayout : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("BaseUiLayout", QVBaseUiLayoutIndex); }

    /// Wakes on entering another tree; in a player's interface on the client; in the workspace under anything but a
    /// plain screen widget.
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    /// Sleeps at every change of parent or tree.
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

    /// The same test as the widgets': a plain screen widget.
    static bool IsNormalUI(const QVEntity* entity);

    /// Stores in the rect transforms of every widget below `former` what its layout had made of them, so that they
    /// keep it once the layout is gone.
    static void RefreshChildRectTransform(QVEntity& former);
};

/// The parent of a layout object when it is a widget base with a node, which can hold layout groups; else null.
QVUiGraphic* LayoutHost(const QVEntity& layout);
/// The node that a host's layout groups go on.
Node& LayoutTargetOf(QVUiGraphic& host);
/// Lays the layout object's parent out at once, when it is a screen widget with a node.
void RefreshParentLayout(const QVEntity& layout);
/// Destroys a layout group found on a former parent's target node, and stores what it made of the widgets below.
void RemoveGroupFrom(QVEntity& former, Component* group);
/// Disables a layout object's linked group, which stays on its parent, while that parent has a node.
void DisableOnParent(const QVEntity& layout, Component* group);

}  // namespace qv
