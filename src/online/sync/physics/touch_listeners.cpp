#include "online/sync/physics/touch_listeners.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>

#include "characters/avatar/avatar.h"
#include "characters/tools/tool.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/game_services.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"
#include "engine/scene/node.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/sync_context.h"
#include "world/joints/ownership/heap_body_helper.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

using namespace PySyncContants;

/// The record of the synchronised object on that node.
PySyncNeedSyncData* RecordOn(Node& node) {
    QVEntity* entity = GameObjectExtensions::GetQVEntity(&node);
    const auto* object = entity ? entity->As<QVSceneInfo>() : nullptr;
    return object ? object->GetSyncNetComponent(true) : nullptr;
}

/// The record of the synchronised object that a collider belongs to: its body's, if it has one.
PySyncNeedSyncData* RecordOf(const physics::Collider& collider) {
    const physics::Body* body = collider.AttachedBody();
    return RecordOn(body ? body->GetNode() : collider.GetNode());
}

/// A tool that nobody holds: one of its parts, or the assembly that welds them.
///
/// An avatar's reach or walk does not hand such a tool over: the walker's client would push it away with its body
/// before the room server, whose copy of the walker lags, saw the touch that picks it up. The server keeps simulating
/// it, and sees the touch in its own steps. What a client's body knocks still goes to that client.
bool IsLooseTool(const PySyncNeedSyncData& record) {
    const QVSceneInfo* object = record.Object();
    const QVEntity* entity = object;
    if (const auto* assembly = object ? object->As<WeldedAssembly>() : nullptr) {
        const std::vector<QVScenePrimitive*> members = assembly->Members();
        entity = members.empty() ? nullptr : members.front();
    }
    for (; entity; entity = entity->GetParent()) {
        if (const auto* tool = entity->As<QVTool>()) return !tool->HolderAvatar();
    }
    return false;
}

bool InLargePile(const PySyncNeedSyncData& record) {
    const HeapBodyHelper::Heap* heap = HeapBodyHelper::GetHeapByIndex(record.HeapIndex);
    return heap && heap->Size() > static_cast<size_t>(NumForLargerHeap);
}

/// The avatar of the player with that uid in the record's world.
const QVAvatar* AvatarOfPlayer(const PySyncContext& context, int32_t uid) {
    for (const PySyncNeedSyncData* record : context.Records()) {
        const QVSceneInfo* object = record->Object();
        const auto* avatar = object ? object->As<QVAvatar>() : nullptr;
        if (avatar && record->isAttachOnAvatar && avatar->PlayerCharacter.PlayerUid() == uid) return avatar;
    }
    return nullptr;
}

float DistanceTo(const PySyncNeedSyncData& body, const QVAvatar& avatar) {
    const QVSceneInfo* object = body.Object();
    return Vector3::Distance(object->GetGameObject()->Position(), avatar.GetGameObject()->Position());
}

/// Whether `near` is strictly nearer to the body than its owner's avatar. Without the owner's avatar it is; without
/// `near`, it is not.
bool IsNearerThanOwner(const PySyncNeedSyncData& body, const QVAvatar* near) {
    const QVAvatar* owner = AvatarOfPlayer(body.Context(), body.GetAuthorityClientIndex());
    if (!owner || !owner->GetGameObject()) return true;
    return near && near->GetGameObject() && DistanceTo(body, *near) < DistanceTo(body, *owner);
}

/// On a client, what its own avatar touches moves at once, and what is joined to it.
void MakeDynamic(PySyncNeedSyncData& touched) {
    if (physics::Body* body = touched.Rigidbody()) body->SetKinematic(false);
    for (QVSceneInfo* joined : PhysicsHelper::GetRelateToJoint(touched.Object())) {
        if (PySyncNeedSyncData* record = joined->GetSyncNetComponent(true); record && record->Rigidbody()) {
            record->Rigidbody()->SetKinematic(false);
        }
    }
}

bool MayTouchOnClient(const PySyncNeedSyncData& touched) {
    const QVSceneInfo* object = touched.Object();
    return !touched.isAttachOnAvatar && object && object->IsCreateFinish &&
           !(touched.IsAuthorityManual() && touched.GetAuthorityIndex() != touched.Context().GetAuthorityIndex());
}

