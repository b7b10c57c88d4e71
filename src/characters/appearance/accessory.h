#pragma once

#include "characters/tools/hook_holder.h"
#include "world/parts/containers/model.h"

namespace qv {

class QVAccessory;

/// What a worn accessory does when it is taken off. It has nothing to store.
class QVAccessaryComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    /// Drops the hooks of an accessory that has woken without an avatar.
    void Awake();
    /// Lets the hooks collide again and puts them under the world's root, on the default layer. Taken off an avatar,
    /// they land in front of it with their joints rebuilt; from anything else they stay where they are. Nothing when
    /// the previous parent is gone.
    static void AccessaryDrop(QVAccessory& accessory);
};

/// A model that an avatar wears while it is the avatar's child: each of its hooks hangs on its body point. Taken off,
/// it drops its hooks in front of that avatar.
class QVAccessory : public QVModel, public HookHolder {
public:
    static void Describe(ClassSchema& s) { s.Class("Accessory", QVAccessoryIndex); }
    QVAccessaryComponent Accessary{*this};

    /// The avatar that wears it: the last avatar that was its parent, until it moves under anything else.
    QVAvatar* HolderAvatar() const override { return avatar_.Get(); }
    /// Links it to the avatar and enters it in the avatar's list, unless that list has it already.
    void SetAvatar(QVAvatar& avatar);

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;

private:
    void Unlink();

    Handle<QVAvatar> avatar_;
};

}  // namespace qv
