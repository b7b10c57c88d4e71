#include "online/sync/physics/sync_context.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/physics/body.h"
#include "net/room/sender_rights.h"
#include "net/stream/util.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/touch_listeners.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

using namespace PySyncContants;

/// A player avatar's own body waits this much longer for its turn.
constexpr float kAvatarPriorityPenalty = 24;
/// Steps by which an animation change waits for the poses that go with it: on the room server, and a client's more.
constexpr uint64_t kHostAnimationDelay = 6;
constexpr uint64_t kGuestAnimationDelay = 5;
/// Steps between two looks at what an avatar reaches.
constexpr uint64_t kReachSteps = 3;

}  // namespace

QVAvatar* PySyncContext::AvatarOf(const PySyncNeedSyncData& record) {
    QVSceneInfo* object = record.Object();
    return object ? object->As<QVAvatar>() : nullptr;
}

bool PySyncContext::SeenState::ChangedSince(const RigidBodyData& last) const {
    return authorityIndex != last.authorityIndex || authorityManual != last.authorityManual ||
           isKinematic != last.isKinematic || (position - last.position).SqrMagnitude() >= 9.9999994e-11f ||
           !(Quaternion::Dot(rotation, last.rotation) > 0.999999f);
}

void ConnectionData::Reset() {
    connection.Reset();
    sendDeltaBuffer.Reset();
    receiveDeltaBuffer.Reset();
    jitterBuffer.Reset();
    firstRemotePacket = true;
    remoteFrameNumber = -1;
}

PySyncContext::~PySyncContext() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) Unwatch(slot);
}

void PySyncContext::Initialize(int32_t clientIndex) {
    clientIndex_ = clientIndex;
    if (clientIndex != 0) {
        clientConnectionData_ = std::make_unique<ConnectionData>();
        for (const auto& [id, slot] : registry_) clientConnectionData_->bodies.Unsettle(slot);
        serverConnectionDataList_ = {};
    } else {
        clientConnectionData_.reset();
        serverConnectionDataList_ = {};
    }
}

void PySyncContext::Deactivate() {
    active_ = false;
    RecodeData_.clear();
}

void AnimationBufferEntry::AddAnimation(QVAnimation& animation) {
    animations.push_back({animation, animation.NewAnimation.PlayAnimationTrack()});
}

void PySyncContext::OnPhysicsStep() {
    if (!active_) return;
    // What came within an avatar's reach. Each avatar looks in every third step, a third of them in each: a body
    // crosses 20 m of reach in no fewer than 30 steps. A hand-over may let go of records.
    for (size_t i = 0; i < reaches_.size(); ++i) {
        if ((i + simulationFrame_) % kReachSteps == 0) reaching_.push_back(reaches_[i]);
    }
    for (const int32_t id : reaching_) {
        if (PySyncNeedSyncData* record = Find(id); record && record->Reach()) record->Reach()->Update();
    }
    reaching_.clear();
    if (AnimationBufferEntry* due = animationBuffer_.Find(static_cast<uint32_t>(simulationFrame_))) {
        PlayAnimations(*due);
    }
    ++simulationFrame_;
}

bool PySyncContext::TakePileLook(int32_t heap) {
    uint64_t& lookedAt = pilesLookedAt_[heap];
    if (lookedAt == simulationFrame_ + 1) return false;
    lookedAt = simulationFrame_ + 1;
    return true;
}

bool PySyncContext::AddWaitAnimation(QVAnimation& animation) {
    if (animation.IsDestroyed()) return false;
    uint64_t frame = simulationFrame_ + kHostAnimationDelay;
    if (IsClient()) frame += kGuestAnimationDelay;
    AnimationBufferEntry* entry = animationBuffer_.Insert(static_cast<uint32_t>(frame));
    if (!entry) return false;
    // A slot that comes round again still holding changes of a step that never played plays them first.
    if (entry->entityIndex != static_cast<uint32_t>(frame)) {
        PlayAnimations(*entry);
        entry->entityIndex = static_cast<uint32_t>(frame);
    }
    entry->AddAnimation(animation);
    return true;
}

