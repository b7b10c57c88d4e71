#pragma once

#include "core/object_model/entity.h"

namespace qv {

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

    /// Stores in the rect transforms of every widget below `former` what its layout had made of them, so that they
    /// keep it once the layout is gone.
    static void RefreshChildRectTransform(QVEntity& former);

protected:
    /// The parent as a placed object with a node, or null.
    QVSceneInfo* PlacedParent() const;
    /// The parent as a widget base with a node, or null.
    QVUiGraphic* GraphicParent() const;
    /// Where a layout group for `parent` goes: the node that it lays widgets out on.
    static Node* TargetOf(QVSceneInfo& parent);
    /// Lays the parent out at once, when it is a screen widget.
    void RefreshParentLayout() const;
};

}  // namespace qv
