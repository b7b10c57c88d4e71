/*
 * Holds a skin colour for each body part and paints it on the avatar that wears the item. One
 * table links name, slot, property and legacy field, and registration, SetAll and ApplyTo all work
 * from it. A changed colour leads to Repaint, which finds the part in that slot and hands it to
 * ApplyTo.
 */
#include "characters/avatar/outfit/body_colors.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using Self = QVBodyColorsComponent;
using Old = legacy::BodyColorsComponent;

struct ColorRow {
    std::string_view name;
    BodySlot slot;
    Property<Vector3> Self::*field;
    // Null where the legacy record has no such colour, as for the two shoulders.
    Vector3 Old::*old;
};

/// In the order of their keys.
constexpr ColorRow kColors[] = {
    {"ChestColor", BodySlot::Chest, &Self::ChestColor, &Old::ChestColor},
    {"HeadColor", BodySlot::Head, &Self::HeadColor, &Old::HeadColor},
    {"LeftArmColor", BodySlot::LeftArm, &Self::LeftArmColor, &Old::LeftArmColor},
    {"LeftFootColor", BodySlot::LeftFoot, &Self::LeftFootColor, &Old::LeftFootColor},
    {"LeftHandColor", BodySlot::LeftHand, &Self::LeftHandColor, &Old::LeftHandColor},
    {"LeftLowerLegColor", BodySlot::LeftLowerLeg, &Self::LeftLowerLegColor, &Old::LeftLowerLegColor},
    {"LeftUpperLegColor", BodySlot::LeftUpperLeg, &Self::LeftUpperLegColor, &Old::LeftUpperLegColor},
    {"RightArmColor", BodySlot::RightArm, &Self::RightArmColor, &Old::RightArmColor},
    {"RightFootColor", BodySlot::RightFoot, &Self::RightFootColor, &Old::RightFootColor},
    {"RightHandColor", BodySlot::RightHand, &Self::RightHandColor, &Old::RightHandColor},
    {"RightLowerLegColor", BodySlot::RightLowerLeg, &Self::RightLowerLegColor, &Old::RightLowerLegColor},
    {"RightUpperLegColor", BodySlot::RightUpperLeg, &Self::RightUpperLegColor, &Old::RightUpperLegColor},
    {"WaistColor", BodySlot::Waist, &Self::WaistColor, &Old::WaistColor},
    {"HipColor", BodySlot::Hip, &Self::HipColor, &Old::HipColor},
    {"LeftPalmColor", BodySlot::LeftPalm, &Self::LeftPalmColor, &Old::LeftPalmColor},
    {"RightPalmColor", BodySlot::RightPalm, &Self::RightPalmColor, &Old::RightPalmColor},
    {"LeftShoulderColor", BodySlot::LeftShoulder, &Self::LeftShoulderColor, nullptr},
    {"RightShoulderColor", BodySlot::RightShoulder, &Self::RightShoulderColor, nullptr},
};

void Repaint(QVBodyColors& colors, BodySlot slot) {
    const QVAvatar* avatar = colors.GetAvatar();
    // Without an avatar or a part in the slot nothing is painted. The property keeps the colour,
    // and ApplyTo reads it when a part arrives.
    if (QVScenePrimitive* part = avatar ? avatar->GetBodyPart(slot) : nullptr) colors.ApplyTo(slot, *part);
}

}  // namespace

QVBodyColorsComponent::QVBodyColorsComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<Self>()) {}

void QVBodyColorsComponent::Describe(Schema<QVBodyColorsComponent>& s) {
    s.Component("BodyColors", BodyColorsComponentIndex);
    int key = 0;
    for (const ColorRow& row : kColors) {
        // The key is the row's position: ChestColor has 0, HipColor 13 and RightShoulderColor 17.
        // A row put in anywhere but at the end would shift the keys after it.
        auto color = s.Field(row.name, Key{key++}, row.field);
        // The handler keeps a reference to the row, which stays valid because the table lasts as
        // long as the program. The cast requires that the component belongs to a QVBodyColors.
        color.Color255().OnChange([&row](Self& self) { Repaint(static_cast<QVBodyColors&>(self.Entity()), row.slot); });
        if (row.old) color.Legacy(row.old);
    }
}

void QVBodyColorsComponent::SetAll(Vector3 color) {
    // Goes through Set for each property, so that the change handlers can repaint the parts.
    for (const ColorRow& row : kColors) (this->*row.field).Set(color);
}

void QVBodyColors::ApplyTo(BodySlot slot, QVScenePrimitive& part) {
    const ColorRow* row = std::ranges::find(kColors, slot, &ColorRow::slot);
    // A slot without a row, such as Root, leaves the part as it is.
    if (row != std::end(kColors)) part.Material.Color.Set((BodyColors.*row->field)());
}

}  // namespace qv
