/*
 * Ties a placed object's waking and sleeping to its node, its physics synchronisation and its
 * links to joints and bodies. Waking asks for the node; sleeping detaches synchronisation, deletes
 * the node and drops the links, in that order. Synchronisation goes through the one host in
 * ObjectHooks; where none is set, the calls do nothing or answer with no owner. The joint links
 * form a graph, which the search for a joined avatar walks.
 */
#include "core/object_model/placed/scene_info.h"

#include <algorithm>
#include <unordered_set>

#include "core/object_model/entity_extension.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/object_model/placed/physics_sync_host.h"

namespace qv {
namespace {

using EntityExtension::IsValid;

constexpr int32_t kNoLocalPlayer = -1;

PhysicsSyncHost* SyncHost() {
    return ObjectHooks::Get().physicsSync;
}

template <class T>
void AddOnce(std::vector<Handle<T>>& set, T& member) {
    // Dead handles are dropped on each addition, so a set does not fill up with destroyed members;
    // a member already present keeps its place.
    std::erase_if(set, [](const Handle<T>& handle) { return !handle; });
    if (std::ranges::find(set, &member, &Handle<T>::Get) == set.end()) set.emplace_back(member);
}

template <class T>
void Remove(std::vector<Handle<T>>& set, const T& member) {
    std::erase_if(set, [&](const Handle<T>& handle) { return handle.Get() == &member; });
}

template <class T>
std::vector<T*> Living(const std::vector<Handle<T>>& set) {
    std::vector<T*> members;
    for (const Handle<T>& handle : set) {
        if (handle) members.push_back(handle.Get());
    }
    return members;
}

/// A depth-first search along joints that enters each object once.
class AvatarSearch {
public:
    AvatarSearch(const QVSceneInfo* excluded, bool playersOnly) : excluded_(excluded), playersOnly_(playersOnly) {}

    QVSceneInfo* From(QVSceneInfo& object) {
        if (IsWanted(object)) return &object;
        // Marking the object before its joints are walked is what ends the search on a ring of
        // joints.
        if (!visited_.insert(&object).second) return nullptr;
        const QVSceneInfo* assembly = object.GetAssembly();
        // A welded part is joined through its assembly, so the assembly's joints are walked in
        // place of its own.
        for (const JointEntity* joint : (IsValid(assembly) ? *assembly : object).RelationJoint()) {
            if (QVSceneInfo* found = IsValid(joint) ? Across(*joint, object) : nullptr) return found;
        }
        return nullptr;
    }

private:
    bool IsWanted(const QVSceneInfo& object) const {
        return EntityExtension::IsAvatar(&object) && &object != excluded_ && (!playersOnly_ || object.IsPlayerAvatar());
    }

    // Both ends are tried, as a joint taken from an assembly may have neither end equal to `from`.
    // An excluded avatar at an end gives up the joint, and the search goes on past an unwanted end
    // only where that object or its assembly is synchronised.
    QVSceneInfo* Across(const JointEntity& joint, const QVSceneInfo& from) {
        for (QVSceneInfo* end : {joint.ParentJoint(), joint.TargetJoint()}) {
            if (!end || end == &from) continue;
            if (end == excluded_) return nullptr;
            if (IsWanted(*end)) return end;
            QVSceneInfo* found = end->GetSyncNetComponent(true) ? From(*end) : nullptr;
            if (IsValid(found)) return found;
        }
        return nullptr;
    }

    const QVSceneInfo* excluded_;
    bool playersOnly_;
    std::unordered_set<const QVSceneInfo*> visited_;
};

}  // namespace

void QVSceneInfo::Awake() {
    QVEntity::Awake();
    GameObject.TryAddGameObject();
}

void QVSceneInfo::PutNodeAwayUntilUsed() {
    Node* node = GameObject.Go.Get();
    if (!IsActive || !node || node->ChildCount() != 0) return;
    EngineObjectFactory::CleanEntityLink(*node);
    SetGameObject(nullptr);
    node->DestroyImmediate();
    // Set last: while it is set, a GetGameObject call that finds no node makes one, which must not
    // happen during the destruction.
    nodeWaits_ = true;
}

Node* QVSceneInfo::MakeWaitingNode() const {
    // Made on first use, as a cache is: to whoever asks, the node has been there since the wake.
    auto& self = const_cast<QVSceneInfo&>(*this);
    // Cleared before the node is made, so that a GetGameObject call from the steps below does not
    // come back here. An object that is inactive or destroyed also stops waiting, and the caller
    // gets null.
    self.nodeWaits_ = false;
    if (!IsActive || IsDestroyed()) return nullptr;
    self.GameObject.MakeNode();
    self.PlaceRemadeNode();
    return GameObject.Go.Get();
}

void QVSceneInfo::Asleep() {
    QVEntity::Asleep();
    // Cleared first, so that nothing in the sleep makes a node again only to delete it.
    nodeWaits_ = false;
    DestroyPhySyncComponent(true);
    GameObject.TryDeleteGameObject();
    relations_.reset();
}

bool QVSceneInfo::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    return newType == FrameWorkType::WorkSpace && oldType != newType;
}

