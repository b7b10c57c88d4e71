#include "engine/ui/canvas.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/math/scalar.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/clip.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace qv::ui {
namespace {

std::vector<Canvas*>& Registry() {
    static auto* canvases = new std::vector<Canvas*>;
    return *canvases;
}

/// Cells of this many units speed up the search for overlapping elements.
constexpr float kCellSize = 64;
constexpr int kMaxCells = 64;

/// How much nearer, as a share of its distance, each batch of a world canvas is sorted than the one before it: far
/// more than the rounding of a distance, far less than what lies between two objects.
constexpr float kBatchSortingStep = 1e-5f;

uint64_t generation = 1;

}  // namespace

CanvasLimits& CanvasSettings() {
    static CanvasLimits limits;
    return limits;
}

namespace {

/// The box around a rectangle of a node's space on the canvas.
qv::Rect BoxOnCanvas(const Matrix4x4& toCanvas, Vector2 low, Vector2 high) {
    Vector2 min{kInfinity, kInfinity};
    Vector2 max = -min;
    for (const Vector2 corner : {low, high, Vector2(low.x, high.y), Vector2(high.x, low.y)}) {
        const Vector3 point = toCanvas.MultiplyPoint({corner.x, corner.y, 0});
        min = Vector2::Min(min, {point.x, point.y});
        max = Vector2::Max(max, {point.x, point.y});
    }
    return qv::Rect::FromMinMax(min, max);
}

qv::Rect Intersection(const qv::Rect& a, const qv::Rect& b) {
    const Vector2 min = Vector2::Max(a.Min(), b.Min());
    return qv::Rect::FromMinMax(min, Vector2::Max(min, Vector2::Min(a.Max(), b.Max())));
}

bool Encloses(const qv::Rect& outer, const qv::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x && inner.Max().y <= outer.Max().y;
}

UiVertex Between(const UiVertex& a, const UiVertex& b, float t) {
    return {Vector2::LerpUnclamped(a.position, b.position, t), Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color::LerpUnclamped(a.color, b.color, t)};
}

/// Cuts a convex polygon on the canvas to the side of one edge of a box (Sutherland and Hodgman).
void CutToEdge(std::vector<UiVertex>& polygon, int axis, float edge, bool keepBelow, std::vector<UiVertex>& scratch) {
    scratch.clear();
    const auto inside = [&](const UiVertex& v) {
        return keepBelow ? v.position[axis] <= edge : v.position[axis] >= edge;
    };
    for (size_t k = 0; k < polygon.size(); ++k) {
        const UiVertex& from = polygon[k];
        const UiVertex& to = polygon[(k + 1) % polygon.size()];
        if (inside(from)) scratch.push_back(from);
        if (inside(from) != inside(to)) {
            const float t = (edge - from.position[axis]) / (to.position[axis] - from.position[axis]);
            scratch.push_back(Between(from, to, t));
        }
    }
    polygon.swap(scratch);
}

/// The quads of a piece cut to a box, on the canvas. A cut quad is a polygon of up to eight corners, written as a fan
/// of quads, the last one doubling its final corner where the count is odd.
void CutQuads(const std::vector<UiVertex>& vertices, const Matrix4x4& toCanvas, const qv::Rect& box,
              std::vector<UiVertex>& out) {
    std::vector<UiVertex> polygon;
    std::vector<UiVertex> scratch;
    for (size_t first = 0; first + 4 <= vertices.size(); first += 4) {
        polygon.clear();
        for (size_t k = first; k < first + 4; ++k) {
            const Vector3 point = toCanvas.MultiplyPoint({vertices[k].position.x, vertices[k].position.y, 0});
            polygon.push_back({{point.x, point.y}, vertices[k].uv, vertices[k].color});
        }
        CutToEdge(polygon, 0, box.x, false, scratch);
        CutToEdge(polygon, 0, box.Max().x, true, scratch);
        CutToEdge(polygon, 1, box.y, false, scratch);
        CutToEdge(polygon, 1, box.Max().y, true, scratch);
        for (size_t k = 1; k + 1 < polygon.size(); k += 2) {
            out.push_back(polygon[0]);
            out.push_back(polygon[k]);
            out.push_back(polygon[k + 1]);
            out.push_back(polygon[std::min(k + 2, polygon.size() - 1)]);
        }
    }
}

}  // namespace

