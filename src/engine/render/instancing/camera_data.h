#pragma once

#include <array>

#include "engine/math/vector3.h"
#include "engine/render/instancing/hiz_generator.h"
#include "engine/scene/handle.h"

namespace qv::render {

class Camera;

/// What the culling of instance batches needs of a registered camera, refreshed before each of its frames.
class GPUDrivenCameraData {
public:
    Handle<Camera> mMainCamera;
    /// A generator that feeds occlusion culling; none in the records that the pipeline makes.
    Handle<GPUDrivenHiZGenerator> mHiZGenerator;
    std::array<float, 16> mMVPMatrix{};  ///< The view-projection, column by column.
    Vector3 mCameraPos;
    int32_t mMinDistance = 0;    ///< In units.
    int32_t mMaxDistance = 128;  ///< Half the far clip once refreshed; beyond it instances take the far level.

    explicit GPUDrivenCameraData(Camera& camera);

    void SetCamera(Camera& camera);
    /// Takes the camera's matrix, position and distances, and hands the camera what its culling uses.
    void UpdateCameraData();
};

}  // namespace qv::render