void PySyncContext::PlayAnimations(AnimationBufferEntry& entry) {
    // Starting a track runs scripts, which may hold back further changes: play from a list of our own.
    const std::vector<AnimationBufferEntry::AnimationState> due = std::exchange(entry.animations, {});
    for (const auto& [animation, isPlay] : due) {
        if (QVAnimation* target = animation.Get(); target && !target->IsDestroyed()) {
            target->NewAnimation.OnPlayAnimationTrack(isPlay);
        }
    }
}

ConnectionData& PySyncContext::InitializeServerConnectionData(int32_t slot) {
    auto& data = serverConnectionDataList_.at(static_cast<size_t>(slot - 1));
    data = std::make_unique<ConnectionData>();
    for (const auto& [id, slot] : registry_) data->bodies.Unsettle(slot);
    return *data;
}

ConnectionData* PySyncContext::GetServerConnectionData(int32_t slot) {
    const size_t index = static_cast<size_t>(slot - 1);
    return index < serverConnectionDataList_.size() ? serverConnectionDataList_[index].get() : nullptr;
}

void PySyncContext::DestoryServerConnectionData(int32_t slot) {
    if (const size_t index = static_cast<size_t>(slot - 1); index < serverConnectionDataList_.size()) {
        serverConnectionDataList_[index].reset();
    }
}

void PySyncContext::Reset() {
    const auto reset = [](ConnectionData& data) {
        data.sendDeltaBuffer.Reset();
        data.receiveDeltaBuffer.Reset();
    };
    if (IsServer()) {
        for (const auto& data : serverConnectionDataList_) {
            if (data) reset(*data);
        }
    } else if (clientConnectionData_) {
        reset(*clientConnectionData_);
    }
}

std::optional<PySyncContext::AckedState> PySyncContext::GetMostRecentAckedState(ConnectionData& connection,
                                                                                int32_t cubeId,
                                                                                uint16_t resetSequence) const {
    const std::optional<uint32_t> slot = SlotOf(cubeId);
    const PySyncLinkBodies::Row* row = slot ? connection.bodies.Find(*slot) : nullptr;
    if (!row || !row->acked || row->ackedResetSequence != resetSequence) return std::nullopt;
    // The state is the one that the acknowledged packet carried, which the link keeps for longer than a baseline may
    // be old.
    const RigidBodyState* state = connection.sendDeltaBuffer.GetCubeState(row->ackedSequence, resetSequence, cubeId);
    return state ? std::optional(AckedState{row->ackedSequence, state}) : std::nullopt;
}

bool PySyncContext::UpdateMostRecentAckedState(ConnectionData& connection, int32_t cubeId, uint16_t sequence,
                                               uint16_t resetSequence) {
    using NetworkUtil::Util::SequenceGreaterThan;
    const std::optional<uint32_t> slot = SlotOf(cubeId);
    if (!slot) return false;
    PySyncLinkBodies::Row& row = connection.bodies[*slot];
    if (row.acked && (SequenceGreaterThan(row.ackedResetSequence, resetSequence) ||
                      SequenceGreaterThan(row.ackedSequence, sequence))) {
        return false;
    }
    row.acked = true;
    row.ackedSequence = sequence;
    row.ackedResetSequence = resetSequence;
    return true;
}

PySyncContext::SyncInfo* PySyncContext::Info(int32_t cubeId) {
    const uint32_t* slot = registry_.Find(cubeId);
    return slot ? &slots_[*slot] : nullptr;
}

PySyncContext::SyncInfo* PySyncContext::Info(const PySyncNeedSyncData& record) {
    SyncInfo* info = record.slot_ < slots_.size() ? &slots_[record.slot_] : nullptr;
    return info && info->record == &record ? info : nullptr;
}

std::optional<uint32_t> PySyncContext::SlotOf(int32_t cubeId) const {
    const uint32_t* slot = registry_.Find(cubeId);
    return slot ? std::optional(*slot) : std::nullopt;
}

