/*
 * Supplies a default ribbon width and writes a stored width into a ribbon's look, as a curve and,
 * on request, a multiplier.
 */
#include "world/effects/ribbon_width.h"

#include "engine/render/line_renderer.h"

namespace qv {

TrailWidth DefaultTrailWidth() {
    return {TrailWidthType::Constant, 1, SharedWidthCurve()};
}

void ApplyWidth(const TrailWidth& width, render::RibbonLook& look, bool multiplier) {
    if (width.WidthType == TrailWidthType::Curve) {
        look.widthCurve = width.Curve ? *width.Curve : Curve();
        if (multiplier) look.widthMultiplier = width.Constant;
    } else if (width.WidthType == TrailWidthType::Constant) {
        look.widthCurve = Curve::Constant(0, 1, width.Constant);
        // The curve already carries the width, so a width of 3 becomes 3 times 1.
        if (multiplier) look.widthMultiplier = 1;
    }
}

}  // namespace qv
