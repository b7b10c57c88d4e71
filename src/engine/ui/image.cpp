/*
 * Turns a sprite, a rectangle and a colour into the quads of an interface image. The setters store
 * a value and mark the graphic dirty; the next build calls Populate, which picks the texture, fits
 * the rectangle and hands over to the sliced, tiled or filled routine. Rectangles are in interface
 * units and borders in sprite pixels, so sizes taken from a sprite are scaled by its pixels per
 * unit. Vectors of four hold the low x and y first, then the high x and y.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// Interface units per sprite pixel at 100 pixels per unit.
constexpr float kReferencePixelsPerUnit = 100;

/// Where a point of the rectangle falls on the sprite.
Vector2 UvAt(const qv::Rect& rect, Vector4 uvs, Vector2 point) {
    // A rectangle without width or height maps to the sprite's low edge instead of dividing by
    // zero.
    const float u = rect.width != 0 ? (point.x - rect.x) / rect.width : 0;
    const float v = rect.height != 0 ? (point.y - rect.y) / rect.height : 0;
    return {uvs.x + (uvs.z - uvs.x) * u, uvs.y + (uvs.w - uvs.y) * v};
}

/// The first point on the rectangle's edge from `center` along an angle in degrees.
Vector2 EdgePoint(const qv::Rect& rect, Vector2 center, float degrees) {
    const Vector2 direction{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
    // Each axis gives the distance to the side that the ray heads for, and the nearer one is the
    // edge. From the centre of a 200 by 100 rectangle at 45 degrees, x gives 141.4 and y 70.7, so
    // the point lies (50, 50) from the centre.
    float reach = kInfinity;
    for (int axis = 0; axis < 2; ++axis) {
        const float d = direction[axis];
        // A ray almost parallel to an axis never meets that axis' sides in reach. Sine and cosine
        // are not both near zero, so the other axis still sets the reach.
        if (std::abs(d) > 1e-6f) {
            const float edge = d > 0 ? rect.Max()[axis] : rect.Min()[axis];
            reach = std::min(reach, (edge - center[axis]) / d);
        }
    }
    // The reach never runs backwards. A centre on the border, as the 90 and 180 degree fills have,
    // gives 0 for an angle that points outwards.
    return center + direction * std::max(reach, 0.0f);
}

}  // namespace

SpritePtr Sprite::Make(render::TexturePtr texture, Vector4 border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->border = border;
    return sprite;
}

// A rect without a positive size stands for the whole texture. Without a texture it is 1 by 1, so
// that Uvs() spans 0 to 1.
Rect Sprite::PixelRect() const {
    if (rect.width > 0 && rect.height > 0) {
        return rect;
    }
    return texture ? Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}
                   : Rect{0, 0, 1, 1};
}

// A 64 by 32 pixel rect at (64, 0) in a 256 by 128 texture gives (0.25, 0, 0.5, 0.25).
Vector4 Sprite::Uvs() const {
    const Rect pixels = PixelRect();
    const float width = texture ? static_cast<float>(texture->Width()) : 1;
    const float height = texture ? static_cast<float>(texture->Height()) : 1;
    return {pixels.x / width, pixels.y / height, pixels.Max().x / width, pixels.Max().y / height};
}

// The override sprite is left out, so a copy starts with the plain sprite even while the original
// shows another. The fields are set without SetDirty because a new graphic starts dirty.
void Image::CloneOnto(Node& copy) const {
    Image& clone = copy.AddComponent<Image>();
    clone.CopyGraphic(*this);
    clone.sprite_ = sprite_;
    clone.type_ = type_;
    clone.fillMethod_ = fillMethod_;
    clone.fillAmount_ = fillAmount_;
    clone.fillOrigin_ = fillOrigin_;
    clone.fillCenter_ = fillCenter_;
    clone.fillClockwise_ = fillClockwise_;
    clone.preserveAspect_ = preserveAspect_;
}

// Marks the quads dirty even for the same pointer, so setting a sprite again picks up changes made
// inside it.
void Image::SetSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    SetDirty();
}

// Setting the override that is already there costs no rebuild.
void Image::SetOverrideSprite(SpritePtr sprite) {
    if (sprite != overrideSprite_) {
        overrideSprite_ = std::move(sprite);
        SetDirty();
    }
}

void Image::SetType(Type type) {
    type_ = type;
    SetDirty();
}

void Image::SetFillCenter(bool fill) {
    fillCenter_ = fill;
    SetDirty();
}

void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    SetDirty();
}

void Image::SetFillAmount(float amount) {
    // A clamp lets NaN through, since every comparison with it is false, so NaN is turned into 0
    // first.
    fillAmount_ = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
    SetDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    fillClockwise_ = clockwise;
    SetDirty();
}

// Any number is kept as it is; PopulateFilled gives it a meaning. Linear fills start at the high
// end for 1 and at the low end otherwise, and radial ones wrap it into 0 to 3.
void Image::SetFillOrigin(int origin) {
    fillOrigin_ = origin;
    SetDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    preserveAspect_ = preserve;
    SetDirty();
}

// Does nothing without a sprite. A sprite of 200 by 100 pixels at 50 pixels per unit has a scale
// of 2 and sets 400 by 200; a pixels per unit of 0 or less counts as 100.
void Image::SetNativeSize() {
    if (ActiveSprite()) {
        const float scale =
            kReferencePixelsPerUnit / (ActiveSprite()->pixelsPerUnit > 0 ? ActiveSprite()->pixelsPerUnit : 100);
        Rect().SetSizeDelta(ActiveSprite()->PixelRect().Size() * scale);
    }
}

Vector4 Image::ScaledBorder() const {
    if (!ActiveSprite()) {
        return {};
    }
    const float scale =
        kReferencePixelsPerUnit / (ActiveSprite()->pixelsPerUnit > 0 ? ActiveSprite()->pixelsPerUnit : 100);
    const Vector4 b = ActiveSprite()->border;
    // Negative borders count as none.
    return {std::max(b.x, 0.0f) * scale, std::max(b.y, 0.0f) * scale, std::max(b.z, 0.0f) * scale,
            std::max(b.w, 0.0f) * scale};
}

// Shrinks one side of the rectangle to the sprite's shape when the aspect is kept. Sliced and
// tiled images always use the whole rectangle.
qv::Rect Image::DrawnRect() const {
    qv::Rect rect = Rect().GetRect();
    if (!preserveAspect_ || !ActiveSprite() || (type_ != Type::Simple && type_ != Type::Filled)) {
        return rect;
    }
    const Vector2 size = ActiveSprite()->PixelRect().Size();
    // Empty sizes have no aspect and would divide by zero below.
    if (size.x <= 0 || size.y <= 0 || rect.width <= 0 || rect.height <= 0) {
        return rect;
    }
    const float aspect = size.x / size.y;
    // The free space is split by the pivot, so the pivot's point stays in place. A square sprite
    // in a 200 by 100 rectangle becomes 100 wide, and a pivot of 0.5 moves it 50 to the right.
    if (rect.width / rect.height > aspect) {
        const float width = rect.height * aspect;
        rect.x += (rect.width - width) * Rect().Pivot().x;
        rect.width = width;
    } else {
        const float height = rect.width / aspect;
        rect.y += (rect.height - height) * Rect().Pivot().y;
        rect.height = height;
    }
    return rect;
}

void Image::Populate(UiMesh& mesh) {
    // The white texture lets the colour fill the rectangle when there is no sprite or the sprite
    // has no texture.
    const render::TexturePtr& texture =
        ActiveSprite() && ActiveSprite()->texture ? ActiveSprite()->texture : WhiteTexture();
    MeshPiece& piece = mesh.PieceFor(texture, GetMaterial());
    const qv::Rect rect = DrawnRect();
    const Color color = DrawnColor();
    // The sliced, tiled and filled routines read the active sprite without a check, so an image
    // without one must take the simple path.
    switch (ActiveSprite() ? type_ : Type::Simple) {
        case Type::Sliced:
            // Without a border there is no middle to leave out: one quad covers the rectangle
            // whatever fillCenter_ says.
            return ActiveSprite()->HasBorder()
                       ? PopulateSliced(piece, rect, color)
                       : piece.AddQuad(rect.Min(), rect.Max(), {ActiveSprite()->Uvs().x, ActiveSprite()->Uvs().y},
                                       {ActiveSprite()->Uvs().z, ActiveSprite()->Uvs().w}, color);
        case Type::Tiled: return PopulateTiled(piece, rect, color);
        case Type::Filled: return PopulateFilled(piece, rect, color);
        default: {
            const Vector4 uvs = ActiveSprite() ? ActiveSprite()->Uvs() : Vector4(0, 0, 1, 1);
            piece.AddQuad(rect.Min(), rect.Max(), {uvs.x, uvs.y}, {uvs.z, uvs.w}, color);
        }
    }
}

// Cuts the rectangle at four places along each axis into nine cells. Corners keep the border's
// size, edges stretch along one axis and the middle along both.
void Image::PopulateSliced(MeshPiece& piece, const qv::Rect& rect, Color color) const {
    Vector4 border = ScaledBorder();
    // Borders wider than the rectangle shrink together, so that the corners still meet.
    if (border.x + border.z > rect.width && border.x + border.z > 0) {
        // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5. The test for a sum
        // above 0 keeps this from dividing by zero.
        const float scale = rect.width / (border.x + border.z);
        border.x *= scale;
        border.z *= scale;
    }
    if (border.y + border.w > rect.height && border.y + border.w > 0) {
        const float scale = rect.height / (border.y + border.w);
        border.y *= scale;
        border.w *= scale;
    }
    const Vector4 uvs = ActiveSprite()->Uvs();
    const Vector2 pixels = ActiveSprite()->PixelRect().Size();
    // The sprite is cut at its unscaled border, in pixels, while positions use the scaled one. A
    // corner that was shrunk above therefore still shows the sprite's whole corner.
    const Vector4 b = ActiveSprite()->border;
    const float du = (uvs.z - uvs.x) / std::max(pixels.x, 1.0f);
    const float dv = (uvs.w - uvs.y) / std::max(pixels.y, 1.0f);
    const float xs[4] = {rect.x, rect.x + border.x, rect.Max().x - border.z, rect.Max().x};
    const float ys[4] = {rect.y, rect.y + border.y, rect.Max().y - border.w, rect.Max().y};
    const float us[4] = {uvs.x, uvs.x + b.x * du, uvs.z - b.z * du, uvs.z};
    const float vs[4] = {uvs.y, uvs.y + b.y * dv, uvs.w - b.w * dv, uvs.w};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Cells without an area are left out too, such as the first column when the left
            // border is 0.
            if ((row == 1 && column == 1 && !fillCenter_) || xs[column] >= xs[column + 1] || ys[row] >= ys[row + 1]) {
                continue;
            }
            piece.AddQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                          {us[column + 1], vs[row + 1]}, color);
        }
    }
}

// Lays tiles of the sprite's own size from the rectangle's low corner, row by row.
void Image::PopulateTiled(MeshPiece& piece, const qv::Rect& rect, Color color) const {
    const Vector4 uvs = ActiveSprite()->Uvs();
    const float scale =
        kReferencePixelsPerUnit / (ActiveSprite()->pixelsPerUnit > 0 ? ActiveSprite()->pixelsPerUnit : 100);
    const Vector2 tile = ActiveSprite()->PixelRect().Size() * scale;
    if (tile.x <= 0 || tile.y <= 0 || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    // Too many tiles would flood the batch; past that the tiles grow.
    constexpr float kMaxTiles = 10000;
    const float count = (rect.width / tile.x) * (rect.height / tile.y);
    // With 40000 tiles to draw, grow is 2: tiles twice as long each way, a quarter as many. The
    // count goes by area, so cut tiles at the edges can bring the quads a little above the limit.
    const float grow = count > kMaxTiles ? std::sqrt(count / kMaxTiles) : 1;
    const Vector2 step = tile * grow;
    for (float y = rect.y; y < rect.Max().y; y += step.y) {
        const float top = std::min(y + step.y, rect.Max().y);
        for (float x = rect.x; x < rect.Max().x; x += step.x) {
            const float right = std::min(x + step.x, rect.Max().x);
            // The last tiles of a row or column are cut, and show only their part of the sprite.
            const Vector2 uvMax{uvs.x + (uvs.z - uvs.x) * (right - x) / step.x,
                                uvs.y + (uvs.w - uvs.y) * (top - y) / step.y};
            // In a rectangle 250 wide with tiles of 100, the third tile is 50 wide and shows the
            // low half of the sprite.
            piece.AddQuad({x, y}, {right, top}, {uvs.x, uvs.y}, uvMax, color);
        }
    }
}

// Draws the part of the sprite that the fill amount covers, as one quad for linear fills and as a
// fan of triangles for radial ones.
void Image::PopulateFilled(MeshPiece& piece, const qv::Rect& rect, Color color) const {
    const Vector4 uvs = ActiveSprite()->Uvs();
    const float amount = fillAmount_;
    if (amount <= 0) {
        return;
    }
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        Vector2 min = rect.Min();
        Vector2 max = rect.Max();
        const float length = rect.Size()[axis] * amount;
        if (fillOrigin_ == 1) {
            min[axis] = max[axis] - length;
        } else {
            max[axis] = min[axis] + length;
        }
        // The coordinates are taken against the whole rectangle, so the sprite is cut and not
        // squeezed. At 0.25 of a width of 200 from the low end, the quad is 50 wide and shows the
        // first quarter of the sprite.
        piece.AddQuad(min, max, UvAt(rect, uvs, min), UvAt(rect, uvs, max), color);
        return;
    }
    // Radial fills: a fan of triangles from the centre, broken at the rectangle's corners.
    const int origin = ((fillOrigin_ % 4) + 4) % 4;
    Vector2 center;
    float first = 0;  // the lowest angle of the range that a full fill covers
    float range = 360;
    const Vector2 min = rect.Min();
    const Vector2 max = rect.Max();
    if (fillMethod_ == FillMethod::Radial90) {
        const Vector2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
        // The lowest angle of the quarter that faces into the rectangle from each corner. From the
        // low x, high y corner, the rectangle lies between 270 and 360 degrees.
        const float angles[4] = {0, 270, 180, 90};
        center = corners[origin];
        first = angles[origin];
        range = 90;
    } else if (fillMethod_ == FillMethod::Radial180) {
        const Vector2 middle = rect.Center();
        const Vector2 edges[4] = {{middle.x, min.y}, {min.x, middle.y}, {middle.x, max.y}, {max.x, middle.y}};
        const float angles[4] = {0, 270, 180, 90};
        center = edges[origin];
        first = angles[origin];
        range = 180;
    } else {
        // Here the angle is the starting ray itself, for both directions, and not the lower end of
        // a range.
        const float starts[4] = {270, 0, 90, 180};
        center = rect.Center();
        first = starts[origin];
    }
    // Half of a clockwise 90 degree fill at origin 0 covers 45 to 90. A quarter of a clockwise 360
    // degree fill at origin 2 starts at 90 and covers 0 to 90.
    const float sweep = range * amount;
    // Counter-clockwise fills run up from the lowest angle, clockwise ones down from the highest.
    const float from = fillClockwise_ && range < 360 ? first + range - sweep : (fillClockwise_ ? first - sweep : first);
    const float to = from + sweep;
    std::vector<float> angles{from};
    for (const Vector2 corner : {min, Vector2{min.x, max.y}, max, Vector2{max.x, min.y}}) {
        const Vector2 offset = corner - center;
        // A 90 degree fill has its centre on a corner, which has no angle from itself.
        if (offset.SqrMagnitude() < 1e-8f) {
            continue;
        }
        // The arc tangent gives -180 to 180, while the range can lie elsewhere. The turns below
        // bring the angle into the circle that starts at `from`: with a `from` of 270, 45 becomes
        // 405.
        float angle = std::atan2(offset.y, offset.x) * kRadToDeg;
        while (angle < from) angle += 360;
        while (angle - 360 > from) angle -= 360;
        // A corner inside the range needs its own break, or the straight side of a triangle would
        // cut it off. Corners exactly at either end add nothing, since both ends are in the list
        // anyway.
        if (angle > from && angle < to) {
            angles.push_back(angle);
        }
    }
    // The corners were found in a fixed order, but the fan needs rising angles. `from` is the
    // lowest and stays first, and `to` is above all of them and goes last.
    std::sort(angles.begin(), angles.end());
    angles.push_back(to);
    const Vector2 centerUv = UvAt(rect, uvs, center);
    for (size_t k = 0; k + 1 < angles.size(); ++k) {
        const Vector2 a = EdgePoint(rect, center, angles[k]);
        const Vector2 b = EdgePoint(rect, center, angles[k + 1]);
        // A triangle as a quad whose last corner repeats; seen from the front it turns clockwise.
        const UiVertex corners[4] = {{center, centerUv, color},
                                     {b, UvAt(rect, uvs, b), color},
                                     {a, UvAt(rect, uvs, a), color},
                                     {a, UvAt(rect, uvs, a), color}};
        piece.AddQuad(corners);
    }
}

}  // namespace qv::ui