void PySyncContext::Register(PySyncNeedSyncData& record) {
    const int32_t id = record.GetCubeId();
    if (!registry_.Find(id)) {
        uint32_t slot = static_cast<uint32_t>(slots_.size());
        if (freeSlots_.empty()) {
            slots_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        registry_.TryAdd(id, slot);
        slots_[slot] = {.id = id, .order = registered_++, .smoothingListed = slots_[slot].smoothingListed};
    }
    const uint32_t slot = *registry_.Find(id);
    Unwatch(slot);
    SyncInfo& info = slots_[slot];
    info.record = &record;
    record.slot_ = slot;
    info.noAvatar = false;
    info.seen = {};
    info.seenPoseVersion.reset();
    Watch(slot);
    List(slot);
    ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Unsettle(slot); });
}

void PySyncContext::Watch(uint32_t slot) {
    physics::Body* body = slots_[slot].record->Rigidbody();
    if (body && !body->Watch(*this, slot)) unwatched_.push_back(slot);
}

void PySyncContext::Unwatch(uint32_t slot) {
    const PySyncNeedSyncData* record = slots_[slot].record;
    if (physics::Body* body = record ? record->Rigidbody() : nullptr) body->Unwatch(*this, slot);
    std::erase(unwatched_, slot);
}

void PySyncContext::List(uint32_t slot) {
    if (slot < slots_.size() && !std::exchange(slots_[slot].listed, true)) changed_.push_back(slot);
}

void PySyncContext::RecordChanged(const PySyncNeedSyncData& record) {
    if (Info(record)) List(record.slot_);
}

void PySyncContext::AuthorityChanged(const PySyncNeedSyncData& record, int32_t previous) {
    SyncInfo* info = IsServer() && !record.isAttachOnAvatar ? Info(record) : nullptr;
    if (!info) return;
    Release(*info);
    // A client that takes a body over goes on from the state in which the room last sent it the body, and its own
    // states of it come a round trip and two playouts later. The room holds the body there meanwhile: simulated on, it
    // would be ahead of those states, and they would take it back to where it had been.
    const bool toClient = !record.GetSyncOwner().IsServer();
    info->handOver = toClient && SyncOwner::OfAuthorityIndex(previous).IsServer() ? HandOver::Due : HandOver::None;
}

void PySyncContext::HoldIfHandedOverTo(const ConnectionData& connection, SyncInfo& info) {
    if (info.handOver != HandOver::Due || &connection != GetServerConnectionData(info.record->GetSyncOwner().Uid())) {
        return;
    }
    physics::Body& body = *info.record->Rigidbody();
    info.handOver = body.IsKinematic() ? HandOver::None : HandOver::Held;
    if (info.handOver != HandOver::Held) return;
    info.heldVelocity = body.Velocity();
    info.heldAngularVelocity = body.AngularVelocity();
    body.Sleep();
}

void PySyncContext::Release(SyncInfo& info) {
    if (std::exchange(info.handOver, HandOver::None) != HandOver::Held) return;
    physics::Body* body = info.record ? info.record->Rigidbody() : nullptr;
    if (!body || body->IsKinematic()) return;
    body->WakeUp();
    body->SetVelocity(info.heldVelocity);
    body->SetAngularVelocity(info.heldAngularVelocity);
}

PySyncContext::Look PySyncContext::Observe(const SyncInfo& info) const {
    const PySyncNeedSyncData& record = *info.record;
    physics::Body* body = record.Rigidbody();
    Look look{.state = {.body = body,
                        .authorityIndex = record.GetAuthorityIndex(),
                        .authorityManual = record.IsAuthorityManual(),
                        .held = record.IsHeldByPlayer(),
                        .pendingCommit = record.IsPendingCommit()}};
    if (body) {
        // The version tells whether the body has moved without working out its pose. Reading it takes in a move of the
        // node that is still on its way.
        look.poseVersion = body->PoseVersion();
        const bool still = look.poseVersion && look.poseVersion == info.seenPoseVersion && body == info.seen.body;
        look.state.position = still ? info.seen.position : body->Position();
        look.state.rotation = still ? info.seen.rotation : body->Rotation();
        look.state.isKinematic = body->IsKinematic();
    }
    return look;
}

void PySyncContext::UnsettleChangedBodies() {
    if (std::exchange(unsettledAt_, simulationFrame_ + 1) == simulationFrame_ + 1) return;
    // A body that the look syncs tells of its move while it is still listed, and is not listed again.
    looking_.swap(changed_);
    looking_.insert(looking_.end(), unwatched_.begin(), unwatched_.end());
    for (const uint32_t slot : looking_) {
        SyncInfo& info = slots_[slot];
        if (info.record) {
            const Look look = Observe(info);
            info.seenPoseVersion = look.poseVersion;
            if (look.state != info.seen) {
                info.seen = look.state;
                ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Unsettle(slot); });
            }
        }
        info.listed = false;
    }
    looking_.clear();
