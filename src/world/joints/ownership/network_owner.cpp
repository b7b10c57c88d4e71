/*
 * Reads and changes who simulates a body, through the BodyAuthority that the physics host gives
 * for an object. The setters turn anchored parts away, collect the object and what is joined to it
 * with WithJoined, and change these one by one. That list comes from RelateToJoint, which walks
 * the joints recorded on the objects, while the walk over BodyAuthority follows the engine's
 * joints. An object without an authority can have the request stored in its Authority component
 * instead.
 */
#include "world/joints/ownership/network_owner.h"

#include <unordered_set>

#include "core/object_model/entity_extension.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/game_services.h"
#include "net/stream/state/sync_constants.h"
#include "world/joints/depth_first.h"
#include "world/joints/joint.h"
#include "world/joints/ownership/body_authority.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv::PhysicsHelper {
namespace {

using EntityExtension::IsAvatar;
using EntityExtension::IsValid;

bool IsAnchoredPart(const QVSceneInfo& object) {
    const auto* part = object.As<QVScenePrimitive>();
    return part && part->PhysicsProperty.Anchored();
}

QVSceneInfo& AssemblyOrSelf(QVSceneInfo& object) {
    return IsValid(object.GetAssembly()) ? *object.GetAssembly() : object;
}

/// The object, then all that is joined to it.
std::vector<QVSceneInfo*> WithJoined(QVSceneInfo& object) {
    // The start comes twice when a ring leads back to it, so a change must bear being applied
    // again. An object without an authority is alone in the list, as the walk then returns
    // nothing.
    std::vector<QVSceneInfo*> objects = GetRelateToJoint(&object);
    objects.insert(objects.begin(), &object);
    return objects;
}

template <class Change>
void ChangeAllButAvatars(QVSceneInfo& object, Change change) {
    for (const QVSceneInfo* each : WithJoined(object)) {
        if (BodyAuthority* authority = GetNeedSyncNetComponent(each); authority && !IsAvatar(each)) change(*authority);
    }
}

void RecordAuthority(QVSceneInfo& object, bool isAuto, int16_t playerId) {
    QVAuthorityComponent& request = AssemblyOrSelf(object).Authority;
    request.IsAuto.Store(isAuto);
    request.PlayerId.Store(playerId);
}

/// The bodies that the engine joints on an object's node lead to, then those whose joints aim at its parts.
std::vector<BodyAuthority*> EngineNeighbours(QVSceneInfo& object) {
    std::vector<BodyAuthority*> neighbours;
    const auto add = [&](const QVEntity* entity) {
        neighbours.push_back(GetNeedSyncNetComponent(dynamic_cast<const QVSceneInfo*>(entity)));
    };
    for (const physics::Joint* joint : object.GetGameObject()->GetComponents<physics::Joint>()) {
        if (joint->ConnectedBody()) add(GameObjectExtensions::GetQVEntity(&joint->ConnectedBody()->GetNode()));
    }
    const auto* assembly = object.As<WeldedAssembly>();
    // An object that is neither an assembly nor a part gives a list with one null, at which the
    // loop below stops.
    const auto parts = assembly ? assembly->Members() : std::vector{object.As<QVScenePrimitive>()};
    for (auto part = parts.rbegin(); part != parts.rend() && *part; ++part) {
        for (const Handle<JointEntity>& joint : (*part)->ConnectJointGoTreeIds()) {
            if (joint) add(dynamic_cast<QVScenePrimitive*>(joint->GetParent()));
        }
    }
    return neighbours;
}

}  // namespace

BodyAuthority* GetNeedSyncNetComponent(const QVSceneInfo* object) {
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    return host && object && object->GetGameObject() ? host->AuthorityOf(*object) : nullptr;
}

int32_t GetNetworkOwner(const QVSceneInfo* object) {
    const BodyAuthority* authority = GetNeedSyncNetComponent(object);
    // Indices 0 and 1 both read as 0, and index 4 as uid 3.
    return authority ? authority->GetAuthorityClientIndex() : PhysicsSyncHost::kNoNetworkOwner;
}

bool GetNetworkOwnershipAuto(const QVSceneInfo* object) {
    const BodyAuthority* authority = GetNeedSyncNetComponent(object);
    return authority && !authority->IsAuthorityManual();
}

bool CheckOwnerShipBelongSelf(const QVSceneInfo& object) {
    const int32_t owner = GetNetworkOwner(&object);
    // A server object that is not synchronised fails this, as its owner is -1. A client object
    // that the server did not create passes below without a look at its owner.
    if (object.IsServerEntity()) return owner == PhysicsSyncHost::kServerNetworkOwner;
    return object.IsClientEntity() &&
           (!object.IsCreateByServer || owner == QVGameMainPlayerService::sharedInstance().PlayerId);
}

std::vector<QVSceneInfo*> GetRelateToJoint(QVSceneInfo* object) {
    if (!IsValid(object) || !GetNeedSyncNetComponent(object)) return {};
    std::vector<QVSceneInfo*> joined;
    VisitedByWalk visited;
    RelateToJoint(AssemblyOrSelf(*object), joined, visited);
    return joined;
}

