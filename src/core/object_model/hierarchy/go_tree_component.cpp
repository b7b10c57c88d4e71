/*
 * Keeps the scene tree consistent while entities move. A move is described by three things: the
 * parent id that the entity stores, the GUID list of its parent, and listedBy_, which names the
 * entity whose list really holds it. SetParentId and OnParentIdChanged both check for loops and
 * depth, then run ProcessMove, which updates the lists before it tells hooks, script events and
 * replication. The old parent id is brought level with the new one only at the end, so listeners
 * can still ask where the entity came from.
 */
#include "core/object_model/hierarchy/go_tree_component.h"

#include <algorithm>

#include "core/object_model/entity.h"
#include "core/object_model/hierarchy/go_tree_helper.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/hierarchy/tree_events.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {
namespace {

// Names the parent both in the schema and in the change tag that SetParentId sets, so the two have
// to stay the same key.
constexpr Key kParentKey{1};

// Entities of these classes do not hide their children from clients, although they have the
// StarterPlayers type.
constexpr int16_t kFixedStarterObjects[] = {QVStarterCharacterScriptsIndex, QVStarterPlayersIndex,
                                            QVStarterPlayerScriptsIndex, QVPlatformAvatarIndex, QVStarterCameraIndex};

bool HidesChildrenFromClients(const QVEntity& entity) {
    return QVGoTreeComponent::IsServerFrameWorkType(entity.GoTree.ServiceType(), entity.Info.ClassNameIndex());
}

}  // namespace

QVGoTreeComponent::QVGoTreeComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVGoTreeComponent>()) {}

QVGoTreeComponent::~QVGoTreeComponent() = default;

void QVGoTreeComponent::Describe(Schema<QVGoTreeComponent>& s) {
    using Self = QVGoTreeComponent;
    using Old = legacy::GoTreeComponent;
    s.Component("GoTree", GoTreeComponentIndex);
    s.NotSynced();  // Moves have messages of their own.
    s.Dropped<int32_t>("TempOldGoTreeId", Key{0});
    s.Accessor("Parent", kParentKey, &Self::Parent, &Self::SetParentId).Cloned().Legacy(&Old::ParentId);
}

// Closes the gap at the front before answering: {7, 8, 9} with one entry removed becomes {8, 9}
// and the count returns to 0. The answer is the live list, so a caller that moves or destroys
// children while looping over it needs a copy.
const std::vector<int32_t>& QVGoTreeComponent::Childs() const {
    static const std::vector<int32_t> none;
    if (!childs_) return none;
    std::vector<int32_t>& guids = childs_->guids;
    guids.erase(guids.begin(), guids.begin() + std::exchange(childs_->removedAtFront, 0));
    return guids;
}

// Looks past the gap without closing it, which keeps a removal from the front free of any
// shifting.
std::optional<int32_t> QVGoTreeComponent::FirstChild() const {
    if (!childs_ || childs_->removedAtFront >= childs_->guids.size()) return std::nullopt;
    return childs_->guids[childs_->removedAtFront];
}

bool QVGoTreeComponent::IsListedBy(const QVEntity& entity) const {
    return listedBy_ == entity.GetGuid();
}

void QVGoTreeComponent::SetServiceType(FrameWorkType type) {
    serviceType_ = type;
    QVEventService::SendOut(EventTypeServiceTypeChanged, Entity());
}

// Before deserialisation the parent is not looked up, so neither the loop check nor the move runs
// and both ids are simply recorded. A GUID that resolves to nothing also passes the check and is
// stored.
void QVGoTreeComponent::SetParentId(int32_t parentGuid) {
    if (parentGuid == parentId_ || Entity().IsDestroyed()) return;
    const QVEntity* parent = Entity().IsDeserialized ? Entity().Resolve(parentGuid) : nullptr;
    if (parent && !CanHangUnder(*parent)) return;
    SetPropertyTag(kParentKey.value);
    oldParentId_ = std::exchange(parentId_, parentGuid);
    if (Entity().IsDeserialized) ProcessMove();
}

