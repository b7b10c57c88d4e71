#pragma once

#include <functional>
#include <optional>

#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/signal.h"

namespace qv {

namespace render {
class MeshRenderer;
}

class Component;
class Node;
class QVEntity;
class QVScenePrimitive;
struct SC_ModelMoveTo;

/// What parts and models tell, or ask of, the folders that build on them. Those connect once, at start-up. An unset
/// question counts as answered no.
struct PartHooks {
    static PartHooks& Get();

    /// A part has woken completely: a surface GUI that waits for it can attach.
    Signal<QVScenePrimitive&> woke;
    /// A part is falling asleep: surface GUIs let go of it, and the navigation mesh forgets it.
    Signal<QVScenePrimitive&> fallingAsleep;
    /// A part has a mesh, in place of any earlier one: for the navigation mesh. Also on the room server.
    Signal<QVScenePrimitive&, const render::MeshPtr&> meshSet;
    /// The faces of a part have changed, with its size, mesh or special mesh: its decals and surface GUIs follow.
    Signal<QVScenePrimitive&> surfacesChanged;

    /// While a team edits, the move of a model goes to its members, through this, in place of the room.
    Signal<const SC_ModelMoveTo&> modelMovedInTeamEdit;

    /// For the camera registry: an awake workspace names this camera, or -1.
    Signal<int32_t /*cameraGuid*/> currentCameraNamed;
    /// For the camera registry: the editor now shows the world whose current camera this is.
    Signal<int32_t /*cameraGuid*/, int32_t /*owner*/> currentCameraShown;

    /// These put a listener on a part's node and return it: one for contacts and triggers that begin or end (which,
    /// with `sendToChild`, also passes a contact on to the node below that was touched, if that listens too), and one
    /// for the contacts that stay, which drive a belt.
    std::function<Component&(Node&, bool sendToChild)> addCollisionListener;
    std::function<Component&(Node&)> addCollisionStayListener;

    /// Lets a part's mesh be drawn by instancing in place of its renderer. `shown` tells whether the part is to be seen
    /// at all. Answers whether instancing draws it; the renderer is then kept off.
    std::function<bool(QVScenePrimitive&, render::MeshRenderer&, bool shown)> drawInstanced;

    /// Whether the part is among the humanoid parts that have finished loading.
    std::function<bool(const QVScenePrimitive&)> isLoadedHumanoidPart;
    /// Whether the entity is a shirt, pants or shoes that an avatar wears.
    std::function<bool(const QVEntity&)> isWornClothing;
    /// Whether the local player's avatar is a limp ragdoll, which belts may carry.
    std::function<bool()> isLocalRagdollUnpinned;
    /// Where the body of an avatar is while its ragdoll is knocked loose, in the world: at its first bone. Nothing for
    /// any other entity, and for an avatar on its feet. What follows an avatar, such as a billboard, follows this.
    std::function<std::optional<Vector3>(const QVEntity&)> looseBodyPosition;

    template <class... Args>
    static bool Ask(const std::function<bool(Args...)>& question, std::type_identity_t<Args>... args) {
        return question && question(args...);
    }
};

}  // namespace qv
