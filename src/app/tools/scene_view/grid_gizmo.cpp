/*
 * Draws a square of ground lines and keeps it under the main camera. `ShowGird` makes the node on
 * first use and passes the gap to `Set`, which only marks the mesh as out of date; the next
 * `Update` rebuilds it through `createGrid`, then works out the height level, hands it to the
 * material and moves the node. The line levels stored in the mesh and the camera's level are both
 * counted in powers of `mipSize`, so the two must keep using the same base.
 */
#include "app/tools/scene_view/grid_gizmo.h"

#include <cmath>

#include "core/runtime/layer_define.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace qv {
namespace {

constexpr int kHighestLevel = 4;
constexpr int kLevelCap = 10;

/// `base` to the `power`, rounded down to a whole number.
int64_t WholePower(int base, int power) {
    return static_cast<int64_t>(std::floor(std::pow(static_cast<double>(base), power)));
}

/// The grid of the scene, once made.
Handle<GridGizmo> theGrid;

}  // namespace

// Height 100 with base 8 goes to 12.5 and then 1.5625, which is level 2; exactly 8 is still level
// 0. A base of 1 or less would never shrink the value, so it gives 0 at once.
float GridGizmo::getmip(float value, int size) {
    float v = value;
    int level = 0;
    while (size > 1 && v > static_cast<float>(size)) {
        v /= static_cast<float>(size);
        if (++level > kLevelCap) break;
    }
    return static_cast<float>(level);
}

void GridGizmo::OnCreate() {
    gridMesh = std::make_shared<render::Mesh>();
    material = std::make_shared<render::Material>("Unlit/grid");
    material->SetColor("_Color", Color(0, 0, 0, 1));
    // Our unlit shaders take their tint from the base colour.
    material->SetColor(render::kBaseColor, Color(0, 0, 0, 1));
    auto& renderer = GetNode().AddComponent<render::MeshRenderer>(gridMesh, material);
    // Lines on the ground throw no shadow and take none.
    renderer.castsShadows = renderer.receivesShadows = false;
    GetNode().SetLayer(LayerDefine::DefaultNoCullLayer);
}

// The rebuild waits for `Update`, so several changes within a frame cost one mesh.
void GridGizmo::Set(float, int gap) {
    if (gap == GridSize) return;
    GridSize = gap;
    size = kExtent;
    _dirty = true;
}

void GridGizmo::createGrid() {
    vertexs.clear();
    indexs.clear();
    uvs.clear();
    // The geometry takes copies of the lists. The early returns below upload too, with empty
    // lists, so that lines of an earlier gap do not stay visible.
    const auto upload = [this] {
        render::Geometry geometry{.positions = vertexs, .uvs = uvs, .subMeshes = {indexs}};
        geometry.topology = render::Topology::Lines;
        gridMesh->SetGeometry(std::move(geometry));
    };
    if (GridSize < 1 || size < static_cast<float>(GridSize)) return upload();
    const auto count = static_cast<int64_t>(std::ceil(size / static_cast<float>(GridSize)));
    if (count < 2) return upload();

    const int64_t steps = count / 2;
    // For a gap of 10 the extent of 1600 gives 160 lines and 80 steps: the lines lie from -790 to
    // 790 and reach to 795 on either side.
    const float half = size / 2 - static_cast<float>(GridSize) / 2;
    const auto gap = static_cast<float>(GridSize);
    const float y = yOffset;
    for (int64_t i = 0; i < steps; ++i) {
        int level = 0;
        for (int p = 1; p <= kHighestLevel; ++p) {
            if (i % WholePower(mipSize, p) == 0) level = p;
        }
        const float at = static_cast<float>(i) * gap;
        for (const Vector3& corner :
             {Vector3(-half, y, at), Vector3(half, y, at), Vector3(-half, y, -at), Vector3(half, y, -at),
              Vector3(at, y, -half), Vector3(at, y, half), Vector3(-at, y, -half), Vector3(-at, y, half)}) {
            indexs.push_back(static_cast<uint32_t>(vertexs.size()));
            vertexs.push_back(corner);
            uvs.emplace_back(static_cast<float>(level), 0.0f);
        }
    }
    upload();
}

void GridGizmo::Update() {
    // Comes before the camera test, so the mesh is brought up to date even without a camera.
    if (std::exchange(_dirty, false)) createGrid();
    const render::Camera* camera = render::Camera::Main();
    if (!camera) return;
    cameraPos = camera->GetNode().Position();
    distance = std::fabs(Vector3::Dot(cameraPos, Vector3::Up()));
    const float level = getmip(distance, mipSize);
    const auto whole = static_cast<int>(level);
    // The second value is the height as a share of the next level's threshold: at height 100 and
    // base 8 it is 100 / 512, about 0.195.
    mip = Vector4(level, distance / static_cast<float>(std::pow(static_cast<double>(mipSize), whole + 1)), 0, 0);
    material->SetVector("_Mip", mip);
    // Before the first gap there is no step to move by.
    if (GridSize < 1) return;
    // Multiplied in 64 bits because a high level overflows 32. Moving by whole steps keeps the
    // lines of the camera's level on the same places in the world: gap 10 at level 2 steps by 640,
    // so a camera at x = 1000 puts the grid at 1280.
    const auto step = static_cast<float>(static_cast<int64_t>(GridSize) * WholePower(mipSize, whole));
    // nearbyint rounds halves to the even neighbour.
    const float x = step * std::nearbyint(cameraPos.x / step);
    const float z = step * std::nearbyint(cameraPos.z / step);
    GetNode().SetPosition({x, GetNode().Position().y, z});
}

namespace CoreFunction {

void ShowGird(float size, int gap) {
    if (!theGrid.Get()) {
        Node* parent = Scene::FindNode("Game View");
        Node& node = Node::Create("Grid", parent);
        theGrid = node.AddComponent<GridGizmo>();
    }
    GridGizmo& grid = *theGrid.Get();
    grid.GetNode().SetActive(gap > 0);
    // Hiding leaves both the mesh and the remembered gap as they were, so the grid can be shown
    // again without a rebuild.
    if (gap <= 0) return;
    grid.Set(size, gap);
    GridSize = gap;
}

// The argument's type picks the overload: `ShowGird(1)` sets a gap of 1, while `ShowGird(true)`
// calls the one below and leaves the gap alone.
void ShowGird(int gap) {
    ShowGird(0, gap);
}

void ShowGird(bool visible) {
    GridGizmo* grid = theGrid.Get();
    if (grid && grid->GetNode().IsActiveSelf() != visible) grid->GetNode().SetActive(visible);
}

}  // namespace CoreFunction
}  // namespace qv