bool QVSceneInfo::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return oldType == FrameWorkType::WorkSpace && oldType != newType;
}

Vector3 QVSceneInfo::GetCameraFollowPoint() {
    const Node* node = GetGameObject();
    return node ? node->TransformPoint(GetBounds().center) : Vector3{};
}

bool QVSceneInfo::IsSubjectChildPart(const QVEntity* entity) const {
    const auto isSubject = [&](const QVEntity& other) { return other.GetGuid() == GetGuid(); };
    return entity && (isSubject(*entity) || entity->GetCurAncestry(isSubject));
}

std::array<Vector3, 6> QVSceneInfo::GetSubjectAllMarginCenter() {
    const Node* node = GetGameObject();
    if (!node) return {};
    const Vector3 e = GetBounds().extents * kBOX_EXTENTS_GAP;
    std::array<Vector3, 6> points{{{0, e.y, 0}, {0, -e.y, 0}, {e.x, 0, 0}, {-e.x, 0, 0}, {0, 0, e.z}, {0, 0, -e.z}}};
    for (Vector3& point : points) point = node->TransformPoint(point);
    return points;
}

void QVSceneInfo::AddPhySyncNetComponent(Component* rigidBody) {
    PhysicsSyncHost* host = SyncHost();
    // With containSplit set, a part whose assembly is synchronised already gets no data of its
    // own.
    if (!host || !GetGameObject() || IsDestroyed() || GetSyncNetComponent(true)) return;
    host->Attach(*this, rigidBody);
    Authority.UpdateAuthority();
}

void QVSceneInfo::DestroyPhySyncComponent(bool synsTrans) {
    PhysicsSyncHost* host = SyncHost();
    if (!host) return;
    // Taken before Detach, which clears the data. Only the object's own data is asked for, so a
    // welded part does not tear down its assembly's.
    const bool hadData = GetSyncNetComponent(false) != nullptr;
    if (hadData || GetSyncTouching(false)) host->Detach(*this);
    if (hadData && synsTrans && IsKindOf(QVScenePrimitiveIndex) && IsValid(this)) {
        static_cast<QVBasePrimitive*>(this)->Transform.SyncTransformInfo();
    }
}

int32_t QVSceneInfo::NetworkOwner() const {
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    return host ? host->GetNetworkOwner(*this) : PhysicsSyncHost::kNoNetworkOwner;
}

bool QVSceneInfo::IsServerAuthority() const {
    return NetworkOwner() == PhysicsSyncHost::kServerNetworkOwner;
}

// On a client, an object that the server did not create is always its own. Without a host both
// sides of the comparison are -1, so the client also simulates the server's objects; a server
// entity instead needs owner 0, and so answers false then.
bool QVSceneInfo::IsOwnAuthority() const {
    if (!IsClientEntity()) return IsServerEntity() && IsServerAuthority();
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    return !IsCreateByServer || NetworkOwner() == (host ? host->LocalPlayerId() : kNoLocalPlayer);
}

void QVSceneInfo::UpdatePriorityFrame() {
    PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    if (host && !IsClientEntity() && GetSyncNetComponent(true)) host->NoteInteraction(*this);
}

QVSceneInfo::Relations& QVSceneInfo::TakeRelations() {
    if (!relations_) relations_ = std::make_unique<Relations>();
    return *relations_;
}

void QVSceneInfo::AddRelateJoint(JointEntity& joint) {
    AddOnce(TakeRelations().joints, joint);
}

void QVSceneInfo::RemoveRelateJoint(const JointEntity& joint) {
    if (relations_) Remove(relations_->joints, joint);
}

std::vector<JointEntity*> QVSceneInfo::RelationJoint() const {
    // A fresh list, so a caller may add or remove joints while going through it.
    return relations_ ? Living(relations_->joints) : std::vector<JointEntity*>{};
}

void QVSceneInfo::AddRelateBody(QVEntity& body) {
    AddOnce(TakeRelations().bodies, body);
}

void QVSceneInfo::RemoveRelateBody(const QVEntity& body) {
    if (relations_) Remove(relations_->bodies, body);
}

std::vector<QVEntity*> QVSceneInfo::RelationBodys() const {
    return relations_ ? Living(relations_->bodies) : std::vector<QVEntity*>{};
}

QVSceneInfo* QVSceneInfo::GetAvatarRelateJoint(const QVSceneInfo* excludedAvatar, bool getPlayer) {
    return AvatarSearch(excludedAvatar, getPlayer).From(*this);
}

}  // namespace qv
