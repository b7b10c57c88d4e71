#pragma once

#include <array>
#include <string>
#include <string_view>

#include "characters/avatar/outfit/appearance.h"
#include "core/scene_format/enums/avatar_enums.h"

namespace qv {

class Node;

/// The name of a point's node in the skeleton, and of its property, such as "HatPoint". Empty for None.
std::string_view NameOf(HookHumanoidBodyPart point);

/// The points of one body part at which things are worn. Each is the local position of a node under that part's slot:
/// the child that is named after the point.
class QVBodyPointComponent : public QVComponent {
public:
    /// The head's.
    static constexpr int kMaxPoints = 7;

    /// For any slot but the root.
    QVBodyPointComponent(QVEntity& entity, BodySlot slot);

    /// The body part whose points these are.
    BodySlot Slot() const { return slot_; }
    /// How many points the part has, from 1 to kMaxPoints; their keys run from 0.
    int PointCount() const;
    /// The local position of a point's node under its part's slot, in metres.
    Vector3 Point(int key) const { return points_.at(static_cast<size_t>(key)); }
    /// Marks the point even if it is unchanged, and moves its node, and only that, on a living avatar.
    void SetPoint(int key, Vector3 offset);
    /// Moves the nodes of all its points. One that the skeleton lacks is skipped.
    void ExecuteAvatarPoint(QVAvatar& avatar) const;

    /// The name of the part's slot in the skeleton, such as "rightarm_slot".
    std::string GetSlotName() const;
    /// The avatar that the body point hangs under, or null, also while the body point is not worn.
    QVAvatar* TryGetAvatarEntity() const;
    /// The waist's way of placing a point again by its property name, "WaistPoint" or "BeltPoint", once the avatar's
    /// skeleton is loaded: it is marked again and its node moved. Any other name, or any other part, does nothing.
    void ReplaceProperty(std::string_view proName);
    using QVComponent::ReplaceProperty;

private:
    const Node* SlotOn(QVAvatar& avatar) const;
    /// Moves the node of one point under its slot, if the slot has it.
    void PlacePoint(const Node& slot, int key) const;

    BodySlot slot_;
    std::array<Vector3, kMaxPoints> points_{};
};

/// Says where on each part of an avatar tools and accessories are hung.
class QVBodyPoint : public QVAvatarAppearance {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyPoint", QVBodyPointIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::BodyPoint;

    /// One component for each body part, named after it.
    QVBodyPointComponent Chest{*this, BodySlot::Chest};
    QVBodyPointComponent Head{*this, BodySlot::Head};
    QVBodyPointComponent Hip{*this, BodySlot::Hip};
    QVBodyPointComponent LeftArm{*this, BodySlot::LeftArm};
    QVBodyPointComponent LeftFoot{*this, BodySlot::LeftFoot};
    QVBodyPointComponent LeftHand{*this, BodySlot::LeftHand};
    QVBodyPointComponent LeftLowerLeg{*this, BodySlot::LeftLowerLeg};
    QVBodyPointComponent LeftPalm{*this, BodySlot::LeftPalm};
    QVBodyPointComponent LeftUpperLeg{*this, BodySlot::LeftUpperLeg};
    QVBodyPointComponent RightArm{*this, BodySlot::RightArm};
    QVBodyPointComponent RightFoot{*this, BodySlot::RightFoot};
    QVBodyPointComponent RightHand{*this, BodySlot::RightHand};
    QVBodyPointComponent RightLowerLeg{*this, BodySlot::RightLowerLeg};
    QVBodyPointComponent RightPalm{*this, BodySlot::RightPalm};
    QVBodyPointComponent RightUpperLeg{*this, BodySlot::RightUpperLeg};
    QVBodyPointComponent Waist{*this, BodySlot::Waist};
    QVBodyPointComponent LeftShoulder{*this, BodySlot::LeftShoulder};
    QVBodyPointComponent RightShoulder{*this, BodySlot::RightShoulder};

    /// Null for the root.
    QVBodyPointComponent* PointsOf(BodySlot slot) const;

    AppearanceKind Kind() const override { return kKind; }
    void Awake() override;
};

}  // namespace qv