void JoinPiles(PySyncNeedSyncData& a, PySyncNeedSyncData& b) {
    HeapBodyHelper::Heap* heapA = HeapBodyHelper::GetHeapByIndex(a.HeapIndex);
    HeapBodyHelper::Heap* heapB = HeapBodyHelper::GetHeapByIndex(b.HeapIndex);
    if (!heapA && !heapB) {
        const int32_t index = HeapBodyHelper::CreateHeap();
        for (PySyncNeedSyncData* record : {&a, &b}) {
            record->HeapIndex = index;
            (*HeapBodyHelper::GetHeapByIndex(index))[record->GetCubeId()] = true;
        }
    } else if (!heapA || !heapB) {
        PySyncNeedSyncData& joining = heapA ? b : a;
        const int32_t index = heapA ? a.HeapIndex : b.HeapIndex;
        joining.HeapIndex = index;
        (*HeapBodyHelper::GetHeapByIndex(index))[joining.GetCubeId()] = true;
        a.Context().PileGrew(index);
    } else if (heapA != heapB) {
        const bool intoA = heapA->Size() >= heapB->Size();
        HeapBodyHelper::Heap& larger = intoA ? *heapA : *heapB;
        const int32_t index = intoA ? a.HeapIndex : b.HeapIndex;
        for (const int32_t id : (intoA ? *heapB : *heapA).Keys()) {
            larger[id] = true;
            if (PySyncNeedSyncData* member = a.Context().Find(id)) member->HeapIndex = index;
        }
        a.Context().PileGrew(index);
    }
}

}  // namespace

bool PySyncTouching::NothingNear::operator==(const NothingNear& other) const {
    const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    return world == other.world && same(centre.x, other.centre.x) && same(centre.y, other.centre.y) &&
           same(centre.z, other.centre.z) && same(radius, other.radius) && layers == other.layers &&
           bodyChanges == other.bodyChanges && guidChanges == other.guidChanges;
}

PySyncTouching::PySyncTouching(PySyncNeedSyncData& avatar, physics::SphereCollider& sphere)
    : avatar_(avatar), sphere_(sphere) {}

void PySyncTouching::Update() {
    const physics::SphereCollider* sphere = sphere_.Get();
    PySyncContext& context = avatar_.Context();
    QVSceneInfo* object = avatar_.Object();
    const auto* avatar = object ? object->As<QVAvatar>() : nullptr;
    if (!sphere || !sphere->IsEnabled() || !context.IsActive() || !avatar ||
        sphere->GetNode().Parent() != avatar->GetGameObject()) {
        inReach_.clear();
        nothingNear_.reset();
        return;
    }
    // Sitting down changes who is nearest to what lies around the seat: a driver sits in its vehicle, which another
    // player may have reached first from farther away. So the avatar reaches all of it anew, and the nearer takes it.
    const QVScenePrimitive* seat = avatar->Seating.SubjectSeat();
    if (const int32_t seatGuid = seat ? seat->GetGuid() : 0; seatGuid != seat_) {
        seat_ = seatGuid;
        inReach_.clear();
        nothingNear_.reset();
    }
    const Node& node = sphere->GetNode();
    const Vector3 scale = node.WorldScale();
    const float radius = sphere->Radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    physics::QueryFilter filter{.layers = 0, .triggers = physics::Triggers::Hit};
    // The layers that the sphere's collides with are its row of the matrix, read whole.
    static_assert(physics::kLayerCount == 32);
    if (const int layer = node.Layer(); layer >= 0 && layer < physics::kLayerCount) {
        filter.layers = static_cast<int32_t>(static_cast<uint32_t>((~physics::LayerMatrix()[layer]).to_ulong()));
    }
    // A standing avatar among anchored parts meets no body but its own, whose box holds its reach, step after step.
    physics::World& world = physics::World::Of(node.GetScene());
    const NothingNear look{.world = &world,
                           .centre = node.Position(),
                           .radius = radius,
                           .layers = filter.layers,
                           .bodyChanges = world.BodyChanges(filter),
                           .guidChanges = QVEntityManager::GuidChanges()};
    if (nothingNear_ == look) {
#ifndef NDEBUG
        // The look left out would have met no body but the avatar's own.
        size_t met = 0;
        world.OverlapBodies(physics::Sphere{look.centre, radius}, filter, avatar_.Rigidbody(), met);
        assert(met == 0 && "a reach left out would have met another body");
#endif
        return;
    }
    nothingNear_.reset();
    const physics::Body* own = avatar_.Rigidbody();
    size_t metOthers = 0;
    std::vector<int32_t> reached;
    // Every body within reach counts, however many there are: a query's limit would leave the rest with the server.
    for (physics::Body* body : world.OverlapBodies(physics::Sphere{look.centre, radius}, filter, own, metOthers,
                                                   std::numeric_limits<size_t>::max())) {
        const PySyncNeedSyncData* record = RecordOn(body->GetNode());
        if (record && record != &avatar_) reached.push_back(record->GetCubeId());
    }
    if (metOthers == 0 && reached.empty() && (!own || RecordOn(own->GetNode()) == &avatar_)) nothingNear_ = look;
    std::ranges::sort(reached);
    reached.erase(std::ranges::unique(reached).begin(), reached.end());
    std::vector<int32_t> entered;
    std::ranges::set_difference(reached, inReach_, std::back_inserter(entered));
    inReach_ = std::move(reached);

    // Handing a body over tells its object, which may let go of records, this avatar's too.
    const int32_t self = avatar_.GetCubeId();
    for (const int32_t id : entered) {
        if (context.Find(self) != &avatar_) return;
        if (PySyncNeedSyncData* touched = context.Find(id)) OnEnter(*touched);
    }
}