struct Canvas::Element {
    Graphic* graphic;
    const MeshPiece* piece;
    const std::vector<UiVertex>* vertices;
    Matrix4x4 toCanvas;
    qv::Rect bounds;
    float alpha;
    int key;
    int depth = 0;
};

const render::TexturePtr& WhiteTexture() {
    static const auto texture = [] {
        auto white = std::make_shared<render::Texture>(render::Image(4, 4, {255, 255, 255, 255}),
                                                       render::TextureOptions{.mipmaps = false});
        white->name = "White";
        white->wrap = render::TextureWrap::Clamp;
        return white;
    }();
    return texture;
}

const render::MaterialPtr& DefaultMaterial() {
    static const auto material = [] {
        auto ui = std::make_shared<render::Material>("UI/SurfaceGui");
        ui->name = "UI Default";
        ui->SetFloat("_ZWrite", 0);
        return ui;
    }();
    return material;
}

uint64_t Canvas::Generation() {
    return generation;
}

void Canvas::OnCreate() {
    UiSystem::Install();
    ++generation;
    Registry().push_back(this);
    castsShadows = false;
    receivesShadows = false;
    SetMaterial(DefaultMaterial());
    RectTransform& rect = GetNode().GetOrAddComponent<RectTransform>();
    rect.ownCanvas_ = this;
    // Elements below found the canvas above this one.
    GetNode().ForEachInSubtree([](Node& node) {
        if (RectTransform* below = RectTransform::Of(node)) below->canvasKnown_ = false;
    });
}

void Canvas::OnDestroy() {
    ++generation;
    std::erase(Registry(), this);
    if (RectTransform* rect = RectTransform::Of(GetNode()); rect && rect->ownCanvas_ == this) {
        rect->ownCanvas_ = nullptr;
        GetNode().ForEachInSubtree([](Node& node) {
            if (RectTransform* below = RectTransform::Of(node)) below->canvasKnown_ = false;
        });
    }
}

void Canvas::CloneOnto(Node& copy) const {
    Canvas& clone = copy.AddComponent<Canvas>();
    clone.renderMode_ = renderMode_;
    clone.sortingOrder_ = sortingOrder_;
    clone.scaler_ = scaler_;
}

void Canvas::SetRenderMode(RenderMode mode) {
    ++generation;
    renderMode_ = mode;
    MarkDirty();
}

void Canvas::SetSortingOrder(int order) {
    ++generation;
    sortingOrder_ = order;
}

void Canvas::SetScaler(const CanvasScaler& scaler) {
    scaler_ = scaler;
    MarkDirty();
}

float Canvas::ScaleFactor() const {
    if (renderMode_ == RenderMode::World) {
        return 1;
    }
    if (scaler_.mode == CanvasScaler::Mode::ConstantPixelSize) {
        return scaler_.scaleFactor > 0 ? scaler_.scaleFactor : 1;
    }
    const Vector2 reference = scaler_.referenceResolution;
    if (reference.x <= 0 || reference.y <= 0) {
        return 1;
    }
    // Blending in log space makes a screen twice as wide and half as high come out even.
    const Vector2 screen = AreaPixels();
    const float wide = std::log2(screen.x / reference.x);
    const float high = std::log2(screen.y / reference.y);
    const float match = std::clamp(scaler_.matchWidthOrHeight, 0.0f, 1.0f);
    return std::max(std::exp2(wide + (high - wide) * match), scaler_.minScaleFactor);
}

Vector2Int Canvas::ScreenSize() {
    return render::ScreenSize();
}

void Canvas::SetScreenSize(Vector2Int size) {
    render::SetScreenSize(size);
}

void Canvas::SetScreenArea(const std::optional<qv::Rect>& area) {
    const bool usable = area && area->width > 0 && area->height > 0;
    const std::optional<qv::Rect> kept = usable ? area : std::nullopt;
    if (kept == screenArea_) return;
    screenArea_ = kept;
    MarkDirty();
}

Vector2 Canvas::AreaPixels() const {
    if (screenArea_) return {screenArea_->width, screenArea_->height};
    const Vector2Int screen = ScreenSize();
    return {static_cast<float>(screen.x), static_cast<float>(screen.y)};
}

