#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/scene/signal.h"

namespace qv {

class PhysicsSyncHost;
class QVEntity;

/// The script events that the object model raises, by their ids in the script host.
enum class ObjectScriptEvent : int16_t {
    ChildAdded = 21,         ///< Listener, child.
    ChildRemoved = 22,       ///< Listener, child.
    AncestryChanged = 23,    ///< Listener, the new parent of the moved entity.
    DescendantAdded = 24,    ///< Listener, descendant.
    DescendantRemoved = 25,  ///< Listener, descendant.
    ClearReference = 28,     ///< The destroyed entity.
    ChildRenamed = 77,       ///< Parent, child.
};

/// Everything that the object model tells, or asks of, the folders above it. They connect once, at start-up, and
/// nothing here is reset with a world. An unset question counts as answered no.
struct ObjectHooks {
    static ObjectHooks& Get();

    /// For the script host: an event with GUIDs as its arguments, for the script state of that world.
    Signal<int32_t /*owner*/, ObjectScriptEvent, std::span<const int32_t>> scriptEvent;

    /// For replication and team editing: a deserialised server-world entity that may sync has marked a key.
    Signal<QVEntity&, int32_t /*componentIndex*/, int32_t /*key*/> propertyChanged;
    /// For scripts, from either world: a loaded entity has marked a key as changed.
    Signal<QVEntity&, int32_t /*componentIndex*/, int32_t /*key*/> propertyMarked;
    /// For replication, from either world: the entity moved, or with isCreate, it and its subtree became visible.
    Signal<QVEntity&, bool /*isCreate*/> syncSetParent;
    /// For replication, from either world: the top of a subtree was destroyed or moved out of the clients' sight.
    Signal<QVEntity&> syncDelete;
    /// For team editing: like syncSetParent, but also for what clients never see.
    Signal<QVEntity&, bool /*isCreate*/> teamEditSetParent;

    /// The entity has been entered in its new parent's list, and its own hooks are about to run.
    Signal<QVEntity&> parentChanging;
    /// The entity fell asleep or is being destroyed: the selection and the profiler let go of it and its descendants.
    Signal<QVEntity&> entityLeaving;
    /// Both worlds have been emptied: every service that holds something of a world resets itself.
    Signal<> worldsCleared;
    /// Map code of the world has been refused growth past its budget (`MapBudget`), for this reason, which the code is
    /// about to see as an error.
    Signal<int32_t /*owner*/, const std::string& /*reason*/> budgetRefused;

    /// Whether a team-editing session is running.
    std::function<bool()> isTeamEditing;
    /// Whether co-editing has stopped noting changes for the moment (while a map loads or is played). Unset, it has
    /// not: changes are noted as they are everywhere else.
    std::function<bool()> isEditRecordingOff;
    /// Whether the entity is a deactivated part of a humanoid.
    std::function<bool(const QVEntity&)> isDeactivatedHumanoidPart;
    /// Forgets the entity as a part of a loaded avatar when its parent is listed as loaded too.
    std::function<void(QVEntity& entity, const QVEntity& parent)> forgetLoadedPart;
    /// Null where physics is not synchronised.
    PhysicsSyncHost* physicsSync = nullptr;

    /// False while nobody has said.
    bool IsTeamEditing() const { return isTeamEditing && isTeamEditing(); }
    bool IsEditRecordingOff() const { return isEditRecordingOff && isEditRecordingOff(); }

    /// Emits scriptEvent with the GUIDs, in the order of the event's arguments.
    void RaiseScriptEvent(int32_t owner, ObjectScriptEvent event, std::initializer_list<int32_t> guids) const {
        scriptEvent.Emit(owner, event, std::span(guids.begin(), guids.size()));
    }
};

}  // namespace qv
