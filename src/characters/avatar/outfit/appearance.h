#pragma once

#include "characters/avatar/body_slot.h"
#include "core/object_model/entity.h"

namespace qv {

class QVAvatar;
class QVScenePrimitive;

/// An avatar wears at most one of each.
enum class AppearanceKind : uint8_t { Shirt, Pants, Shoes, Face, BodyColors, BodyPoint };

inline constexpr size_t kAppearanceKindCount = static_cast<size_t>(AppearanceKind::BodyPoint) + 1;

/// A child that gives an avatar its look. It is bound to its parent, and awake, while it is the one of its kind that
/// this avatar wears.
class QVAvatarAppearance : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("AvatarAppearance", QVAvatarAppearanceIndex); }
    virtual AppearanceKind Kind() const = 0;

    /// The avatar that wears it, or null.
    QVAvatar* GetAvatar() const;
    /// Binds to the avatar, unless that wears another of this kind.
    void TrySetAvatar(QVAvatar& avatar);
    /// Puts it on every part of its avatar again, if it is worn and awake.
    void Reapply();

    /// Puts it on one part of its avatar, if it belongs there.
    virtual void ApplyTo(BodySlot /*slot*/, QVScenePrimitive& /*part*/) {}
    /// It has left the avatar: takes it off one part. With `isReplaced`, another of its kind is about to be put on.
    virtual void TakeOff(BodySlot /*slot*/, QVScenePrimitive& /*part*/, bool /*isReplaced*/) {}
    /// Takes over the look of an item of its own kind from the shop, which is worn at that weight.
    virtual void MergeFrom(QVAvatarAppearance& /*item*/, uint8_t /*weight*/) {}

    void Awake() override;
    bool CheckAwake(FrameWorkType, FrameWorkType) override { return GetAvatar() != nullptr; }
    bool CheckAsleep(FrameWorkType, FrameWorkType) override { return IsActive && !GetAvatar(); }
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;

private:
    void Unbind();

    Handle<QVAvatar> avatar_;
};

}  // namespace qv
