#pragma once

#include <cstdint>

#include "core/object_model/component.h"

namespace qv {

class Node;
class QVBaseUi;
class QVEntity;

/// The node of the widget part that `widget` names by GUID in its world, or null while there is none.
Node* PartNode(const QVEntity& widget, int32_t guid);

/// Whether a control on the widget reacts now: always in a surface or billboard, on the screen only while playing.
bool ControlReacts(const QVBaseUi& widget);

/// Whether a widget that names no part of that kind in a map of today's format is to refuse input while playing.
bool LacksPartInPlay(int32_t guid);

/// Follows a part that a widget names by GUID out of the widget's subtree and back in, so that deleting the part and
/// undoing it leaves the reference as it was.
class PartReference {
public:
    /// `descendant` left the subtree: a reference to it becomes `none`, -1 or what the widget stores for no part.
    void Removed(Property<int32_t>& reference, int32_t descendant, int32_t none = -1);
    /// `descendant` came into the subtree: if it is the part that left, the reference names it again.
    void Added(Property<int32_t>& reference, int32_t descendant);

private:
    int32_t old_ = -1;
};

}  // namespace qv
