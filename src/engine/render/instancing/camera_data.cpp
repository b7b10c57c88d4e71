/*
 * Each refresh copies the bound camera's view into plain values and writes the distance limits and
 * depth pyramid for instance culling back to that camera.
 */
#include "engine/render/instancing/camera_data.h"

#include <algorithm>

#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/render/instancing/gpu_driven_settings.h"

namespace qv::render {

GPUDrivenCameraData::GPUDrivenCameraData(Camera& camera) : mMainCamera(&camera) {}

void GPUDrivenCameraData::SetCamera(Camera& camera) {
    mMainCamera = &camera;
}

void GPUDrivenCameraData::UpdateCameraData() {
    Camera* camera = mMainCamera.Get();
    // Without a camera the values of the last refresh stay.
    if (!camera) {
        return;
    }
    const View view = camera->GetView();
    float values[16];
    GPUDrivenUtility::Matrix4x4ToFloatArray(view.ViewProjection(), values);
    std::copy(std::begin(values), std::end(values), mMVPMatrix.begin());
    mCameraPos = view.position;
    // Rounded down to whole units: a far clip of 1001 gives 500.
    mMaxDistance = FloorToInt(camera->farClip * 0.5f);
    // No generator, or one without a pyramid, hands over null.
    const GPUDrivenHiZGenerator* generator = mHiZGenerator.Get();
    camera->instanceCulling = {.minDistance = static_cast<float>(mMinDistance),
                               .maxDistance = static_cast<float>(mMaxDistance),
                               .depthPyramid = generator ? generator->mHiZDepthTexture : nullptr};
}

}  // namespace qv::render