#ifndef NDEBUG
    // The bodies and records that were not listed have not changed.
    for (const SyncInfo& info : slots_) {
        assert((!info.record || Observe(info).state == info.seen) && "a change that reached no list");
    }
#endif
}

void PySyncContext::AddReach(const PySyncNeedSyncData& record) {
    if (std::ranges::find(reaches_, record.GetCubeId()) == reaches_.end()) reaches_.push_back(record.GetCubeId());
}

void PySyncContext::Unregister(const PySyncNeedSyncData& record) {
    const int32_t id = record.GetCubeId();
    if (Find(id) == &record) {
        // Each link forgets the slot's body, so that the next body given the slot starts afresh.
        const uint32_t slot = *registry_.Find(id);
        ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Forget(slot); });
        Unwatch(slot);
        slots_[slot] = {.listed = slots_[slot].listed, .smoothingListed = slots_[slot].smoothingListed};
        freeSlots_.push_back(slot);
        registry_.Remove(id);
        std::erase(reaches_, id);
    } else if (SyncInfo* info = Info(id)) {
        // The avatar under that GUID starts its smoothing afresh.
        info->smoothing = {};
    }
}

PySyncNeedSyncData* PySyncContext::Find(int32_t cubeId) const {
    const SyncInfo* info = Info(cubeId);
    return info ? info->record : nullptr;
}

std::vector<PySyncNeedSyncData*> PySyncContext::Records() const {
    std::vector<PySyncNeedSyncData*> records;
    records.reserve(registry_.Size());
    for (const auto& [id, slot] : registry_) records.push_back(slots_[slot].record);
    return records;
}

void PySyncContext::CleanSyncEntityWithRB() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) Unwatch(slot);
    registry_.Clear();
    slots_.clear();
    changed_.clear();
    freeSlots_.clear();
    ForEachConnection([](ConnectionData& connection) { connection.bodies.Clear(); });
    reaches_.clear();
    smoothed_.clear();
    interactions_ = Interactions();
}

void PySyncContext::UpdateWaitForFrame(const PySyncNeedSyncData& record) {
    if (SyncInfo* info = Info(record)) {
        *info = {.record = info->record,
                 .id = info->id,
                 .order = info->order,
                 .seen = info->seen,
                 .collidedAt = info->collidedAt,
                 .handOver = info->handOver,
                 .heldVelocity = info->heldVelocity,
                 .heldAngularVelocity = info->heldAngularVelocity,
                 .listed = info->listed,
                 .waitFrame = true,
                 .waitForFrameNum = simulationFrame_,
                 .smoothing = info->smoothing,
                 .smoothingListed = info->smoothingListed};
    }
    if (SyncInfo* info = Info(record.GetCubeId())) info->smoothing.smoothing = false;
}

void PySyncContext::ResetAuthorityForClientRigidBodies(int32_t slot) {
    // An object that hears of its new owner may let go of its body, and with it of its record.
    for (const int32_t id : registry_.Keys()) {
        PySyncNeedSyncData* record = Find(id);
        if (!record || record->GetSyncOwner() != SyncOwner::OfClientIndex(slot)) continue;
        LogService::Log("Returning cube {0} to default authority", record->GetCubeId());
        const QVAvatar* avatar = AvatarOf(*record);
        int32_t index = 0;
        if (record->isAttachOnAvatar && avatar) {
            const int32_t uid = avatar->PlayerCharacter.PlayerUid();
            index = (avatar->PlayerCharacter.IsPlayer() ? SyncOwner::OfUid(uid) : SyncOwner::Server()).AuthorityIndex();
        } else {
            record->ResetAuthoritySequence();
            if (!avatar) record->ClearAuthorityManual();
        }
        record->IncreaseOwnershipSequence();
        if (physics::Body* body = record->Rigidbody(); body && body->IsSleeping()) body->WakeUp();
        // Last, as the object that hears of it may let go of the record.
        record->SetAuthorityIndex(index);
    }
}

