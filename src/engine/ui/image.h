#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace qv::ui {

/// A sprite, or white without one, tinted by the colour.
class Image final : public Graphic {
public:
    /// The numbers are those that stored widgets hold.
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite);
    /// Drawn in the place of the sprite while set, as a selectable does for its states.
    const SpritePtr& OverrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(SpritePtr sprite);
    /// The sprite that is drawn.
    const SpritePtr& ActiveSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    Type GetType() const { return type_; }
    /// Any number outside the four draws as `Simple`.
    void SetType(Type type);
    /// Whether sliced and tiled images draw their middle.
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fill);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    /// 0 to 1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    /// Where the fill starts; its meaning depends on the method (see docs/ui.md).
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    /// Keeps the sprite's shape inside the rectangle, for simple and filled images.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);

    /// Sizes the rectangle to the sprite's pixels at 100 pixels per unit.
    void SetNativeSize();

private:
    void CloneOnto(Node& copy) const override;
    void Populate(UiMesh& mesh) override;
    void PopulateSliced(MeshPiece& piece, const qv::Rect& rect, Color color) const;
    void PopulateTiled(MeshPiece& piece, const qv::Rect& rect, Color color) const;
    void PopulateFilled(MeshPiece& piece, const qv::Rect& rect, Color color) const;
    qv::Rect DrawnRect() const;
    /// The sprite's border in the element's units.
    Vector4 ScaledBorder() const;

    SpritePtr sprite_;
    SpritePtr overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillCenter_ = true;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace qv::ui