std::vector<Canvas*> Canvas::InHitOrder() {
    std::vector<Canvas*> canvases = ScreenCanvasesInDrawOrder();
    std::reverse(canvases.begin(), canvases.end());
    for (Canvas* canvas : Registry()) {
        if (canvas->IsActiveAndEnabled() && canvas->renderMode_ == RenderMode::World) {
            canvases.push_back(canvas);
        }
    }
    return canvases;
}

std::vector<Canvas*> Canvas::ScreenCanvasesInDrawOrder() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Registry()) {
        if (canvas->IsActiveAndEnabled() && canvas->renderMode_ == RenderMode::ScreenOverlay) {
            canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    return canvases;
}

bool Canvas::IsRootCanvas() const {
    for (const Node* above = GetNode().Parent(); above; above = above->Parent()) {
        if (above->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::FitToScreen() {
    RectTransform& rect = *RectTransform::Of(GetNode());
    Node& node = GetNode();
    const float scale = ScaleFactor();
    const Vector2 pixels = AreaPixels();
    const Vector2 size = pixels / scale;
    const Vector2 corner = screenArea_ ? Vector2{screenArea_->x, screenArea_->y} : Vector2{};
    const Vector2 middle = corner + pixels * 0.5f;
    if (node.Parent() != nullptr) {
        // An overlay on a node of the world (a billboard drawn over everything) ignores where that node stands: the
        // screen is its space, as it is for one at the root.
        const Vector3 parentScale = node.Parent()->WorldScale();
        const auto share = [&](float axis) { return axis != 0 ? scale / axis : scale; };
        const Vector3 local(share(parentScale.x), share(parentScale.y), share(parentScale.z));
        if (node.LocalScale() != local) node.SetLocalScale(local);
        if (!Approximately(node.Rotation(), Quaternion::Identity())) node.SetRotation(Quaternion::Identity());
    } else if (node.LocalScale() != Vector3(scale, scale, scale)) {
        node.SetLocalScale({scale, scale, scale});
    }
    if (rect.AnchorMin() != rect.AnchorMax()) {
        rect.SetAnchorMax(rect.AnchorMin());
    }
    if (rect.Pivot() != Vector2(0.5f, 0.5f)) {
        rect.SetPivot({0.5f, 0.5f});
    }
    if (rect.SizeDelta() != size) {
        rect.SetSizeDelta(size);
    }
    if (node.Parent() != nullptr) {
        const Vector3 centre(middle.x, middle.y, 0);
        if ((node.Position() - centre).SqrMagnitude() > 1e-6f) node.SetPosition(centre);
    } else if (rect.AnchoredPosition() != middle) {
        rect.SetAnchoredPosition(middle);
    }
    if (node.Parent() == nullptr && node.LocalRotation() != Quaternion::Identity()) {
        node.SetLocalRotation(Quaternion::Identity());
    }
}

void Canvas::Layout() {
    if (renderMode_ == RenderMode::ScreenOverlay && IsRootCanvas()) {
        FitToScreen();
    }
    if (atlasGeneration_ != GlyphAtlas::Shared().Generation()) {
        dirty_ = true;
    }
    // A grown atlas moves the glyphs that were placed before it grew, so the texts of this pass are built again.
    for (int attempt = 0; dirty_ && attempt < 3; ++attempt) {
        atlasGeneration_ = GlyphAtlas::Shared().Generation();
        Rebuild();
        dirty_ = atlasGeneration_ != GlyphAtlas::Shared().Generation();
    }
    GlyphAtlas::Shared().Flush();
}

std::vector<UiVertex>& Canvas::ClippedVertices() {
    if (clippedUsed_ == clipped_.size()) clipped_.emplace_back();
    std::vector<UiVertex>& vertices = clipped_[clippedUsed_++];
    vertices.clear();
    return vertices;
}

void Canvas::Gather(Node& node, const Matrix4x4& toCanvas, float alpha, const qv::Rect* clip,
                    std::vector<Element>& elements) {
    if (!node.IsActiveInHierarchy()) {
        return;
    }
    const RectTransform* rect = RectTransform::Of(node);
    if (!rect) {
        return;  // a node without a rectangle is no interface element, nor is anything below it
    }
    if (&node != &GetNode() && rect->OwnCanvas()) {
        return;  // a canvas inside this one draws itself
    }
    if (const CanvasGroup* group = rect->Group()) {
        alpha = group->ignoreParentGroups ? group->Alpha() : alpha * group->Alpha();
    }
    const qv::Rect area = rect->GetRect();
    const qv::Rect box = BoxOnCanvas(toCanvas, area.Min(), area.Max());
    // Below a clip, an element that lies wholly outside it is left out with all that it holds: a long list behind a
    // small window costs only the rows that show.
    if (clip && !box.Overlaps(*clip)) {
        return;
    }
    const Clip* cut = rect->GetClip();
    const bool cuts = cut && cut->IsActiveAndEnabled();
    for (Graphic* graphic : rect->Graphics()) {
        if (!graphic->IsActiveAndEnabled()) {
            continue;
        }
        // A hidden mask graphic is still hit, so it keeps its place in the order of hits.
        drawOrder_.emplace_back(graphic);
        drawBounds_.push_back(box);
        if (cuts && !cut->ShowsOwnGraphics()) {
            continue;
        }
        const UiMesh& mesh = graphic->Mesh();
        const qv::Rect& local = graphic->MeshBounds();
        const qv::Rect drawn = BoxOnCanvas(toCanvas, local.Min(), local.Max());
        if (clip && !drawn.Overlaps(*clip)) {
            continue;  // wholly cut away
        }
        const bool whole = !clip || Encloses(*clip, drawn);
        for (const MeshPiece& piece : mesh.pieces) {
            if (piece.vertices.empty()) {
                continue;
            }
            const qv::Rect bounds = mesh.pieces.size() == 1 ? drawn : [&] {
                Vector2 low{kInfinity, kInfinity};
                Vector2 high = -low;
                for (const UiVertex& vertex : piece.vertices) {
                    low = Vector2::Min(low, vertex.position);
                    high = Vector2::Max(high, vertex.position);
                }
                return BoxOnCanvas(toCanvas, low, high);
            }();
            // An element placed at numbers that are not finite draws nothing, rather than spoil its batch.
            if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.Max().x) ||
                !std::isfinite(bounds.Max().y)) {
                continue;
            }
            if (whole || Encloses(*clip, bounds)) {
                elements.push_back({graphic, &piece, &piece.vertices, toCanvas, bounds, alpha, 0});
                continue;
            }
            if (!bounds.Overlaps(*clip)) {
                continue;
            }
            std::vector<UiVertex>& kept = ClippedVertices();
            CutQuads(piece.vertices, toCanvas, *clip, kept);
            if (!kept.empty()) {
                elements.push_back(
                    {graphic, &piece, &kept, Matrix4x4::Identity(), Intersection(bounds, *clip), alpha, 0});
            }
        }
    }
    std::optional<qv::Rect> inner;
    if (cuts) {
        inner = clip ? Intersection(box, *clip) : box;
        clip = &*inner;
    }
    for (Node* child : node.Children()) {
        // From the local pose, so that the world poses of what is left out are never worked out.
        Gather(*child, toCanvas * Matrix4x4::TRS(child->LocalPosition(), child->LocalRotation(), child->LocalScale()),
               alpha, clip, elements);
    }
}

void Canvas::Rebuild() {
    ++generation;
    dirty_ = false;
    drawOrder_.clear();
    drawBounds_.clear();
    std::vector<Element> elements;
    elements.reserve(lastElementCount_);
    drawOrder_.reserve(lastElementCount_);
    drawBounds_.reserve(lastElementCount_);
    clippedUsed_ = 0;
    Gather(GetNode(), Matrix4x4::Identity(), 1, nullptr, elements);
    lastElementCount_ = elements.size();

    // Keys of texture and material, numbered by first use.
    std::map<std::pair<const render::Material*, const render::Texture*>, int> keys;
    for (Element& element : elements) {
        const std::pair<const render::Material*, const render::Texture*> key(element.piece->material.get(),
                                                                             element.piece->texture.get());
        element.key = keys.try_emplace(key, static_cast<int>(keys.size())).first->second;
    }

    // An element must be drawn after every earlier one that it overlaps, and one step later if that one is in another
    // batch. Elements of equal depth and key then share a batch.
    const qv::Rect area = RectTransform::Of(GetNode())->GetRect();
    const int columns = std::clamp(CeilToInt(area.width / kCellSize), 1, kMaxCells);
    const int rows = std::clamp(CeilToInt(area.height / kCellSize), 1, kMaxCells);
    const Vector2 cell{std::max(area.width, 1.0f) / columns, std::max(area.height, 1.0f) / rows};
    std::vector<Cell>& cells = cells_;
    for (Cell& each : cells) {
        each.elements.clear();
        each.floorDepth = each.floorKey = -1;
    }
    cells.resize(static_cast<size_t>(columns) * rows);
    const auto cellRange = [&](const qv::Rect& bounds) {
        const auto column = [&](float x) { return std::clamp(TruncateToInt((x - area.x) / cell.x), 0, columns - 1); };
        const auto row = [&](float y) { return std::clamp(TruncateToInt((y - area.y) / cell.y), 0, rows - 1); };
        return std::array{column(bounds.x), row(bounds.y), column(bounds.Max().x), row(bounds.Max().y)};
    };
    const size_t mostInACell = std::max<size_t>(CanvasSettings().maxElementsInACell, 1);
    overlapTests_ = 0;
    for (uint32_t index = 0; index < elements.size(); ++index) {
        Element& element = elements[index];
        const auto [x0, y0, x1, y1] = cellRange(element.bounds);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Cell& here = cells[static_cast<size_t>(y) * columns + x];
                if (here.floorDepth >= 0) {
                    element.depth = std::max(element.depth, here.floorDepth + (here.floorKey != element.key));
                }
                // An element that this one overlaps and holds need not be kept: whatever overlaps it later overlaps
                // this one too, which is at least as deep and is drawn after it. A pile of equal panels so keeps one.
                overlapTests_ += here.elements.size();
                size_t kept = 0;
                for (const uint32_t other : here.elements) {
                    const Element& below = elements[other];
                    const bool overlaps = below.bounds.Overlaps(element.bounds);
                    if (overlaps) element.depth = std::max(element.depth, below.depth + (below.key != element.key));
                    if (!overlaps || !Encloses(element.bounds, below.bounds)) here.elements[kept++] = other;
                }
                here.elements.resize(kept);
                if (here.elements.size() >= mostInACell) {
                    for (uint32_t other : here.elements) {
                        const Element& merged = elements[other];
                        if (here.floorDepth < 0) here.floorKey = merged.key;
                        if (merged.key != here.floorKey) here.floorKey = -1;
                        here.floorDepth = std::max(here.floorDepth, merged.depth);
                    }
                    here.elements.clear();
                }
                here.elements.push_back(index);
            }
        }
    }
    std::vector<uint32_t> order(elements.size());
    for (uint32_t index = 0; index < order.size(); ++index) order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::pair(elements[a].depth, elements[a].key) < std::pair(elements[b].depth, elements[b].key);
    });

    // Each run of one key is a batch; its vertices are counted first so that its lists grow once.
    std::vector<size_t> batchVertices;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || elements[order[k]].key != elements[order[k - 1]].key) batchVertices.push_back(0);
        batchVertices.back() += elements[order[k]].vertices->size() / 4 * 4;
    }
    std::vector<render::Geometry> geometries;
    std::vector<render::MaterialPtr> materials;
    int lastKey = -1;
    size_t filled = 0;
    for (uint32_t index : order) {
        const Element& element = elements[index];
        if (element.key != lastKey) {
            lastKey = element.key;
            // The lists of the batch's last build are filled again, which spares allocating and clearing them.
            const size_t batch = geometries.size();
            render::Geometry& geometry = geometries.emplace_back(batch < batches_.size() && batches_[batch].mesh
                                                                     ? batches_[batch].mesh->ReleaseGeometry()
                                                                     : render::Geometry{});
            const size_t vertices = batchVertices[batch];
            geometry.positions.resize(vertices);
            geometry.uvs.resize(vertices);
            geometry.colors.resize(vertices);
            geometry.subMeshes.resize(1);
            geometry.subMeshes.front().resize(vertices / 4 * 6);
            materials.push_back(MaterialFor(element.piece->material, element.piece->texture));
            filled = 0;
        }
        render::Geometry& geometry = geometries.back();
        uint32_t* triangle = geometry.subMeshes.front().data() + filled / 4 * 6;
        const std::vector<UiVertex>& vertices = *element.vertices;
        const size_t quads = vertices.size() / 4;
        for (size_t k = 0; k < quads * 4; ++k) {
            const UiVertex& vertex = vertices[k];
            geometry.positions[filled + k] = element.toCanvas.MultiplyPoint({vertex.position.x, vertex.position.y, 0});
            geometry.uvs[filled + k] = vertex.uv;
            geometry.colors[filled + k] = {vertex.color.r, vertex.color.g, vertex.color.b,
                                           vertex.color.a * element.alpha};
        }
        for (size_t quad = 0; quad < quads; ++quad) {
            const auto first = static_cast<uint32_t>(filled + quad * 4);
            for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) *triangle++ = first + corner;
        }
        filled += quads * 4;
    }

    // The meshes are kept, so that the renderer updates its copies in place.
    batches_.resize(geometries.size());
    for (size_t index = 0; index < geometries.size(); ++index) {
        if (!batches_[index].mesh) {
            batches_[index].mesh = std::make_shared<render::Mesh>();
        }
        batches_[index].mesh->SetGeometry(std::move(geometries[index]));
        batches_[index].material = std::move(materials[index]);
    }
    std::erase_if(materials_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

render::MaterialPtr Canvas::MaterialFor(const render::MaterialPtr& base, const render::TexturePtr& texture) {
    const render::MaterialPtr& original = base ? base : DefaultMaterial();
    const render::TexturePtr& shown = texture ? texture : WhiteTexture();
    render::MaterialPtr& material = materials_[{original.get(), shown.get()}];
    if (!material) {
        material = original->Clone();
        material->SetTexture(render::kBaseMap, shown);
    }
    return material;
}

void Canvas::AppendTo(render::DrawList& list, int order) const {
    const Matrix4x4& matrix = GetNode().LocalToWorld();
    for (const CanvasBatch& batch : batches_) {
        render::DrawOptions options = *this;
        options.sortingOrder = order++;
        list.Add(*batch.mesh, std::span(&batch.material, 1), matrix, GetNode().Layer(), options);
    }
}

Bounds Canvas::WorldBounds() const {
    const std::array<Vector3, 4> corners = RectTransform::Of(GetNode())->WorldCorners();
    Vector3 min = corners[0];
    Vector3 max = corners[0];
    for (const Vector3& corner : corners) {
        min = Vector3::Min(min, corner);
        max = Vector3::Max(max, corner);
    }
    return Bounds::FromMinMax(min, max);
}

void Canvas::Collect(const render::View& view, render::DrawList& list) {
    // The layout pass has built the batches already; a camera only collects them.
    if (renderMode_ != RenderMode::World) return;
    // Among the world's other transparent objects the canvas is one object, sorted by the distance of its centre: a
    // sorting order of their own would draw its later batches after everything else, over what stands in front of
    // them. Each batch is sorted a hair nearer than the one before it, so that they keep their order.
    const Matrix4x4& matrix = GetNode().LocalToWorld();
    const float distance = Vector3::Distance(WorldBounds().center, view.position);
    const float step = std::max(distance, 1.0f) * kBatchSortingStep;
    float nearer = 0;
    for (const CanvasBatch& batch : batches_) {
        const size_t first = list.items.size();
        render::DrawOptions options = *this;
        options.sortingOrder = sortingOrder_ * 1000;
        list.Add(*batch.mesh, std::span(&batch.material, 1), matrix, GetNode().Layer(), options);
        for (size_t index = first; index < list.items.size(); ++index) {
            render::DrawItem& item = list.items[index];
            item.options.sortingBias += distance - Vector3::Distance(item.bounds.center, view.position) - nearer;
        }
        nearer += step;
    }
}

void CanvasGroup::OnCreate() {
    GetNode().GetOrAddComponent<RectTransform>().group_ = this;
}

void CanvasGroup::OnDestroy() {
    if (RectTransform* rect = RectTransform::Of(GetNode()); rect && rect->group_ == this) {
        rect->group_ = nullptr;
        rect->MarkCanvasDirty();
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    for (const Node* node = &GetNode(); node; node = node->Parent()) {
        if (Canvas* canvas = node->GetComponent<Canvas>()) {
            canvas->MarkDirty();
            return;
        }
    }
}

void CanvasGroup::CloneOnto(Node& copy) const {
    CanvasGroup& clone = copy.AddComponent<CanvasGroup>();
    clone.alpha_ = alpha_;
    clone.blocksRaycasts = blocksRaycasts;
    clone.interactable = interactable;
    clone.ignoreParentGroups = ignoreParentGroups;
}

}  // namespace qv::ui
