/*
 * Chooses how GPU-driven instancing runs on a device: where instance matrices are read from and
 * how many threads the compute passes use. The singleton holds one row for each platform, and
 * SetPlatformDependentVariables copies the device's row and turns it into the static constants, so
 * it has to run before code that reads them. DeterminePlatform supplies the key for the rows from
 * the version text.
 */
#include "engine/render/instancing/gpu_driven_settings.h"

#include <algorithm>
#include <memory>

namespace qv::render {

GPUDrivenSettings& GPUDrivenSettings::GetSingleton() {
    // No settings asset ships with the program, so the defaults stand.
    static GPUDrivenSettings settings = [] {
        // Runs once, at the first call. The rows are made for a default device, whose 8 buffers in
        // each stage let Vulkan and Metal read matrices from buffers.
        GPUDrivenSettings fresh;
        fresh.SetupDefaultSettings();
        return fresh;
    }();
    return settings;
}

void GPUDrivenSettings::SetupDefaultSettings(const GPUDrivenDevice& device) {
    using enum GPUDrivenPlatform;
    using enum GPUDrivenNumComputeThread;
    const GPUDrivenInstanceMatrixType buffers = DeriveInstanceMatrixType(device);
    // Default stays first, because GetPlatformDependenciesSetting falls back on the front row.
    // Only the Vulkan and Metal rows depend on the device.
    mPlatformDependentSettingsList = {
        {Default, GPUDrivenInstanceMatrixType::MatrixOnTexture, x512},
        {GLES31, GPUDrivenInstanceMatrixType::MatrixOnTexture, x128},
        {Vulkan, buffers, x128},
        {Metal, buffers, x256},
    };
}

PlatformDependenciesSettings GPUDrivenSettings::GetPlatformDependenciesSetting(GPUDrivenPlatform platform) const {
    const auto found =
        std::ranges::find(mPlatformDependentSettingsList, platform, &PlatformDependenciesSettings::mPlatform);
    if (found != mPlatformDependentSettingsList.end()) {
        return *found;
    }
    return mPlatformDependentSettingsList.empty() ? PlatformDependenciesSettings{}
                                                  : mPlatformDependentSettingsList.front();
}

// A platform without a row gets a fixed value here, not the front row as in
// GetPlatformDependenciesSetting.
GPUDrivenInstanceMatrixType GPUDrivenSettings::GetInstanceMatrixType(GPUDrivenPlatform platform) const {
    const auto found =
        std::ranges::find(mPlatformDependentSettingsList, platform, &PlatformDependenciesSettings::mPlatform);
    return found != mPlatformDependentSettingsList.end() ? found->mInstanceMatrixType
                                                         : GPUDrivenInstanceMatrixType::Defualt;
}

GPUDrivenNumComputeThread GPUDrivenSettings::GetNumComputeThread(GPUDrivenPlatform platform) const {
    const auto found =
        std::ranges::find(mPlatformDependentSettingsList, platform, &PlatformDependenciesSettings::mPlatform);
    return found != mPlatformDependentSettingsList.end() ? found->mNumComputeThread : GPUDrivenNumComputeThread::x256;
}

// The first text found wins, and case counts: "OpenGL ES 3.2" gives GLES31, while "OpenGL 4.5"
// matches none and gives Default.
GPUDrivenPlatform GPUDrivenSettings::DeterminePlatform(std::string_view graphicsVersion) {
    if (graphicsVersion.find("OpenGL ES 3") != std::string_view::npos) return GPUDrivenPlatform::GLES31;
    if (graphicsVersion.find("Metal") != std::string_view::npos) return GPUDrivenPlatform::Metal;
    if (graphicsVersion.find("Vulkan") != std::string_view::npos) return GPUDrivenPlatform::Vulkan;
    return GPUDrivenPlatform::Default;
}

GPUDrivenInstanceMatrixType GPUDrivenSettings::DeriveInstanceMatrixType(const GPUDrivenDevice& device) {
    // One poor stage is enough: 8 vertex buffers and 1 fragment buffer still mean textures.
    return device.vertexComputeBuffers < 2 || device.fragmentComputeBuffers < 2
               ? GPUDrivenInstanceMatrixType::MatrixOnTexture
               : GPUDrivenInstanceMatrixType::Defualt;
}

namespace GPUDrivenUtility {

bool CheckGPUDrivenPipelineSupport(const GPUDrivenDevice& device) {
    switch (device.platform) {
        case GPUDrivenPlatform::Metal:
            // Looks for the name anywhere in the device's, so "Apple A8X GPU" is refused along
            // with "Apple A8".
            return std::ranges::none_of(
                UnsupportedDevices, [&](std::string_view name) { return device.name.find(name) != std::string::npos; });
        // The GLES31 row keeps matrices in float textures, so the device must be able to render to
        // them.
        case GPUDrivenPlatform::GLES31: return device.rendersToFloatTextures;
        default: return true;
    }
}

void SetPlatformDependentVariables(const GPUDrivenDevice& device) {
    msCurrentPlatformAndSettings = GPUDrivenSettings::GetSingleton().GetPlatformDependenciesSetting(device.platform);
    // References to the static constants: the assignments below change them for the whole process.
    auto& constants = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD;
    auto& constants2D = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD_2D;
    switch (msCurrentPlatformAndSettings.mNumComputeThread) {
        case GPUDrivenNumComputeThread::x64: constants = 64, constants2D = 8; break;
        case GPUDrivenNumComputeThread::x128: constants = 128, constants2D = 8; break;
        case GPUDrivenNumComputeThread::x256: constants = 256, constants2D = 16; break;
        case GPUDrivenNumComputeThread::x1024: constants = 1024, constants2D = 32; break;
        // Takes x512 and also a value outside the enum.
        default: constants = 512, constants2D = 16;
    }
    // Can only lower the limit: from 2048, a device with 16384 leaves 2048 and one with 1024 gives
    // 1024. A later call for a larger device does not raise it again.
    GPUDrivenConstants::MAX_TEXTURE_SIZE = std::min(device.maxTextureSize, GPUDrivenConstants::MAX_TEXTURE_SIZE);
}

void Matrix4x4ToFloatArray(const Matrix4x4& matrix, float (&values)[16]) {
    // For example, k = 13 reads row 1 of column 3, the y of the translation.
    for (int k = 0; k < 16; ++k) values[k] = matrix(k % 4, k / 4);
}

}  // namespace GPUDrivenUtility

}  // namespace qv::render
