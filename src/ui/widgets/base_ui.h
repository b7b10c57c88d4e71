#pragma once

#include "core/object_model/placed/scene_info.h"
#include "ui/widgets/rect_transform_component.h"

namespace qv {

/// The base of everything that the interface draws, on the screen or in the world.
// TODO(ui/containers): the slots for the layouts and masks that children put on it
class QVUiGraphic : public QVSceneInfo {
public:
    static void Describe(ClassSchema& s) { s.Base("UiGraphic", QVUiGraphicIndex); }
};

/// The base of the widgets. One exists only where somebody can see it: in a player's own interface on a client, in the
/// starter interface while editing, and on a surface or billboard.
// TODO(ui/widgets): hang the node under its parent's or the screen's, draw it, and report its input to scripts
class QVBaseUi : public QVUiGraphic {
public:
    static void Describe(ClassSchema& s) { s.Base("BaseUi", QVBaseUiIndex); }
    QVUiRectTransformComponent UiRectTransform{*this};

    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

    /// It lies in a surface or billboard.
    bool IsIncludeSurfaceGui() const;

private:
    bool IsAwake(FrameWorkType tree) const;
    bool HasAncestorOfKind(int16_t classIndex) const;
};

}  // namespace qv
