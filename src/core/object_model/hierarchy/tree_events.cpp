/*
 * Spreads the news of a move or a destruction through the tree, both to the entities themselves
 * and to scripts. A move first reaches the moved subtree, then the old parent and its ancestors,
 * then the new parent and its ancestors, and ends with a general change event. Scripts hear only
 * what they have registered for, because each script event passes through Raise.
 */
#include "core/object_model/hierarchy/tree_events.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"

namespace qv::TreeEvents {
namespace {

struct TreeEvent {
    ScriptInterest interest;
    ObjectScriptEvent id;
};

constexpr TreeEvent kChildAdded{QV_EVENT_OnObjChildAdded, ObjectScriptEvent::ChildAdded};
constexpr TreeEvent kChildRemoved{QV_EVENT_OnObjChildRemoved, ObjectScriptEvent::ChildRemoved};
constexpr TreeEvent kDescendantAdded{QV_EVENT_OnObjDescendantAdded, ObjectScriptEvent::DescendantAdded};
constexpr TreeEvent kDescendantRemoved{QV_EVENT_OnObjDescendantRemoved, ObjectScriptEvent::DescendantRemoved};
constexpr TreeEvent kAncestryChanged{QV_EVENT_OnObjAncestryChanged, ObjectScriptEvent::AncestryChanged};

// The registration is looked up under the listener's GUID and world, not the subject's. The script
// receives the listener first and the subject second.
void Raise(TreeEvent event, const QVEntity& listener, const QVEntity& subject) {
    if (QVEntityManager::CheckDestoryEvent(event.interest, listener.GetGuid(), listener.owner)) {
        ObjectHooks::Get().RaiseScriptEvent(listener.owner, event.id, {listener.GetGuid(), subject.GetGuid()});
    }
}

void ForSubtree(QVEntity& top, const QVEntity::Visitor& action) {
    action(top);
    top.WalkDescendant(action);
}

// If Door, which contains Knob, leaves House in WorkSpace, House is told of Door as child and as
// descendant, then of Knob. WorkSpace is told next, of Door and Knob as descendants only.
void TellOldAncestors(QVEntity& moved, QVEntity& oldParent) {
    const auto tellOfDescendants = [&](QVEntity& ancestor) {
        moved.WalkDescendant([&](QVEntity& descendant) {
            ancestor.DoDescendantRemoved(moved, descendant);
            Raise(kDescendantRemoved, ancestor, descendant);
        });
    };
    oldParent.OnRemoveChild(moved);
    oldParent.DoDescendantRemoved(moved, moved);
    Raise(kChildRemoved, oldParent, moved);
    Raise(kDescendantRemoved, oldParent, moved);
    tellOfDescendants(oldParent);
    oldParent.WalkAncestry([&](QVEntity& ancestor) {
        ancestor.DoDescendantRemoved(ancestor, moved);
        Raise(kDescendantRemoved, ancestor, moved);
        tellOfDescendants(ancestor);
    });
}

// Only the direct parent hears of an added child; it and each ancestor above then hear of the
// moved entity and its whole subtree, top first.
void TellNewAncestors(QVEntity& moved, QVEntity& parent) {
    const auto tellOfSubtree = [&](QVEntity& ancestor) {
        ForSubtree(moved, [&](QVEntity& descendant) {
            ancestor.DoDescendantAdded(moved, descendant);
            Raise(kDescendantAdded, ancestor, descendant);
        });
    };
    parent.OnAddChild(moved);
    Raise(kChildAdded, parent, moved);
    tellOfSubtree(parent);
    parent.WalkAncestry(tellOfSubtree);
}

}  // namespace

void Moved(QVEntity& moved, QVEntity* oldParent, QVEntity* parent) {
    ForSubtree(moved, [&](QVEntity& entity) {
        entity.AncestryChanged(moved, parent);
        // The subject is the new parent, so without one scripts get no ancestry event, although
        // the entities themselves are still told.
        if (parent) Raise(kAncestryChanged, entity, *parent);
    });
    if (oldParent) TellOldAncestors(moved, *oldParent);
    // A listener told earlier may have destroyed the entity, and then the new ancestors must not
    // hear that it arrived. The change event below goes out regardless.
    if (parent && !moved.IsDestroyed()) TellNewAncestors(moved, *parent);
    QVEventService::SendOut(EventTypeGoTreeChangeEvent, moved);
}

// Speaks for this one entity only: its descendants are not walked, so each of them needs a call of
// its own.
void Destroyed(QVEntity& entity, QVEntity& parent) {
    parent.DoDescendantRemoved(entity, entity);
    Raise(kChildRemoved, parent, entity);
    Raise(kDescendantRemoved, parent, entity);
    parent.WalkAncestry([&](QVEntity& ancestor) {
        ancestor.DoDescendantRemoved(entity, entity);
        Raise(kDescendantRemoved, ancestor, entity);
    });
}

void ClearReference(const QVEntity& entity) {
    // The registration is dropped after the event is raised, so a script state is told once for
    // each time it asked.
    if (!QVEntityManager::CheckDestoryEvent(QV_EVENT_CLEAR_REFERENCE, entity.GetGuid(), entity.owner)) return;
    ObjectHooks::Get().RaiseScriptEvent(entity.owner, ObjectScriptEvent::ClearReference, {entity.GetGuid()});
    QVEntityManager::RemoveDestoryEvent(QV_EVENT_CLEAR_REFERENCE, entity.GetGuid(), entity.owner);
}

}  // namespace qv::TreeEvents
