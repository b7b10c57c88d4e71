/*
 * Queues collision reports per node and acts on them after the physics step. The first report
 * connects `Execute` to the step's signal; `Execute` takes the whole queue and gives each receiver
 * its own `Delivery`, which tells scripts, pushes belts' loads and lets hooks pick up tools.
 * Script handlers run in the middle of this and may change or remove objects, so receivers,
 * colliders and bodies are checked again just before use.
 */
#include "world/physics/collisions/collision_collector.h"

#include <set>
#include <utility>

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/conveyor_belt.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"
#include "world/physics/game_update_service.h"
#include "world/physics/physics_events.h"
#include "world/physics/physics_hooks.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

using enum CollisionType;
using EntityExtension::IsValid;

/// A body part stands for its avatar.
int32_t SpecialGuid(const QVEntity& entity) {
    const auto* part = entity.As<QVScenePrimitive>();
    return part && part->IsBodyPart() ? part->GetAvatar()->GetGuid() : entity.GetGuid();
}

/// Delivers the reports that one object has received in a step.
class Delivery {
public:
    // Made for one receiver and one batch, so the records of what was announced and merged start
    // out empty.
    explicit Delivery(QVSceneInfo& receiver)
        : receiver_(receiver),
          part_(receiver.As<QVScenePrimitive>()),
          isAvatar_(EntityExtension::IsAvatar(&receiver)) {}

    void Deliver(const std::vector<CollisionInfo>& reports) {
        for (const CollisionInfo& report : reports) {
            // Asked before each report, because handling the last one may have switched the
            // receiver off. Returning here also skips the merged pushes below.
            if (!receiver_.IsActive) return;
            // The collider existed when the report was queued, so an empty handle means it has
            // gone since.
            if (report.TarCollider) Deliver(report);
        }
        // Merged pushes wait until all reports are read, as only then are their impulses complete.
        for (const auto& [assemblyGuid, merged] : beltDic_) Push(merged.report, merged.member);
    }

private:
    /// An assembly is pushed once, with the impulses of all its members.
    struct MergedContact {
        CollisionInfo report;
        const QVScenePrimitive* member;
    };

    void Deliver(const CollisionInfo& report) {
        auto* other = dynamic_cast<QVSceneInfo*>(PhysicsHelper::EntityOf(report.TarCollider.Get()));
        // Contacts that stay are kept from scripts and hooks and only drive belts. A collider
        // without an entity is no news either, but a belt can still push its body.
        const bool isNews = other && report.CType != CollisionStay;
        if (isNews) Announce(report.CType, *other);
        if (report.CType == CollisionEnter || report.CType == CollisionStay) Convey(report, other);
        if (isNews && IsServerHook()) PhysicsHooks::Get().hookTouched.Emit(receiver_, *other);
    }

    void Announce(CollisionType kind, QVSceneInfo& other) {
        // Assemblies aren't announced. A touched member that has its own listener gets its own
        // report.
        if (receiver_.As<WeldedAssembly>() || other.As<WeldedAssembly>()) return;
        if (isAvatar_) {
            // Each of an avatar's colliders reports by itself.
            if (!recordDic_.emplace(kind, other.GetGuid()).second) return;
            // Comes before the script checks, so it is emitted even for an avatar that doesn't
            // report to scripts.
            if (kind == CollisionEnter || kind == TriggerEnter)
                PhysicsHooks::Get().avatarTouched.Emit(receiver_, other);
        }
        const int32_t otherGuid = SpecialGuid(other);
        // Keeps an avatar from touching itself. If avatar 40 has body parts 41 and 42, a touch
        // between those two gives 40 on both sides and is dropped.
        if (!ReportsToScripts() || otherGuid == receiver_.GetGuid() || otherGuid == SpecialGuid(receiver_)) return;
        // The event carries both GUIDs of the other side: for body part 41 of avatar 40 these are
        // 40, then 41.
        LuaCmdService::CallLuaEvent(receiver_.owner, LuaCmdService::OnlyEventType, kCollision,
                                    static_cast<int32_t>(kind), receiver_.GetGuid(), otherGuid, other.GetGuid());
    }

