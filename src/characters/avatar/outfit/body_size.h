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

    Property<float> HeightScale{this, 1.0f};
    Property<float> WidthScale{this, 1.0f};
    Property<float> DepthScale{this, 1.0f};
    Property<float> HeadScale{this, 1.0f};

    /// Hands the factors to the avatar, and has it retargeted.
    void SetRetarget() const;
};

class QVBodySize : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("BodySize", QVBodySizeIndex); }
    QVBodySizeComponent BodySize{*this};

    bool IsA(int16_t classIndex) const override;
    void AfterParentChange(QVEntity*, QVEntity*) override { BodySize.SetRetarget(); }
};

}  // namespace qv
