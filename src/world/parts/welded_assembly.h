#pragma once

#include <cstdint>
#include <vector>

#include "core/object_model/placed/base_primitive.h"

namespace qv {

namespace physics {
class Body;
}

class QVScenePrimitive;

/// What parts and models know of the welded assembly that moves them as one body. QVSplitParent derives from it.
class WeldedAssembly : public QVBasePrimitive {
public:
    /// Grows whenever a part joins or leaves an assembly. What the welds know of assemblies without a search holds only
    /// while it stays as it was.
    static inline uint64_t membershipChanges = 0;

    /// It waits in the queue of QVEntityManager::AddDirtySplitParent.
    bool dirty = false;
    bool isForceUpadate = false;
    /// It is being rebuilt, and moves its members itself.
    bool isExecuteing = false;
    /// What the members' settings come to; a body that is made later starts with these.
    bool recordAnchored = false;
    bool recordUseGravity = true;

    virtual std::vector<QVScenePrimitive*> Members() const = 0;
    /// The compound body, or null.
    virtual physics::Body* Rigidbody() const = 0;
    /// Makes the compound body, unless there is one.
    virtual void AddRigidBody() = 0;
    /// False while a joint, a body mover or a seated avatar needs the body.
    virtual bool IsCanRemoveRigidbody() const = 0;
    /// It hangs on an avatar by a hook, and so must not get a body.
    virtual bool IsHeldByAvatar() const = 0;

    /// Queues it, once, to be rebuilt before the next physics step.
    virtual void AddUpdateEntity() = 0;
    /// Rebuilds it now, and takes it out of that queue.
    virtual void RebuildNow() = 0;

    /// A member wants to hear of its collisions, or of the contacts that stay, which the compound body receives.
    virtual void AddCollisionCallBack() = 0;
    virtual void AddCollisionStayCallBack() = 0;
};

}  // namespace qv
