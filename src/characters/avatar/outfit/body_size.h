#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// The proportions of the avatar that is its entity's parent, as factors. Retargeting applies them.
class QVBodySizeComponent : public QVComponent {
public:
    explicit QVBodySizeComponent(QVEntity& entity);
    static void Describe(Schema<QVBodySizeComponent>& s);

    /// The sliders of older bodies, which are read but never written. They go into a part's base size, once.
    Property<float> Arm{this, 1.0f};
    Property<float> Leg{this, 1.0f};
    Property<float> Chest{this, 1.0f};
    Property<float> Fat{this, 1.0f};
    Property<float> Body{this, 1.0f};

    /// Factor on the body's height, which also lifts the root of its retargeted pose.
    Property<float> HeightScale{this, 1.0f};
    /// Factor on the body's width, from side to side.
    Property<float> WidthScale{this, 1.0f};
    /// Factor on the body's depth, from front to back.
    Property<float> DepthScale{this, 1.0f};
    /// Factor on the head in every direction; the head takes no other.
    Property<float> HeadScale{this, 1.0f};

    /// Hands the factors to the avatar, and has it retargeted.
    void SetRetarget() const;
};

/// Gives the avatar that is its parent the proportions of its component.
class QVBodySize : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("BodySize", QVBodySizeIndex); }
    /// The factors.
    QVBodySizeComponent BodySize{*this};

    bool IsA(int16_t classIndex) const override;
    void AfterParentChange(QVEntity*, QVEntity*) override { BodySize.SetRetarget(); }
};

}  // namespace qv
