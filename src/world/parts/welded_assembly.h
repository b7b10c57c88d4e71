#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object_model/placed/base_primitive.h"
#include "world/parts/assembly_record.h"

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

    /// The record that its members and welds share, made on first use.
    const std::shared_ptr<AssemblyRecord>& Record() {
        if (!record_) record_ = std::make_shared<AssemblyRecord>(AssemblyRecord{this, GetGuid()});
        return record_;
    }
    /// How many members and welds share the record.
    long RecordHolders() const { return record_ ? record_.use_count() - 1 : 0; }
    /// Takes over the record of `from`, so that whatever shares it is this one's from now on; `from` makes another
    /// when it next needs one. This one must have none yet.
    void TakeRecord(WeldedAssembly& from) {
        record_ = std::move(from.record_);
        if (record_) *record_ = {this, GetGuid()};
    }

private:
    std::shared_ptr<AssemblyRecord> record_;
};

}  // namespace qv