    // A part goes by its own setting and an avatar by the hook, which counts as no when unset.
    // Other receivers don't report.
    bool ReportsToScripts() const {
        if (part_) return part_->PhysicsProperty.IsCollisionCallBack();
        const auto& reports = PhysicsHooks::Get().avatarReportsCollisions;
        return isAvatar_ && reports && reports(receiver_);
    }

    /// Touches pick tools up only in the server's world, which decides who holds what.
    bool IsServerHook() const {
        return receiver_.IsKindOf(QVHookIndex) && receiver_.IsServerEntity() && receiver_.IsCreateByServer;
    }

    void Convey(const CollisionInfo& report, const QVSceneInfo* other) {
        if (!part_) return;
        const auto* otherPart = dynamic_cast<const QVScenePrimitive*>(other);
        const WeldedAssembly* assembly = otherPart ? otherPart->SplitParent() : nullptr;
        if (!IsValid(assembly)) {
            Push(report, otherPart);
        } else if (MergedContact* merged = beltDic_.Find(assembly->GetGuid())) {
            // Only the impulse grows; body, normal, kind and member stay those of the first
            // contact. Impulses {0, 3, 0} and {0, 2, 0} on one assembly make a single push with
            // {0, 5, 0}.
            merged->report.impulse += report.impulse;
        } else {
            beltDic_.TryAdd(assembly->GetGuid(), MergedContact{report, otherPart});
        }
    }

    void Push(const CollisionInfo& report, const QVScenePrimitive* other) const {
        // A script event may have removed the belt since the report was read, and a collider
        // needn't have a body to push.
        if (!IsValid(part_) || !report.TarRigidbody) return;
        BeltMoveLogic(
            *part_, {report.TarRigidbody.Get(), report.normal, report.impulse, other, report.CType == CollisionEnter});
    }

    QVSceneInfo& receiver_;
    QVScenePrimitive* part_;
    bool isAvatar_;
    std::set<std::pair<CollisionType, int32_t>> recordDic_;
    OrderedMap<int32_t, MergedContact> beltDic_;
};

}  // namespace

CollisionCollector& CollisionCollector::Instance() {
    static CollisionCollector collector;
    return collector;
}

void CollisionCollector::AddCollision(Node& receiver, const physics::Contact& contact, CollisionType kind) {
    if (!contact.other) return;
    collisionDic_[receiver].push_back(
        {kind, contact.other, contact.other->AttachedBody(), contact.normal, contact.impulse});
    StepWhileQueued();
}

void CollisionCollector::AddTrigger(Node& receiver, physics::Collider& other, CollisionType kind) {
    collisionDic_[receiver].push_back({kind, other, nullptr, {}, {}});
    StepWhileQueued();
}

void CollisionCollector::Execute() {
    if (!collisionDic_.Empty()) {
        // The queue is emptied before the walk, so reports that handlers add go into a fresh map
        // and don't disturb this one.
        for (const auto& [node, reports] : std::exchange(collisionDic_, {})) {
            auto* receiver = dynamic_cast<QVSceneInfo*>(GameObjectExtensions::GetQVEntity(node.Get()));
            if (receiver) Delivery(*receiver).Deliver(reports);
        }
    }
    // Stays connected if handlers queued more, so that the next step delivers it.
    if (collisionDic_.Empty()) eachStep_.Disconnect();
}

void CollisionCollector::Clear() {
    collisionDic_.Clear();
    eachStep_.Disconnect();
}

void CollisionCollector::StepWhileQueued() {
    // One connection serves any number of reports until the queue has been worked off or cleared.
    if (!eachStep_.IsConnected()) {
        eachStep_ = GameUpdateHooks::Get().executeCollisions.Connect([this] { Execute(); });
    }
}

}  // namespace qv
