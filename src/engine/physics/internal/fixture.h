#pragma once

#include <vector>

#include "engine/base/chunk_memory.h"
#include "engine/physics/internal/casts.h"
#include "engine/physics/internal/indexed_list.h"
#include "engine/physics/material.h"
#include "engine/physics/query.h"
#include "engine/scene/handle.h"

struct btDbvtNode;

namespace qv::physics::internal {

class ContactGraph;
class Pair;
class Rigid;

/// The counterpart of a collider.
struct Fixture final {
    /// Made with its collider, and kept beside the other fixtures: see ChunkMemory.
    static void* operator new(size_t bytes) { return ChunkMemory::Allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { ChunkMemory::Free(block, bytes); }

    Placed Place() const { return {shape, World()}; }
    /// Its pose in the world. A fixture on a body works it out from the body's pose when it is read, so that
    /// placing a body need not visit each of its fixtures.
    const btTransform& World() const;
    Hit ToHit(const Impact& impact) const;
    bool Ignores(const Fixture& other) const;

    /// Has its pairs looked at again in the next step, after a change to what it collides with or how.
    void Reconsider();
    /// Tells its body whether it has pairs now, after one is made or ends, or after it takes another place on it.
    void NotePairs() const;
    /// Tells its body whether it has pairs and whether it is solid, as it comes to a place on the body.
    void NotePlace() const;

    /// Sets the pose in the world, and counts it as a change if it differs.
    void PlaceInWorld(const btTransform& pose);
    /// The count of its last change of place or shape, a move of its body included.
    uint64_t ChangedAt() const;
    /// A count that grows with every change to any fixture's place or shape, and with every mark taken of it, shared
    /// by all worlds.
    static uint64_t NextChange();
    /// As `NextChange`, for a change of place or shape: `LastChange` is the last such count.
    static uint64_t NoteChange();
    /// The count of the last change of place or shape of any fixture or body: none has changed since a mark above it.
    static uint64_t LastChange() { return lastChange_; }

    Shape shape;
    btTransform local = btTransform::getIdentity();  ///< Relative to the body's node, or to the world without one.

    Collider* owner = nullptr;
    ContactGraph* graph = nullptr;  ///< Null while it is in no world.
    Rigid* rigid = nullptr;
    btDbvtNode* leaf = nullptr;
    std::vector<Pair*> pairs;
    // Beside its pairs, which the step reads of each fixture that the syncs disturbed.
    int rigidIndex = kUnlisted;
    int pendingIndex = kUnlisted;
    int searchIndex = kUnlisted;
    int disturbedIndex = kUnlisted;
    std::vector<Handle<Collider>> ignored;
    uint64_t changedAt = 0;   ///< The count of its last change of place or shape on its body.
    uint64_t reshapedAt = 0;  ///< The count of its last change of shape.

    Material material;
    uint8_t layer = 0;
    bool trigger = false;
    bool reported = false;  ///< A listener is on its node.
    /// It waits among the disturbed for a change of what it may touch, not only of where it is.
    bool reconsidered = false;

private:
    static inline uint64_t lastChange_ = 0;

    mutable btTransform world_ = btTransform::getIdentity();
    mutable uint64_t worldAt_ = 0;  ///< The body's count of moves that `world_` was worked out for.
};

}  // namespace qv::physics::internal
