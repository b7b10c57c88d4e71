#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/ui/pointer_events.h"

namespace qv::ui {

/// Where the ray through a screen point meets the plane of a node, in the node's space: straight along z for screen
/// canvases, from the main camera for world canvases. None when it misses the plane.
std::optional<Vector2> ScreenPointToLocal(const Node& node, Vector2 screenPoint);

/// Feeds pointer and keyboard input to the interface. Each frame it casts each pointer's ray through the canvases, from
/// the last drawn down, before the world sees the pointer; sends enter and exit, down, up, click, drag, drop and scroll
/// to the handlers; keeps the selected node, which gets the keyboard, and moves the selection with the arrows.
///
/// It needs no graphics: the room server and tests run it as well.
class EventSystem {
public:
    /// The process's event system.
    static EventSystem& Current();

    /// Reads this frame's input and delivers the events. The interface system calls it in the input phase.
    void Process();

    /// Everything under a screen point, the first hit first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    /// Whether the pointer, -1 for the mouse or a finger's id, was over an element that takes rays in this frame.
    bool IsPointerOverUi(int pointerId = -1) const;

    Node* Selected() const { return selected_.Get(); }
    /// Sends deselect to the old node and select to the new; nothing while a selection is being made.
    void SetSelected(Node* node);
    /// How far, in pixels, a pointer moves before a press becomes a drag.
    float dragThreshold = 10;
    /// Whether the keyboard moves the selection and submits it.
    bool sendNavigationEvents = true;
    /// Off, pointers and keys reach nothing.
    bool enabled = true;

    /// The state of a pointer, which tests and the scripts' input functions can read.
    const PointerEventData* Pointer(int pointerId) const;
    /// Forgets every pointer and the selection, as when a world is torn down.
    void Reset();

private:
    struct PointerState {
        PointerEventData data;
        bool seen = false;
        bool cast = false;
        Vector2 castPosition;
        uint64_t castGeneration = 0;
        std::vector<Canvas*> castCanvases;
    };

    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint, const std::vector<Canvas*>& canvases) const;

    void ProcessPointer(PointerState& state, Vector2 position, bool pressed, bool released, Vector2 scroll);
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, Node* entered);
    void ProcessKeyboard();

    std::map<int, PointerState> pointers_;
    Handle<Node> selected_;
    bool selecting_ = false;
};

}  // namespace qv::ui