void PySyncTouching::OnEnter(PySyncNeedSyncData& touched) {
    PySyncContext& context = avatar_.Context();
    QVSceneInfo* object = avatar_.Object();
    const auto* avatar = object ? object->As<QVAvatar>() : nullptr;
    if (!avatar || !context.IsActive()) return;
    if (context.IsClient()) {
        if (avatar->IsLocalPlayer() && MayTouchOnClient(touched)) MakeDynamic(touched);
        return;
    }
    if (touched.IsAuthorityManual() || InLargePile(touched) || IsLooseTool(touched)) return;
    // The reaching avatar's own distance decides, whoever simulates it.
    if (touched.GetAuthorityIndex() != 0 && !IsNearerThanOwner(touched, avatar)) return;
    touched.TakeAutoAuthorityForceToRemotePlayer(avatar_.GetAuthorityIndex());
}

void PySyncHeapCollisionCallback::OnContact(physics::ContactPhase phase, const physics::Contact& contact) {
    PySyncContext& context = record_.Context();
    if (!context.IsActive() || phase == physics::ContactPhase::Stay) return;
    PySyncNeedSyncData* other = RecordOf(*contact.other);
    if (phase == physics::ContactPhase::Exit) {
        if (!context.IsServer() || !other || record_.isAttachOnAvatar || other->isAttachOnAvatar) return;
        record_.touchBodys.erase(other->GetCubeId());
        other->touchBodys.erase(record_.GetCubeId());
        if (record_.touchBodys.empty()) record_.LeaveHeap();
        return;
    }
    if (other == &record_) return;

    if (other && record_.isAttachOnAvatar) {
        if (context.IsServer()) {
            if (other->GetAuthorityIndex() != record_.GetAuthorityIndex()) {
                if (!other->AuthorityLocked && !InLargePile(*other) && !IsLooseTool(*other)) {
                    other->TakeAutoAuthorityForceToRemotePlayer(record_.GetAuthorityIndex());
                }
                return;
            }
        } else if (other->isAttachOnAvatar || !MayTouchOnClient(*other)) {
            return;
        } else {
            MakeDynamic(*other);
        }
    }
    if (context.IsServer() && other && !record_.isAttachOnAvatar && !other->isAttachOnAvatar) {
        record_.touchBodys.insert(other->GetCubeId());
        other->touchBodys.insert(record_.GetCubeId());
        JoinPiles(record_, *other);
        const HeapBodyHelper::Heap* heap = HeapBodyHelper::GetHeapByIndex(record_.HeapIndex);
        if (heap && heap->Size() > static_cast<size_t>(NumForLargerHeap)) {
            // A pile this large is for the server to settle.
            const int32_t pile = record_.HeapIndex;
            record_.TakeAutoAuthorityForceToRemotePlayer(0);
            other->TakeAutoAuthorityForceToRemotePlayer(0);
            // The other members, as a body that a client simulates may have joined since the pile was last looked
            // over; once a step is enough for those that the clients claimed meanwhile.
            if (context.TakePileLook(pile)) {
                for (const int32_t id : heap->Keys()) {
                    PySyncNeedSyncData* member = context.Find(id);
                    if (member && member->GetAuthorityIndex() != 0) member->TakeAutoAuthorityForceToRemotePlayer(0);
                }
            }
        } else if (record_.GetAuthorityIndex() != 0 && other->GetAuthorityIndex() != record_.GetAuthorityIndex()) {
            const bool othersClient = other->GetAuthorityIndex() != 0;
            // Here the claimer is the client that simulates this body, and its player's avatar is the one measured.
            if (!othersClient ||
                (!other->AuthorityLocked &&
                 IsNearerThanOwner(*other, AvatarOfPlayer(context, record_.GetAuthorityClientIndex())))) {
                other->TakeAutoAuthorityForceToRemotePlayer(record_.GetAuthorityIndex());
            }
        }
    }
    const int32_t otherId = other && !other->isAttachOnAvatar ? other->GetCubeId() : -1;
    context.CollisionCallback(record_.GetCubeId(), otherId, contact.relativeVelocity.Magnitude());
}

}  // namespace qv
