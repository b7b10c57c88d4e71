/*
 * Ties an appearance item to the avatar that is its parent, and has the avatar's outfit put it on
 * and take it off.
 */
#include "characters/avatar/outfit/appearance.h"

#include "characters/avatar/avatar.h"

namespace qv {

QVAvatar* QVAvatarAppearance::GetAvatar() const {
    return avatar_.Get();
}

void QVAvatarAppearance::TrySetAvatar(QVAvatar& avatar) {
    if (avatar.Outfit.TryWear(*this)) avatar_ = avatar;
}

void QVAvatarAppearance::Reapply() {
    if (IsActive && avatar_) avatar_->Outfit.Apply(*this);
}

void QVAvatarAppearance::Awake() {
    QVEntity::Awake();
    Reapply();
}

void QVAvatarAppearance::OnParentChanged(QVEntity* parent, QVEntity*) {
    Unbind();
    if (auto* avatar = dynamic_cast<QVAvatar*>(parent)) TrySetAvatar(*avatar);
}

void QVAvatarAppearance::OnRemove() {
    Unbind();
    QVEntity::OnRemove();
}

void QVAvatarAppearance::Unbind() {
    // An item that TryWear refused has no avatar here, so its leaving does not disturb the one
    // that is worn.
    if (avatar_ && !avatar_->IsDestroyed()) avatar_->Outfit.Remove(*this);
    avatar_ = nullptr;
}

}  // namespace qv