void PySyncContext::TakeAuthorityOverObject(PySyncNeedSyncData& record) {
    if (!record.CanChangeAuthority()) return;
    record.SetAuthorityIndex(GetAuthorityIndex());
    record.IncreaseAuthoritySequence();
    if (IsServer()) {
        record.SetConfirmed();
    } else {
        record.ClearConfirmed();
        record.OnTransactToClientCallback();
    }
}

void PySyncContext::CollisionCallback(int32_t id1, int32_t id2, float relativeSpeed) {
    if (relativeSpeed * relativeSpeed <= HighEnergyCollisionThreshold * HighEnergyCollisionThreshold) return;
    for (const int32_t id : {id1, id2}) {
        if (SyncInfo* info = id != -1 ? Info(id) : nullptr) info->collidedAt = simulationFrame_;
    }
}

void PySyncContext::OnTouchStart(int32_t id1, int32_t id2) {
    if (id1 != id2 && Find(id1) && Find(id2)) interactions_.AddInteraction(id1, id2);
}

void PySyncContext::OnTouchFinish(int32_t id1, int32_t id2) {
    interactions_.RemoveInteraction(id1, id2);
}

void PySyncContext::ProcessInteractions() {
    const int32_t own = GetAuthorityIndex();
    std::unordered_set<int32_t> visited;
    std::vector<int32_t> pending;
    for (PySyncNeedSyncData* start : Records()) {
        if (start->GetAuthorityIndex() != own || start->IsHeldByPlayer()) continue;
        if (physics::Body* body = start->Rigidbody(); body && body->IsSleeping()) continue;
        pending.push_back(start->GetCubeId());
        while (!pending.empty()) {
            const int32_t id = pending.back();
            pending.pop_back();
            if (!visited.insert(id).second) continue;
            // Used up before the hand-overs, which tell the bodies' objects and may touch the table again.
            const std::vector<int32_t> touching = std::exchange(interactions_.GetInteractions(id).interactionsNew, {});
            for (const int32_t other : touching) {
                PySyncNeedSyncData* record = Find(other);
                if (!record || visited.contains(other)) continue;
                if (record->CanChangeAuthority()) TakeAuthorityOverObject(*record);
                // What this side does not simulate passes nothing on: its other contacts are not this side's.
                if (record->GetAuthorityIndex() == own) pending.push_back(other);
            }
        }
    }
    interactions_.GetAllData().Clear();
}

void PySyncContext::UpdateCubePriorityForConnection(ConnectionData& connection, int32_t toClientIndex) {
    UnsettleChangedBodies();
    PySyncLinkBodies& bodies = connection.bodies;
    // Waiting below zero in a state that stays as it is, a body needs no look until it changes. Settling moves the
    // last listed slot into this place, which is looked at next.
    for (size_t at = 0; at < bodies.Unsettled().size();) {
        const uint32_t slot = bodies.Unsettled()[at];
        SyncInfo& info = slots_[slot];
        PySyncLinkBodies::Row& row = bodies[slot];
        const auto settle = [&] {
            row.priority = -1;
            bodies.Settle(at);
        };
        if (!info.record) {
            bodies.Settle(at);
            continue;
        }
        const PySyncNeedSyncData& record = *info.record;
        float& accumulator = row.priority;
        if (record.IsHeldByPlayer()) {
            settle();
            continue;
        }
        const int32_t authority = record.GetAuthorityIndex();
        float increment = 1;
        if (IsClient()) {
            // A guest sends only what it simulates.
            if ((authority == 0 && !record.IsPendingCommit()) || (authority != 0 && authority != GetAuthorityIndex())) {
                settle();
                continue;
            }
        } else if (IsServer() && toClientIndex != -1 && authority != 0 &&
                   authority != SyncOwner::OfClientIndex(toClientIndex).AuthorityIndex()) {
            increment = record.isAttachOnAvatar ? 1 : 10;
        }
        accumulator += info.collidedAt + HighEnergyCollisionPriorityBoostNumFrames < simulationFrame_ ? increment : 10;

        physics::Body* body = record.Rigidbody();
        if (!row.sent || !body) {
            ++at;
            continue;
        }
        // The look at the start of the step saw each body as it is, and nothing moves while a step's packets are made.
        const SeenState& now = info.seen;
        const RigidBodyData& last = row.lastSent;
        if (IsServer() && (now.isKinematic != last.isKinematic || authority != last.authorityIndex ||
                           now.authorityManual != last.authorityManual)) {
            accumulator = 1'000'000;
        }
        // What has not moved since it was last sent waits, but for an avatar.
        if (!now.ChangedSince(last) && (info.noAvatar || !AvatarOf(record))) {
            info.noAvatar = info.noAvatar || record.Object() != nullptr;
            settle();
            continue;
        }
        ++at;
    }
}

