#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"

namespace qv::render {

/// The graphics APIs whose rows the settings hold.
enum class GPUDrivenPlatform : int32_t { Default = 0, GLES31 = 1, Vulkan = 2, Metal = 3 };
enum class GPUDrivenNumComputeThread : int32_t { x64 = 0, x128 = 1, x256 = 2, x512 = 3, x1024 = 4 };
/// Where the shaders read instance data: from GPU buffers, or from float textures refilled each frame.
enum class GPUDrivenInstanceMatrixType : int32_t { Defualt = 0, MatrixAppend = 1, MatrixOnTexture = 2 };

/// One row of the settings.
struct PlatformDependenciesSettings {
    GPUDrivenPlatform mPlatform = GPUDrivenPlatform::Default;
    GPUDrivenInstanceMatrixType mInstanceMatrixType = GPUDrivenInstanceMatrixType::Defualt;
    GPUDrivenNumComputeThread mNumComputeThread = GPUDrivenNumComputeThread::x512;
};

/// What the graphics device offers that the choice of a row depends on.
struct GPUDrivenDevice {
    GPUDrivenPlatform platform = GPUDrivenPlatform::Default;
    std::string name;
    int maxTextureSize = 16384;          ///< In texels.
    int vertexComputeBuffers = 8;        ///< Storage buffers that a vertex shader may read.
    int fragmentComputeBuffers = 8;      ///< And a fragment shader.
    bool rendersToFloatTextures = true;  ///< Four channels of 32-bit floats.
};

/// The process-wide settings of GPU-driven instancing.
struct GPUDrivenSettings {
    int32_t mInstanceBoundsSize = 10000;  ///< Edge of the box given to every indirect draw, in units.
    std::vector<PlatformDependenciesSettings> mPlatformDependentSettingsList;

    /// Loaded (or made with the defaults) on first use; the rows are always the default ones.
    static GPUDrivenSettings& GetSingleton();

    /// Replaces the rows by the four default ones, deciding the matrix type of Vulkan and Metal for `device`.
    void SetupDefaultSettings(const GPUDrivenDevice& device = {});
    /// The platform's first row, else the first row; a default row when there are none.
    PlatformDependenciesSettings GetPlatformDependenciesSetting(GPUDrivenPlatform platform) const;
    GPUDrivenInstanceMatrixType GetInstanceMatrixType(GPUDrivenPlatform platform) const;
    GPUDrivenNumComputeThread GetNumComputeThread(GPUDrivenPlatform platform) const;

    /// The platform of a graphics device from its version text: OpenGL ES 3, Metal, Vulkan, or any other.
    static GPUDrivenPlatform DeterminePlatform(std::string_view graphicsVersion);
    /// Texture mode unless both shader stages may read at least two compute buffers.
    static GPUDrivenInstanceMatrixType DeriveInstanceMatrixType(const GPUDrivenDevice& device);
};

/// Values that every pass reads. The first three are set once, by SetPlatformDependentVariables.
struct GPUDrivenConstants {
    static inline int COMPUTE_SHADER_NUM_THREAD = 512;
    static inline int COMPUTE_SHADER_NUM_THREAD_2D = 16;
    static inline int MAX_TEXTURE_SIZE = 2048;
    static constexpr int STRIDE_SIZEOF_MATRIX4X4 = 64;
    static constexpr int STRIDE_SIZEOF_BOOL = 4;
    static constexpr int STRIDE_SIZEOF_INT = 4;
    static constexpr int STRIDE_SIZEOF_FLOAT = 4;
    static constexpr int STRIDE_SIZEOF_FLOAT4 = 16;
    static constexpr std::string_view GPUDRIVEN_SETTINGS_PATH = "Settings/";
    static constexpr std::string_view GPUDRIVEN_SETTINGS_NAME = "GPUDrivenSettings";
};

namespace GPUDrivenUtility {

/// The row chosen for this device.
inline PlatformDependenciesSettings msCurrentPlatformAndSettings;
/// Device names that cannot run the pipeline.
inline constexpr std::array<std::string_view, 2> UnsupportedDevices = {"Apple A7", "Apple A8"};

bool CheckGPUDrivenPipelineSupport(const GPUDrivenDevice& device);
/// Takes the device's row and sets the thread counts and the texture limit from it.
void SetPlatformDependentVariables(const GPUDrivenDevice& device);
/// Column by column: element k is row k mod 4 of column k div 4.
void Matrix4x4ToFloatArray(const Matrix4x4& matrix, float (&values)[16]);

}  // namespace GPUDrivenUtility

}  // namespace qv::render
