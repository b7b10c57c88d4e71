/*
 * Turns each change of a tool's parent into being held, carried or dropped. OnParentChanged links
 * the tool to an avatar or unlinks it, and raises the events; AfterParentChange then puts a tool
 * that is no longer held on the ground. The tool's avatar_ and the avatar's CurrentTool are two
 * ends of one link, set in Equip and cleared in Unlink. A drop that must wait for a welded
 * assembly is kept in dropPoint_ until OnHookRefreshed finishes it.
 */
#include "characters/tools/tool.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool_entity_service.h"
#include "characters/tools/tool_events.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/player_records.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/welds/split_parent.h"

namespace qv {
namespace {

void Raise(const QVTool& tool, QVEventType event) {
    LuaCmdService::ProcessLuaEvent(tool.owner, LuaCmdService::ConcatGuid, event, tool.GetGuid());
}

bool HasRoomForAnother(const QVAvatar& avatar) {
    const QVBackpack* backpack = QVBackpack::Of(avatar);
    const QVStarterPack* pack = QVStarterPack::Of(avatar.owner);
    // Without a backpack or a starter pack there is no limit to apply.
    if (!backpack || !pack) return true;
    // The tool in the hand takes up a cell too. With 10 cells, 9 tools in the backpack and one in
    // the hand make 10, which is not less than 10, so there is no room.
    const size_t carried = backpack->GetChildren().size() + (avatar.CurrentTool ? 1 : 0);
    return std::cmp_less(carried, pack->BackpackInit.BackpackCellCount());
}

/// The avatar that holds or carries the children of that entity, or null.
const QVAvatar* BearerOf(const QVEntity& container) {
    const QVEntity* above = container.GetParent();
    // A backpack leads through its player to the character, and a starter pack to the avatar above
    // it. Any other container counts only if it is an avatar itself.
    if (above && container.As<QVBackpack>()) {
        const auto* player = above->As<QVPlayer>();
        return player ? player->GetCharacter() : nullptr;
    }
    return above && container.As<QVStarterPack>() ? above->As<QVAvatar>() : container.As<QVAvatar>();
}

bool WaitsForAssembly(const QVHook& hook) {
    const WeldedAssembly* assembly = hook.SplitParent();
    if (!assembly) return hook.PhysicsProperty.IsSplit() || hook.HasValidSplitJoint();
    // An assembly that exists but has no members yet still counts as one to wait for.
    return EntityExtension::IsValid(assembly) && assembly->Members().empty();
}

}  // namespace

QVToolComponent::QVToolComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVToolComponent>()) {}

void QVToolComponent::Describe(Schema<QVToolComponent>& s) {
    using Self = QVToolComponent;
    using Old = legacy::ToolComponent;
    s.Component("Tool", ToolComponentIndex);
    s.Field("ToolIconID", Key{0}, &Self::ToolIconID).Legacy(&Old::ToolIconID);
    s.Field("IsSpritLinked", Key{1}, &Self::IsSpritLinked).Legacy(&Old::IsSpritLinked);
    s.Field("IsCouldPickUp", Key{2}, &Self::IsCouldPickUp).Legacy(&Old::IsCouldPickUp);
    s.Accessor("ToolMarkedId", Key{3}, &Self::GetObjGuid).LoadOnly();
    s.Dropped<int64_t>("GoodsID_ToolIconID", Key{4});
    s.Dropped<ToolState>("State", Key{5});
    // Keys 4 and 5 stay taken by the dropped fields, so this one keeps key 6.
    s.Field("CurOwner", Key{6}, &Self::CurOwner).Legacy(&Old::CurOwner);
}

QVAvatar* QVTool::HolderAvatar() const {
    return avatar_.Get();
}

void QVTool::OfferTo(QVAvatar& avatar) {
    if (IsFree() && HasRoomForAnother(avatar)) SetParent(&avatar);
}

void QVTool::OnHookTouched(QVHook& hook, QVAvatar& avatar) {
    // IsFree is tested first, so touching a held or blocked tool doesn't use up the turn.
    if (!IsFree() || !QVToolEntityService::TakePickUpTurn()) return;
    OfferTo(avatar);
    // Taken, or left lying for want of room, the hook is fitted to the body of the avatar that touched it.
    AvatarHooks::Call(AvatarHooks::Get().fitHookToBodySize, avatar, hook);
}

void QVTool::PutAway(const QVAvatar& avatar) {
    const QVBackpack* backpack = QVBackpack::Of(avatar);
    backpack ? SetParent(backpack) : Destroy();
}

void QVTool::BlockPickUpForAWhile() {
    Tool.IsCouldPickUp.Set(false);
    // Each move blocks anew, so the wait of an earlier one does not cut this one short.
    GameResourceManager::Instance().Delay(kPickUpBlockSeconds, [tool = Handle<QVTool>(*this), block = ++blocks_] {
        // The tool may be gone by now, hence the handle. If it moves at 0 and at 2 seconds, the
        // first wait ends at 3 with block 1 while blocks_ is 2, and does nothing; the second ends
        // at 5 and frees the tool.
        if (tool && tool->blocks_ == block) tool->Tool.IsCouldPickUp.Set(true);
    });
}

void QVTool::OnParentChanged(QVEntity* parent, QVEntity* /*oldParent*/) {
    if (!parent) return;
    if (auto* avatar = parent->As<QVAvatar>()) return Equip(*avatar);
    // While the editor edits, nobody picks anything up, and the block would change what the author saves.
    if (!CoreFunction::IsStudioAndNonRun()) BlockPickUpForAWhile();
    // Here avatar_ still names the last holder. A tool that goes from a backpack to the ground has
    // none, so it raises no events.
    if (avatar_) UnEquip(*parent);
}

