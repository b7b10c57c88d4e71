#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// The editor's ground grid: lines on the ground plane around the camera, built once for each gap. Each line carries
/// its level in the x of its texture coordinate: line i is of level p when i is a multiple of `mipSize` to the p.
/// Every frame the grid follows the camera in whole steps of the camera's height level, and tells its material that
/// level as "_Mip".
class GridGizmo : public Behaviour {
public:
    /// The side of the square that the grid covers, in world units, whatever `Set` is given.
    static constexpr float kExtent = 1600;

    /// The level of `value` for the base `size`: how often it can be divided by `size` while above it, at most 11.
    static float getmip(float value, int size);

    /// Uses `gap` world units between lines from the next frame on; `size` has no effect. The same gap changes nothing.
    void Set(float size, int gap);
    /// Rebuilds the lines from `GridSize`, `size`, `mipSize` and `yOffset`: none for a gap below 1 or above the extent.
    void createGrid();

    int mipSize = 8;
    /// Height of the lines above the grid's origin.
    float yOffset = 0.01f;
    /// World units between neighbouring lines; 0 until `Set`.
    int GridSize = 0;
    float size = 0;
    /// The camera's height above the ground when last measured, and where it was.
    float distance = 0;
    Vector4 mip;
    Vector3 cameraPos;

    render::MeshPtr gridMesh;
    render::MaterialPtr material;

private:
    void OnCreate() override;
    void Update() override;

    std::vector<Vector3> vertexs;
    std::vector<uint32_t> indexs;
    std::vector<Vector2> uvs;
    bool _dirty = false;
};

namespace CoreFunction {

/// The gap of the grid last shown.
inline int GridSize = 0;

/// Shows the editor's grid with `gap` units between lines, or hides it for a gap of 0 or less. The grid is made the
/// first time, under the scene's "Game View"; it always covers GridGizmo::kExtent, whatever `size` says.
void ShowGird(float size, int gap);
void ShowGird(int gap);
/// Shows or hides the grid once it has been made.
void ShowGird(bool visible);

}  // namespace CoreFunction
}  // namespace qv
