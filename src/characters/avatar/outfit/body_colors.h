#pragma once

#include "characters/avatar/outfit/appearance.h"

namespace qv {

/// The skin colour of each visible body part; every channel is from 0 to 1.
class QVBodyColorsComponent : public QVComponent {
public:
    /// The colour of a part that nobody has tinted, each channel from 0 to 1.
    static constexpr Vector3 kDefaultSkin{253 / 255.0f, 192 / 255.0f, 155 / 255.0f};

    explicit QVBodyColorsComponent(QVEntity& entity);
    static void Describe(Schema<QVBodyColorsComponent>& s);

    /// One colour for each body part, each channel from 0 to 1.
    Property<Vector3> ChestColor{this, kDefaultSkin};
    Property<Vector3> HeadColor{this, kDefaultSkin};
    Property<Vector3> LeftArmColor{this, kDefaultSkin};
    Property<Vector3> LeftFootColor{this, kDefaultSkin};
    Property<Vector3> LeftHandColor{this, kDefaultSkin};
    Property<Vector3> LeftLowerLegColor{this, kDefaultSkin};
    Property<Vector3> LeftUpperLegColor{this, kDefaultSkin};
    Property<Vector3> RightArmColor{this, kDefaultSkin};
    Property<Vector3> RightFootColor{this, kDefaultSkin};
    Property<Vector3> RightHandColor{this, kDefaultSkin};
    Property<Vector3> RightLowerLegColor{this, kDefaultSkin};
    Property<Vector3> RightUpperLegColor{this, kDefaultSkin};
    Property<Vector3> WaistColor{this, kDefaultSkin};
    Property<Vector3> HipColor{this, kDefaultSkin};
    Property<Vector3> LeftPalmColor{this, kDefaultSkin};
    Property<Vector3> RightPalmColor{this, kDefaultSkin};
    Property<Vector3> LeftShoulderColor{this, kDefaultSkin};
    Property<Vector3> RightShoulderColor{this, kDefaultSkin};

    /// Gives every part that colour.
    void SetAll(Vector3 color);
};

/// Tints the materials of an avatar's body parts, which keep their colours when it goes.
class QVBodyColors : public QVAvatarAppearance {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyColors", QVBodyColorsIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::BodyColors;

    QVBodyColorsComponent BodyColors{*this};

    AppearanceKind Kind() const override { return kKind; }
    void ApplyTo(BodySlot slot, QVScenePrimitive& part) override;
};

}  // namespace qv