void QVTool::Equip(QVAvatar& avatar) {
    // A tool passed straight from one avatar to another must first let go of the former, whose
    // CurrentTool would otherwise still name it.
    Unlink();
    if (auto* displaced = static_cast<QVTool*>(avatar.CurrentTool.Get())) displaced->PutAway(avatar);
    // The scripts that heard of that may have moved this tool on.
    if (IsDestroyed() || GetParent() != &avatar) return;
    // Both ends are set before the event, so its handlers find the tool in the hand.
    avatar_ = avatar;
    avatar.CurrentTool = *this;
    Tool.IsCouldPickUp.Set(false);
    Raise(*this, kToolEquipped);
}

void QVTool::UnEquip(const QVEntity& parent) {
    Unlink();
    Raise(*this, kToolUnequipped);
    // This comes in addition to the unequipped event, and only if the new parent is the workspace
    // itself, not something inside it.
    if (&parent == CoreFunction::GetWorkSpaceEntity(owner)) Raise(*this, kToolDropped);
}

void QVTool::Unlink() {
    QVAvatar* avatar = std::exchange(avatar_, {}).Get();
    // CurrentTool may already name another tool, which must not be cleared.
    if (avatar && avatar->CurrentTool.Get() == this) avatar->CurrentTool = {};
}

void QVTool::OnRemove() {
    Unlink();
    QVModel::OnRemove();
}

void QVTool::Awake() {
    QVModel::Awake();
    WalkDescendant<QVBasePrimitive>([](QVBasePrimitive& part) { part.Transform.SyncFromUTransform(); });
}

bool QVTool::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    // A tool in a backpack meets neither condition: it has no avatar_, and its framework is not
    // the workspace.
    return (avatar_ && avatar_->IsActive) || newType == FrameWorkType::WorkSpace;
}

bool QVTool::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    // Only leaving the workspace puts a tool to sleep, so one that moves about within it stays
    // awake.
    if (oldType != FrameWorkType::WorkSpace || newType == oldType) return false;
    // Holding has switched the hooks' collisions off, and they must not be stored so.
    if (dynamic_cast<QVBackpack*>(GetParent())) {
        for (QVHook* hook : Hooklist()) QVToolEntityService::SetAllChildsColliderValue(*hook, false);
    }
    return true;
}

void QVTool::AfterParentChange(QVEntity* parent, QVEntity* oldParent) {
    QVModel::AfterParentChange(parent, oldParent);
    // A tool without an old parent is being placed for the first time, not dropped, and keeps its
    // position.
    if (!avatar_ && IsActive && oldParent) ToolDrop(*oldParent);
}

void QVTool::ToolDrop(const QVEntity& oldParent) {
    const QVAvatar* bearer = BearerOf(oldParent);
    const bool wasHeld = oldParent.As<QVAvatar>() != nullptr;
    for (QVHook* hook : Hooklist()) {
        QVToolEntityService::SetAllChildsColliderValue(*hook, false);
        // With nobody to drop it, the tool gets its collisions back but stays where it is.
        if (!bearer) continue;
        const Vector3 point = CoreFunction::GetMainPlayerForwardPosition(*bearer);
        if (!wasHeld && WaitsForAssembly(*hook)) {
            // Out of a backpack the assembly may still have to be built. The point is kept, and
            // the loop ends at the first hook that waits.
            dropPoint_ = point;
            return;
        }
        ToolSetPlacePos(point, *hook);
        if (wasHeld && hook->Hook.HookPart() != HookHumanoidBodyPart::None) {
            // Hanging on the body updated the joint for that pose, so it is switched off and
            // updated again at the new place.
            QVToolEntityService::DisablePhysJoint(*hook);
            QVToolEntityService::UpdatePhysJoint(*hook);
        }
    }
}

void QVTool::ToolSetPlacePos(Vector3 point, QVHook& hook) {
    PutDown(point, hook);
    if (auto* assembly = static_cast<QVSplitParent*>(hook.SplitParent())) {
        assembly->Awake();
        assembly->SplitTree.IsHook = false;
        assembly->AddUpdateEntity();
    }
    AvatarHooks::Call(AvatarHooks::Get().revertHookSize, hook);
}

void QVTool::OnHookRefreshed(QVHook& hook) {
    // The exchange empties dropPoint_ in any case, so the point serves once, and a tool that has
    // been taken up again meanwhile is not pulled out of the hand.
    if (const std::optional<Vector3> point = std::exchange(dropPoint_, std::nullopt); point && !avatar_) {
        QVToolEntityService::SetAllChildsColliderValue(hook, false);
        PutDown(*point, hook);
        AvatarHooks::Call(AvatarHooks::Get().revertHookSize, hook);
    }
}

void QVTool::PutDown(Vector3 point, QVHook& hook) {
    QVBasePrimitive& target = QVToolEntityService::MovedWith(hook);
    if (Node* node = target.GetGameObject()) {
        // The node leaves the body point before the world pose is set below.
        EngineObjectFactory::SetParent(node, owner);
        node->SetLayerRecursively(LayerDefine::DefaultLayer);
    }
    // A room's clients learn the place from the server.
    if (!IsServerEntity()) return;
    target.Transform.SetWorldRotation({});
    // The target is raised by half the hook's height: with a Y scale of 2, a point at height 5
    // gives 6.
    target.Transform.SetWorldPosition(point + Vector3::Up() * (hook.Transform.Scale().y / 2));
}

}  // namespace qv