void QVGoTreeComponent::OnParentIdChanged() {
    if (Entity().IsDestroyed()) return;
    // The new id is already in place here, so a refusal has to undo it. listedBy_ still names the
    // last parent whose list was joined, and both ids go back to that.
    if (const QVEntity* parent = Entity().GetParent(); parent && !CanHangUnder(*parent)) {
        parentId_ = oldParentId_ = listedBy_;
        return;
    }
    ProcessMove();
}

// Climbs from the new parent twice, once along each kind of link, and refuses if it meets this
// entity or runs out of room. With a subtree of 3 levels the room is 253, so the parent may have
// at most 252 entities above it. The limit also ends the climb should the links above already form
// a ring.
bool QVGoTreeComponent::CanHangUnder(const QVEntity& parent) const {
    // A parent id and a list entry can disagree, and neither may close a ring.
    const int room = kMaxDepth - Height();
    for (const auto link : {&QVGoTreeComponent::parentId_, &QVGoTreeComponent::listedBy_}) {
        int depth = 0;
        for (const QVEntity* above = &parent; above; above = above->Resolve(above->GoTree.*link)) {
            if (above->GetGuid() != GetObjGuid() && ++depth <= room) continue;
            LogService::LogError("\"{}\" cannot hang under \"{}\": the tree would loop or be too deep", Entity().Name(),
                                 parent.Name());
            return false;
        }
    }
    return true;
}

// A leaf has height 1. A listed child counts only if its own listedBy_ agrees, so an outdated
// entry adds no levels.
int QVGoTreeComponent::Height() const {
    int below = 0;
    for (const int32_t guid : Childs()) {
        const QVEntity* child = Entity().Resolve(guid);
        if (child && child->GoTree.IsListedBy(Entity())) below = std::max(below, child->GoTree.Height());
    }
    return below + 1;
}

// Without a parent, the old one is not looked up and no list is touched: the entity stays listed
// where it was, and the old ancestors are not told.
void QVGoTreeComponent::ProcessMove() {
    QVEntity& entity = Entity();
    QVEntity* parent = entity.GetParent();
    QVEntity* oldParent = parent ? entity.Resolve(oldParentId_) : nullptr;
    // Joins before anything is announced, so that hooks and listeners find the entity among its
    // new parent's children.
    if (parent) JoinChildList(*parent);
    ObjectHooks::Get().parentChanging.Emit(entity);
    entity.OnParentChanged(parent, oldParent);

    // A function and not a stored value, because the parent's type is read again after the events
    // have run.
    const auto underRoot = [&] { return parent->GoTree.serviceType_ != FrameWorkType::INVALID; };
    // A parent outside every root takes the entity out of service: it gets the INVALID type and a
    // general change event, but no ancestor events and no replication.
    if (parent && !underRoot()) {
        SetServiceType(FrameWorkType::INVALID);
        QVEventService::SendOut(EventTypeGoTreeChangeEvent, entity);
    } else {
        TreeEvents::Moved(entity, oldParent, parent);
        // A script may have destroyed it by now, which has been reported already.
        if (entity.IsDestroyed()) return;
        if (parent && underRoot()) ReportMove(oldParent, *parent);
        entity.AfterParentChange(parent, oldParent);
    }
    // Comes last because everything above may ask for the previous parent through OldParentId.
    oldParentId_ = parentId_;
}

// Leaves the old list first, so that the entity is not listed twice. Joining the same parent again
// therefore moves it to the end. The bounds of both holders are marked, as each has gained or lost
// a child.
void QVGoTreeComponent::JoinChildList(QVEntity& parent) {
    BoundsUtils::SetGameEntityBoundCacheDirty(LeaveChildList());
    std::unique_ptr<ChildList>& list = parent.GoTree.childs_;
    if (!list) list = std::make_unique<ChildList>();
    list->guids.push_back(GetObjGuid());
    listedBy_ = parent.GetGuid();
    BoundsUtils::SetGameEntityBoundCacheDirty(&parent);
}

// Clears listedBy_ even when the holder can no longer be found; the holder is returned only if its
// list really had the entry.
QVEntity* QVGoTreeComponent::LeaveChildList() {
    QVEntity* holder = Entity().Resolve(std::exchange(listedBy_, 0));
    return holder && holder->GoTree.RemoveChild(GetObjGuid()) ? holder : nullptr;
}