RigidBodyState PySyncContext::GetCubeState(const PySyncNeedSyncData& record) {
    physics::Body& body = *record.Rigidbody();
    RigidBodySample sample;
    sample.position = body.Position();
    sample.rotation = body.Rotation();
    sample.authorityIndex = record.GetAuthorityIndex();
    sample.isKinematic = body.IsKinematic();
    sample.authorityManual = record.IsAuthorityManual();
    sample.active = !body.IsSleeping();
    sample.linearVelocity = body.Velocity();
    sample.angularVelocity = body.AngularVelocity();
    return PySyncSnapshot::GetCubeState(sample, Vector3{});
}

AvatarState PySyncContext::GetPlayerState(int32_t clientIndex, const QVAvatar& avatar) {
    const Node* node = avatar.GetGameObject();
    return {.client_index = clientIndex,
            .avatar_guid = avatar.GetGuid(),
            .head_position = node ? node->Position() : Vector3{},
            .head_rotation = node ? node->Rotation() : Quaternion{},
            .avatar_state = static_cast<uint8_t>(avatar.CurrPlayerState()),
            .avatar_speed = avatar.State.MoveSpeed()};
}

std::vector<BodyUpdate> PySyncContext::GetMostImportantCubeStateUpdates(ConnectionData& connection, int max) {
    std::vector<BodyUpdate> chosen;
    if (max <= 0) return chosen;
    // Most bodies rest, and wait below zero: only the others are sorted, those of equal priority in the order in
    // which they were registered.
    struct Candidate {
        uint32_t slot;
        float accumulator;
        uint64_t order;
    };
    std::vector<Candidate> sorted;
    for (const uint32_t slot : connection.bodies.Unsettled()) {
        const SyncInfo& info = slots_[slot];
        const float accumulator = connection.bodies[slot].priority;
        if (info.record && accumulator >= 0 && info.record->Rigidbody()) {
            sorted.push_back({slot, accumulator, info.order});
        }
    }
    std::ranges::sort(sorted, [](const Candidate& a, const Candidate& b) {
        return a.accumulator != b.accumulator ? a.accumulator > b.accumulator : a.order < b.order;
    });
    for (const auto& [slot, accumulator, order] : sorted) {
        if (static_cast<int>(chosen.size()) >= max) break;
        SyncInfo& info = slots_[slot];
        const PySyncNeedSyncData& record = *info.record;
        BodyUpdate& update = chosen.emplace_back();
        update.cubeId = info.id;
        update.state = GetCubeState(record);
        physics::Body& body = *record.Rigidbody();
        PySyncLinkBodies::Row& row = connection.bodies[slot];
        row.sent = true;
        row.lastSent = {.position = body.Position(),
                        .rotation = body.Rotation(),
                        .authorityIndex = record.GetAuthorityIndex(),
                        .isKinematic = body.IsKinematic(),
                        .authorityManual = record.IsAuthorityManual()};
        HoldIfHandedOverTo(connection, info);
    }
    return chosen;
}

void PySyncContext::ResetCubePriority(ConnectionData& connection, std::span<const BodyUpdate> sent) {
    const float rest = -std::floor(static_cast<float>(registry_.Size()) / static_cast<float>(MaxStateUpdates));
    for (const BodyUpdate& body : sent) {
        const std::optional<uint32_t> slot = SlotOf(body.cubeId);
        if (!slot) continue;
        connection.bodies[*slot].priority =
            slots_[*slot].record->isAttachOnAvatar ? rest - kAvatarPriorityPenalty : rest;
    }
}

}  // namespace qv
