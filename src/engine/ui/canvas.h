#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/scene/handle.h"
#include "engine/ui/ui_mesh.h"

namespace qv::ui {

class Graphic;

/// Where a canvas draws.
enum class RenderMode {
    ScreenOverlay,  ///< Over everything, in pixels from the bottom left of the screen.
    World,          ///< As a flat object of the world, facing -z, so that it reads from that side.
};

/// How a screen canvas turns its units into pixels.
struct CanvasScaler {
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ConstantPixelSize;
    float scaleFactor = 1;                   ///< Pixels per unit with a constant pixel size.
    Vector2 referenceResolution{1280, 720};  ///< The screen that shows one unit as one pixel.
    float matchWidthOrHeight = 0;            ///< 0 follows the width, 1 the height, in between a blend of the two.
    float minScaleFactor = 0;                ///< Pixels per unit that a small screen scales no further below.
};

/// What the search for overlapping elements may do in one build of a canvas's picture.
struct CanvasLimits {
    /// Elements that a cell of the search keeps apart. Past it, those that it holds are merged into one floor that
    /// whatever comes later is drawn above, as though it overlapped them all: the picture stays right, in more
    /// batches, and a pile of elements costs each one a bounded number of tests. No interface comes near it.
    size_t maxElementsInACell = 256;
};

/// The limits of this process, which every canvas applies. Main thread only.
CanvasLimits& CanvasSettings();

/// One run of quads that share a texture and a material, drawn with one call.
struct CanvasBatch {
    render::MeshPtr mesh;
    render::MaterialPtr material;
};

/// The root of a tree of interface elements. It lays them out when the screen or an element changed, and builds one
/// draw list of batches that only a change of texture or material breaks; elements that do not overlap may be drawn
/// in another order, so long as what lies over something is still drawn after it.
class Canvas final : public render::Drawable {
public:
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    /// Among screen canvases, a higher order is drawn later and hit first.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    const CanvasScaler& Scaler() const { return scaler_; }
    void SetScaler(const CanvasScaler& scaler);
    /// Pixels per unit of a screen canvas; 1 for a world canvas.
    float ScaleFactor() const;

    /// The size of the screen that overlays fill, in pixels: the renderer's, which follows the window. Without a
    /// renderer it stays as it was set, which is what the room server and tests use.
    static Vector2Int ScreenSize();
    static void SetScreenSize(Vector2Int size);
    /// The part of the screen, in pixels from its bottom left, that a root overlay fills in place of the whole of it,
    /// as an editor's view of a device's screen does; none for the whole screen.
    const std::optional<qv::Rect>& ScreenArea() const { return screenArea_; }
    void SetScreenArea(const std::optional<qv::Rect>& area);
    /// The size in pixels of what a root overlay fills: its area, or the screen.
    Vector2 AreaPixels() const;
    /// Every canvas that is active and enabled, in the order in which they are hit: screen canvases of a higher
    /// sorting order first, then world canvases.
    static std::vector<Canvas*> InHitOrder();
    /// The same, in the order in which screen canvases are drawn.
    static std::vector<Canvas*> ScreenCanvasesInDrawOrder();

    /// Builds the picture again at the next layout pass.
    void MarkDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    /// Fits a screen canvas to the screen and, if anything changed, builds the batches again.
    void Layout();
    /// The graphics as they were drawn last, from the bottom up, and around each its rectangle in the canvas's space.
    const std::vector<Handle<Graphic>>& DrawOrder() const { return drawOrder_; }
    const std::vector<qv::Rect>& DrawBounds() const { return drawBounds_; }
    /// Grows whenever any canvas builds its picture again or a canvas comes or goes, so that a pointer that stood
    /// still over an unchanged interface need not be cast again.
    static uint64_t Generation();
    const std::vector<CanvasBatch>& Batches() const { return batches_; }
    /// How many pairs of elements the last build tested for overlap.
    size_t OverlapTests() const { return overlapTests_; }
    /// Adds the batches to a list, as one object each, in their order after `order`.
    void AppendTo(render::DrawList& list, int order) const;

    Bounds WorldBounds() const override;
    void Collect(const render::View& view, render::DrawList& list) override;

private:
    struct Element;

    void OnCreate() override;
    void OnDestroy() override;
    void CloneOnto(Node& copy) const override;
    /// No canvas stands above it: an overlay of that kind fills the screen wherever its node hangs.
    bool IsRootCanvas() const;
    void FitToScreen();
    void Rebuild();
    /// Adds the graphics of a node and below it. `clip` is the box on the canvas that they are cut to, if any.
    void Gather(Node& node, const Matrix4x4& toCanvas, float alpha, const qv::Rect* clip,
                std::vector<Element>& elements);
    /// Room for the corners of quads that a clip cut, on the canvas.
    std::vector<UiVertex>& ClippedVertices();
    render::MaterialPtr MaterialFor(const render::MaterialPtr& base, const render::TexturePtr& texture);

    RenderMode renderMode_ = RenderMode::ScreenOverlay;
    int sortingOrder_ = 0;
    CanvasScaler scaler_;
    std::optional<qv::Rect> screenArea_;
    bool dirty_ = true;
    uint64_t atlasGeneration_ = 0;
    std::vector<Handle<Graphic>> drawOrder_;
    std::vector<qv::Rect> drawBounds_;
    /// A cell of the overlap search: the elements that it keeps, by index, and the floor of those that it merged.
    struct Cell {
        std::vector<uint32_t> elements;
        int floorDepth = -1;  ///< The deepest merged element; -1 while none is.
        int floorKey = -1;    ///< Their one key, or -1 once they have several.
    };

    /// The cells of the overlap search, kept for the room of their lists.
    std::vector<Cell> cells_;
    size_t overlapTests_ = 0;
    size_t lastElementCount_ = 0;
    std::vector<CanvasBatch> batches_;
    /// Kept from build to build for the room of their lists; a deque, so that elements may point into it.
    std::deque<std::vector<UiVertex>> clipped_;
    size_t clippedUsed_ = 0;
    std::map<std::pair<const render::Material*, const render::Texture*>, render::MaterialPtr> materials_;
};

/// Fades everything below its node, and can make it ignore the pointer.
class CanvasGroup final : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    /// Off, the elements below take no pointer rays.
    bool blocksRaycasts = true;
    /// Off, the selectables below do not react.
    bool interactable = true;
    /// On, the groups above do not count.
    bool ignoreParentGroups = false;

private:
    void OnCreate() override;
    void OnDestroy() override;
    void CloneOnto(Node& copy) const override;

    float alpha_ = 1;
};

/// The white texture that untextured graphics draw with.
const render::TexturePtr& WhiteTexture();
/// The material that graphics without their own draw with.
const render::MaterialPtr& DefaultMaterial();

}  // namespace qv::ui
