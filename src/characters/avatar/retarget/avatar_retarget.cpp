/*
 * Rebuilds an avatar's rig when this hidden child object awakes. The order matters: the parts are
 * bound first, then the bones are posed with the offsets, and the ragdoll is fitted last, to that
 * pose. The avatar is remembered when the parent changes, so Awake stops early for an object with
 * no avatar above it.
 */
#include "characters/avatar/retarget/avatar_retarget.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "engine/ragdoll/reaction.h"

namespace qv {

void QVAvatarRetarget::OnConstructed() {
    SetShowByEditorTree(false);
}

void QVAvatarRetarget::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVEntity::OnParentChanged(parent, oldParent);
    avatar_ = parent ? parent->As<QVAvatar>() : nullptr;
}

void QVAvatarRetarget::Awake() {
    QVEntity::Awake();
    QVAvatar* avatar = avatar_.Get();
    if (!avatar) return;
    AnimRetargetService::AddHumaniodAniReTarget(*avatar);
    if (BoneNode* root = avatar->GetBoneNode()) {
        // Without a clip the bones would keep whatever pose they were loaded in.
        if (!avatar->Animator.HasPlayables()) AnimRetargetService::BoneStandardization(*root, false);
        AnimRetargetService::Retargeting(*root);
        avatar->SetRootBoxCollider(root->bone.Get());
        AnimRetargetService::RetargetPhysAnim(*avatar);
        anim::Reaction* reaction = avatar->Humanoid.ReactionAvatar();
        // In the Hard mode the reaction keeps the mode it has.
        if (reaction && avatar->Humanoid.StableMode() != StableMode::Hard) {
            reaction->normalMode = anim::NormalMode::Unmapped;
        }
    }
    avatar->Humanoid.OnHealth();
}

}  // namespace qv