bool QVGoTreeComponent::RemoveChild(int32_t guid) {
    if (!childs_) return false;
    // A list that nobody reads must not grow for ever.
    if (childs_->removedAtFront > childs_->guids.size() / 2) Childs();
    // Removing the first child only widens the gap. In a list of 10, six such removals shift
    // nothing, and the seventh call first cuts the list down to the 4 that remain.
    if (FirstChild() == guid) {
        ++childs_->removedAtFront;
        return true;
    }
    std::vector<int32_t>& guids = childs_->guids;
    // The search must start behind the gap, where old GUIDs still lie. If 5 leaves {5, 6} and
    // joins again, the list reads {5, 6, 5} with a gap of 1, and only the last 5 counts.
    const auto found = std::find(guids.begin() + childs_->removedAtFront, guids.end(), guid);
    if (found == guids.end()) return false;
    guids.erase(found);
    return true;
}

// Turns a move into what clients and team editing must hear. From visible to hidden is a delete
// for clients, from hidden to visible a creation, and between two visible places a plain change of
// parent. Between two hidden places only team editing is told.
void QVGoTreeComponent::ReportMove(const QVEntity* oldParent, const QVEntity& parent) {
    const ObjectHooks& hooks = ObjectHooks::Get();
    const bool wasHidden = !oldParent || HidesChildrenFromClients(*oldParent);
    if (HidesChildrenFromClients(parent)) {
        if (!wasHidden) hooks.syncDelete.Emit(Entity());
        hooks.teamEditSetParent.Emit(Entity(), wasHidden);
    } else {
        // wasHidden is true without an old parent, so testing it first keeps the pointer from
        // being followed when null. Coming from outside every root also counts as a creation.
        const bool isCreate = wasHidden || oldParent->GoTree.serviceType_ == FrameWorkType::INVALID;
        hooks.syncSetParent.Emit(Entity(), isCreate);
        hooks.teamEditSetParent.Emit(Entity(), isCreate);
    }
}

void QVGoTreeComponent::UpdateGoTree() {
    const auto* placed = Entity().As<QVSceneInfo>();
    if (!placed || !placed->GetGameObject() || !GoTreeHelper::IsGoTreeValid(parentId_)) return;
    const QVEntity* parent = Entity().GetParent();
    // The hook may be unset, so it is tested before it is called.
    const auto& forget = ObjectHooks::Get().forgetLoadedPart;
    if (parent && parent->As<QVSceneInfo>() && forget) forget(Entity(), *parent);
}

void QVGoTreeComponent::OnEditDestroy() {
    // A second deletion must not overwrite the remembered place, or undoing it would lead back to
    // the delete folder. The value is optional because 0, no parent, is also a place to return to.
    if (!editorOldParentId_) editorOldParentId_ = parentId_;
    Entity().SetParent(RootObjService::GetRootEntityByType(FrameWorkType::EditorDelete, Owner()));
}

void QVGoTreeComponent::OnEditDestroyResume() {
    // Taking the value also clears it, so a second undo does nothing and a later deletion
    // remembers afresh.
    if (const std::optional<int32_t> parentGuid = std::exchange(editorOldParentId_, std::nullopt)) {
        SetParentId(*parentGuid);
    }
}

bool QVGoTreeComponent::IsServerFrameWorkType(FrameWorkType type, int16_t classIndex) {
    return IsStarterFrameWorkType(type) || type == FrameWorkType::ServerLogic || type == FrameWorkType::ServerStorage ||
           IsStarterPlayer(type, classIndex);
}

bool QVGoTreeComponent::IsStarterFrameWorkType(FrameWorkType type) {
    return type == FrameWorkType::StarterPack || type == FrameWorkType::GameUI;
}

bool QVGoTreeComponent::IsStarterPlayer(FrameWorkType type, int16_t classIndex) {
    return type == FrameWorkType::StarterPlayers && std::ranges::count(kFixedStarterObjects, classIndex) == 0;
}

}  // namespace qv