void RelateToJoint(QVSceneInfo& start, std::vector<QVSceneInfo*>& joined, VisitedByWalk& visited) {
    struct Step {
        const JointEntity* over;
        QVSceneInfo* to;
    };
    // Objects and joints share the visited set, as they are distinct entities.
    std::unordered_set<const QVSceneInfo*> listed(joined.begin(), joined.end());
    // Take A and B tied by two joints. From A the first joint crossed lists B, from B the other
    // one lists A, and A is not entered again because it is visited: the result is B, A. With one
    // joint it is B alone, since the way back would cross a visited joint.
    WalkDepthFirst(Step{nullptr, &start}, [&](Step step) {
        std::vector<Step> next;
        if (step.over) {
            // A joint is visited when it is met, also one that is not active or leads to no synchronised object.
            if (!visited.TryAdd(step.over, true) || !IsValid(step.over)) return next;
            // An object already in the caller's list ends the branch here, so nothing beyond it is
            // reached over this joint.
            if (!GetNeedSyncNetComponent(step.to) || !listed.insert(step.to).second) return next;
            joined.push_back(step.to);
        }
        // Also ends the walk at once when an earlier walk with the same set has visited the start.
        if (!visited.TryAdd(step.to, true)) return next;
        for (const JointEntity* joint : step.to->RelationJoint()) {
            QVSceneInfo* other = joint->ParentJoint() == step.to ? joint->TargetJoint() : joint->ParentJoint();
            next.push_back({joint, other == step.to ? nullptr : other});
        }
        return next;
    });
}

std::vector<BodyAuthority*> GetRelateToJoint(BodyAuthority& start) {
    std::vector<BodyAuthority*> joined;
    std::unordered_set<const BodyAuthority*> entered;
    WalkDepthFirst(&start, [&](BodyAuthority* authority) -> std::vector<BodyAuthority*> {
        QVSceneInfo* object = authority ? authority->Object() : nullptr;
        // Drops the nulls and repeats that EngineNeighbours hands over. The start is entered
        // first, so a ring that leads back to it stops here and does not list it.
        if (!IsValid(object) || !object->GetGameObject() || !entered.insert(authority).second) return {};
        if (authority != &start) joined.push_back(authority);
        return EngineNeighbours(*object);
    });
    return joined;
}

void SetNetworkOwner(QVSceneInfo* object, int32_t uid, bool isRecord, bool needResetJoint) {
    // The physics stream tells the server and 20 players apart: an owner beyond them could not be sent, and every
    // packet that carried the body would fail to read at the other end. -1, the request that an authority component
    // holds by default, gives the body to the server, as it always has.
    if (uid < -1 || uid >= PySyncContants::MaxClients) return;
    if (!object || IsAnchoredPart(*object)) return;
    // Without isRecord the call has no effect on such an object. In either case the objects joined
    // to it are not looked at.
    if (!GetNeedSyncNetComponent(object)) {
        if (isRecord) RecordAuthority(*object, false, static_cast<int16_t>(uid));
        return;
    }
    const std::vector<QVSceneInfo*> objects = WithJoined(*object);
    for (const QVSceneInfo* each : objects) {
        // A body that is manual at this player already is passed over; for uid 3 the index
        // compared with is 4.
        BodyAuthority* authority = GetNeedSyncNetComponent(each);
        // A player's uid is its client index, and so is the server's 0 here.
        if (authority &&
            !(authority->IsAuthorityManual() && authority->GetSyncOwner() == SyncOwner::OfClientIndex(uid))) {
            authority->SetOwnerToLocalPlayer(uid);
        }
    }
    // A second pass, so that the avatars' joints link again once the whole group has been given
    // its new owner.
    for (const QVSceneInfo* each : objects) {
        if (needResetJoint && IsAvatar(each)) ResetRelationJoint(*each);
    }
}

void SetNetworkOwnershipAuto(QVSceneInfo* object, bool isRecord) {
    if (!object || IsAnchoredPart(*object) || IsAvatar(object)) return;
    // For an object without an authority this is the whole effect, as the change below then finds
    // no body. The stored player id is passed along, and the request becomes automatic.
    if (isRecord && !GetNeedSyncNetComponent(object)) RecordAuthority(*object, true, object->Authority.PlayerId());
    ChangeAllButAvatars(*object, [](BodyAuthority& authority) {
        // No index is given here. A caller that wants another owner calls TranstingAutoAuthority
        // afterwards, as the joint records do.
        authority.ClearAuthorityManual();
        authority.IncreaseAuthoritySequence();
    });
}

void SetNetworkOwnershipLocked(QVSceneInfo* object, bool locked) {
    if (!object || IsAnchoredPart(*object) || IsAvatar(object)) return;
    ChangeAllButAvatars(*object, [&](BodyAuthority& authority) { authority.AuthorityLocked = locked; });
}

void ResetRelationJoint(const QVSceneInfo& object) {
    for (JointEntity* related : object.RelationJoint()) {
        if (auto* joint = related->As<QVJoint>(); IsValid(joint)) joint->ReactivateKeepingOwners();
    }
}

}  // namespace qv::PhysicsHelper
