/*
 * Answers questions about the entity tree by resolving the GUIDs that GoTree stores at each call.
 * Upward, GetAncestry goes through WalkAncestry to GetCurAncestry, whose predicate ends the walk
 * by returning true. Downward, CollectDescendants and GetSpecialChild go depth first, a parent
 * before what lies below it.
 */
#include "core/object_model/entity.h"
#include "core/object_model/object_hooks.h"

// QVEntity: questions about the tree.

namespace qv {
namespace {

void CollectDescendants(const QVEntity& entity, bool includeDeleted, std::vector<QVEntity*>& found) {
    for (const int32_t guid : entity.GoTree.Childs()) {
        QVEntity* child = entity.Resolve(guid);
        if (!child || !(includeDeleted || child->IsMarkDestroyed())) continue;
        found.push_back(child);
        CollectDescendants(*child, includeDeleted, found);
    }
}

}  // namespace

QVEntity* QVEntity::GetParent() const {
    return ResolveGuid(GoTree.Parent());
}

// Null also when the old parent still resolves but is destroyed; GetParent makes no such check.
QVEntity* QVEntity::GetOldParent() const {
    QVEntity* oldParent = ResolveGuid(GoTree.OldParentId());
    return oldParent && !oldParent->destroyed_ ? oldParent : nullptr;
}

// Null is ignored and leaves the current parent in place, so this cannot detach an entity.
void QVEntity::SetParent(const QVEntity* parent) {
    if (parent) SetParentId(parent->GetGuid());
}

std::vector<QVEntity*> QVEntity::GetChildren() const {
    std::vector<QVEntity*> children;
    children.reserve(GoTree.Childs().size());
    for (const int32_t guid : GoTree.Childs()) {
        if (QVEntity* child = ResolveGuid(guid); child && child->live_) children.push_back(child);
    }
    return children;
}

std::vector<QVEntity*> QVEntity::GetDescendants() const {
    std::vector<QVEntity*> descendants;
    CollectDescendants(*this, ObjectHooks::Get().IsTeamEditing(), descendants);
    return descendants;
}

std::vector<QVEntity*> QVEntity::GetAncestry(bool usingForListeningLuaEvent) const {
    std::vector<QVEntity*> ancestors;
    WalkAncestry([&](QVEntity& ancestor) {
        // An ancestor that fails the test is left out, but the walk goes on to those above it.
        if (!usingForListeningLuaEvent || ancestor.isListenEntityGotreeChange) ancestors.push_back(&ancestor);
    });
    return ancestors;
}

QVEntity* QVEntity::GetCurAncestry(const Predicate& matches) const {
    // Counted, because the parents that a damaged file names may form a ring until they are processed.
    QVEntity* ancestor = GetParent();
    for (int depth = 0; ancestor && depth < QVGoTreeComponent::kMaxDepth; ++depth) {
        if (matches(*ancestor)) return ancestor;
        ancestor = ancestor->GetParent();
    }
    return nullptr;
}

void QVEntity::WalkAncestry(const Visitor& action) const {
    // The predicate is false for each ancestor, so the walk ends only where no parent resolves or
    // after kMaxDepth steps; in a ring the action meets the same entity again.
    GetCurAncestry([&](QVEntity& ancestor) {
        action(ancestor);
        return false;
    });
}

void QVEntity::WalkDescendant(const Visitor& action) const {
    MatchDescendant([&](QVEntity& descendant) {
        action(descendant);
        return false;
    });
}

QVEntity* QVEntity::GetSpecialChild(const Predicate& matches, bool recursive) const {
    // A copy of the list, because the predicate may run scripts.
    for (const int32_t guid : std::vector(GoTree.Childs())) {
        QVEntity* child = ResolveGuid(guid);
        if (!child || !child->GoTree.IsListedBy(*this)) continue;
        if (matches(*child)) return child;
        // A match deep below the first child wins over the second child itself.
        if (QVEntity* found = recursive ? child->GetSpecialChild(matches, true) : nullptr) return found;
    }
    return nullptr;
}

}  // namespace qv
