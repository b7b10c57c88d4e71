/*
 * Keeps an accessory and the avatar wearing it linked from both sides, and drops its hooks into
 * the world once it wakes unworn. A change of parent drives the link: SetAvatar and Unlink update
 * the handle and the outfit's list together. Awake then finds no holder and uses the old parent to
 * decide where the hooks land.
 */
#include "characters/appearance/accessory.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool_entity_service.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/layer_define.h"

namespace qv {

void QVAccessaryComponent::Awake() {
    auto* accessory = Entity().As<QVAccessory>();
    if (accessory && !accessory->HolderAvatar()) AccessaryDrop(*accessory);
}

void QVAccessaryComponent::AccessaryDrop(QVAccessory& accessory) {
    const QVEntity* oldParent = accessory.GetOldParent();
    if (!oldParent) return;
    const auto* avatar = oldParent->As<QVAvatar>();
    // A room's clients learn where the hooks landed from the server.
    const bool places = accessory.IsServerEntity();
    for (QVHook* hook : accessory.Hooklist()) {
        QVToolEntityService::SetAllChildsColliderValue(*hook, false);
        // The node to move may belong to another part than the hook, so parent, position and layer
        // are applied to this one.
        QVBasePrimitive& moved = QVToolEntityService::MovedWith(*hook);
        Node* node = moved.GetGameObject();
        if (node) EngineObjectFactory::SetParent(node, accessory.owner);
        if (avatar) {
            // Joints are rebuilt after the move, so that they are made at the new position.
            if (places) moved.Transform.SetWorldPosition(CoreFunction::GetMainPlayerForwardPosition(*avatar));
            QVToolEntityService::DisablePhysJoint(*hook);
            QVToolEntityService::UpdatePhysJoint(*hook);
            AvatarHooks::Call(AvatarHooks::Get().revertHookSize, *hook);
        }
        if (node) node->SetLayerRecursively(LayerDefine::DefaultLayer);
    }
}

void QVAccessory::SetAvatar(QVAvatar& avatar) {
    if (avatar.Outfit.IsContianAccessory(*this)) return;
    // Straight from one avatar to another: the first no longer wears it.
    if (avatar_ && avatar_.Get() != &avatar) Unlink();
    avatar_ = avatar;
    avatar.Outfit.AddAccessory(*this);
}

void QVAccessory::Unlink() {
    // The handle is emptied before the list is touched, so a repeated call does nothing; an avatar
    // already gone is skipped.
    if (QVAvatar* avatar = std::exchange(avatar_, {}).Get()) avatar->Outfit.RemoveAccessory(*this);
}

void QVAccessory::OnParentChanged(QVEntity* parent, QVEntity* /*oldParent*/) {
    // Without a parent it is on its way somewhere, and stays linked.
    if (!parent) return;
    if (auto* avatar = parent->As<QVAvatar>()) return SetAvatar(*avatar);
    Unlink();
}

void QVAccessory::OnRemove() {
    Unlink();
    QVModel::OnRemove();
}

void QVAccessory::Awake() {
    QVModel::Awake();
    if (!Hooklist().empty()) Accessary.Awake();
    WalkDescendant<QVBasePrimitive>([](QVBasePrimitive& part) { part.Transform.SyncFromUTransform(); });
}

bool QVAccessory::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    // Worn by an inactive avatar, it wakes only when moving to the workspace.
    return (avatar_ && avatar_->IsActive) || newType == FrameWorkType::WorkSpace;
}

}  // namespace qv
