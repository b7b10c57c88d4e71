/*
 * Builds the instance list of an indirect draw on the GPU, without reading the number of visible
 * instances back to the processor. List brings the batch's buffers up to date through Upload,
 * resets the arguments and the counter, runs the culling and listing kernels, and copies the
 * counter into the arguments. The buffers belong to the batch and are overwritten by each call, so
 * a draw has to be issued before the same batch is listed for another pass. List leaves its
 * bindings in place for that draw: the indirect buffer, and either the storage buffers or the
 * instance texture.
 */
#include "engine/render/gl/instance_drawer.h"

#include <epoxy/gl.h>

#include "engine/render/gl/material_state.h"
#include "engine/render/instancing/gpu_driven_settings.h"

namespace qv::render::gl {
namespace {

// Storage buffer bindings, shared by the kernels and surface.vert.
enum : GLuint {
    kMatrixBinding = 0,
    kRecordBinding = 1,
    kCounterBinding = 2,
    kLevel0Binding = 3,
    kArgumentBinding = 5,
    kVariationBinding = 6,
};
// Explicit uniform locations, numbered by position from 0 to 11. A name inserted in the middle
// shifts all that follow, and the kernels' own numbers would have to shift with them.
enum : GLint {
    kViewProjectionLocation,
    kBoundsCenterLocation,
    kBoundsExtentsLocation,
    kCameraLocation,
    kCountLocation,
    kMinDistanceLocation,
    kMaxDistanceLocation,
    kUseHiZLocation,
    kHiZSizeLocation,
    kLodTypeLocation,
    kArgumentIndexLocation,
    kMaxTextureSizeLocation,
};
constexpr GLuint kTextureImageUnit = 0;
constexpr int kRowsWithVariations = 7;
constexpr int kMatrixRows = 4;

// The layout that OpenGL prescribes for an indexed indirect draw: five packed 32-bit values. The
// order cannot change; instanceCount must stay the second word, at byte 4.
struct DrawArguments {
    uint32_t indexCount;
    uint32_t instanceCount;
    uint32_t firstIndex;
    int32_t baseVertex;
    uint32_t baseInstance;
};

// The storage is immutable, so a larger batch needs a new buffer. Without the dynamic flag
// glNamedBufferSubData would fail on it. The size must be above zero, and the contents are
// undefined until written.
Object MakeStorage(size_t bytes) {
    Object buffer = MakeBuffer();
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_STORAGE_BIT);
    return buffer;
}

/// Bands of `rows` rows, each as wide as the texture limit allows.
Object MakeInstanceTexture(int capacity, int rows) {
    const int widest = GPUDrivenConstants::MAX_TEXTURE_SIZE;
    // Rounds up, so a partly filled last band still gets its rows. With a limit of 2048, 5000
    // slots make 3 bands, and at 7 rows a band the texture is 2048 by 21.
    const int bands = (capacity + widest - 1) / widest;
    Object texture = MakeTexture(GL_TEXTURE_2D, GL_RGBA32F, {std::min(capacity, widest), rows * bands});
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

/// Writes each run of neighbouring slots in one call.
template <class T>
void UploadSlots(const Object& buffer, std::span<const T> values, std::span<const int> slots) {
    // Slots 2, 3, 4, 9 become two calls: three values from slot 2 and one at slot 9. Unsorted
    // slots would still be written correctly, just in more calls. No slots, no calls.
    for (size_t first = 0; first < slots.size();) {
        size_t last = first;
        while (last + 1 < slots.size() && slots[last + 1] == slots[last] + 1) ++last;
        glNamedBufferSubData(buffer, slots[first] * sizeof(T), (last - first + 1) * sizeof(T), &values[slots[first]]);
        first = last + 1;
    }
}

// Rounds up to whole work groups: with 64 threads a group, 65 elements take 2 groups. The surplus
// threads run too, so a kernel has to check its index against the count.
GLuint Groups(int elements) {
    const int threads = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD;
    return static_cast<GLuint>((elements + threads - 1) / threads);
}

}  // namespace

void InstanceDrawer::Upload(const InstanceBatch& batch, DeviceBatch& device) {
    bool grown = false;
    // TakeChangedSlots is not const, though the batch arrives as const, hence the cast. The batch
    // object itself must therefore not be declared const.
    const std::vector<int> slots = const_cast<InstanceBatch&>(batch).TakeChangedSlots(grown);
    // A new entry has capacity 0, so a batch's first upload also comes through here and writes
    // everything, which makes the slot list unnecessary.
    if (grown || device.capacity != batch.Capacity()) {
        // Only growth makes the buffers anew; every other change writes just its slots.
        device.capacity = batch.Capacity();
        device.matrices = MakeStorage(batch.Matrices().size_bytes());
        device.variations = MakeStorage(batch.Variations().size_bytes());
        device.records = MakeStorage(device.capacity * 4 * sizeof(float));
        device.listed = MakeStorage(device.capacity * sizeof(uint32_t));
        // These depend on the capacity too. Emptied here, they are made again by List when a pass
        // first needs them. The records and the list need no contents, as the kernels write them
        // before they are read.
        device.texture = {};
        device.shadowTexture = {};
        glNamedBufferSubData(device.matrices, 0, batch.Matrices().size_bytes(), batch.Matrices().data());
        glNamedBufferSubData(device.variations, 0, batch.Variations().size_bytes(), batch.Variations().data());
        return;
    }
    UploadSlots(device.matrices, batch.Matrices(), slots);
    UploadSlots(device.variations, batch.Variations(), slots);
}

const Object& InstanceDrawer::Placeholder() {
    if (!placeholder_) {
        placeholder_ = MakeTexture(GL_TEXTURE_2D, GL_R32F, {1, 1});
        // Depth 1 hides nothing, and the texture gives the culling kernel's sampler something to
        // bind when a pass has no pyramid.
        const float farthest = 1;
        glTextureSubImage2D(placeholder_, 0, 0, 0, 1, 1, GL_RED, GL_FLOAT, &farthest);
    }
    return placeholder_;
}

uint32_t InstanceDrawer::List(ProgramLibrary& programs, const InstanceBatch& batch, const Pass& pass, size_t firstIndex,
                              size_t indexCount) {
    // The cache's builder does nothing, because Upload must run on each call and not just when the
    // entry is made.
    DeviceBatch& device = batches_.Get(batch, [](DeviceBatch&) {});
    Upload(batch, device);
    if (!device.arguments) {
        device.arguments = MakeStorage(sizeof(DrawArguments));
        device.counters = MakeStorage(sizeof(uint32_t));
    }
    // The instance count starts at 0 and is filled in on the device further down. The first index
    // counts indices, not bytes.
    const DrawArguments arguments{static_cast<uint32_t>(indexCount), 0, static_cast<uint32_t>(firstIndex), 0, 0};
    glNamedBufferSubData(device.arguments, 0, sizeof arguments, &arguments);
    const uint32_t none = 0;
    // The counter still holds the previous pass's length; without this reset the new list would be
    // appended after it.
    glNamedBufferSubData(device.counters, 0, sizeof none, &none);
    const int threads = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD;
    const auto count = static_cast<GLuint>(batch.Count());
    const GLint lodType = pass.shadow ? 1 : 0;

    glUseProgram(programs.GetCompute("Compute/CSOcclusionCalculation.comp", threads, "CSOcclusionCalculationKernel"));
    glUniformMatrix4fv(kViewProjectionLocation, 1, GL_FALSE, &pass.viewProjection.columns[0].x);
    const Bounds& bounds = batch.meshBounds;
    glUniform4f(kBoundsCenterLocation, bounds.center.x, bounds.center.y, bounds.center.z, 0);
    glUniform4f(kBoundsExtentsLocation, bounds.extents.x, bounds.extents.y, bounds.extents.z, 0);
    glUniform4f(kCameraLocation, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z, 0);
    glUniform1ui(kCountLocation, count);
    glUniform1f(kMinDistanceLocation, pass.minDistance);
    glUniform1f(kMaxDistanceLocation, pass.maxDistance);
    glUniform1i(kUseHiZLocation, pass.hiZ != 0);
    glUniform4f(kHiZSizeLocation, pass.hiZSize.x, pass.hiZSize.y, 0, 0);
    glUniform1i(kLodTypeLocation, lodType);
    BindTexture(kHiZUnit, pass.hiZ ? pass.hiZ : Placeholder());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kMatrixBinding, device.matrices);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kRecordBinding, device.records);
    glDispatchCompute(Groups(device.capacity), 1, 1);
    // The listing kernel reads the records that the culling kernel has just written; without the
    // barrier it could see old ones.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);

    // One level of detail: the batches draw one mesh.
    glUseProgram(programs.GetCompute("Compute/CSLODCalculation.comp", threads, "CSLODCalculationKernelLevel0"));
    // Uniforms belong to a program, so the count and the level type are set again. Storage buffer
    // bindings belong to the context, so the matrices and records stay bound.
    glUniform1ui(kCountLocation, count);
    glUniform1i(kLodTypeLocation, lodType);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kCounterBinding, device.counters);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kLevel0Binding, device.listed);
    glDispatchCompute(Groups(device.capacity), 1, 1);
    // The one wait between the listing and what reads the list: the count's copy, the copy into the texture and the
    // draw. A software driver finishes all work at each barrier, so there are no more than the data need. What the
    // copy writes needs none, as it is no shader's write.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glCopyNamedBufferSubData(device.counters, device.arguments, 0, offsetof(DrawArguments, instanceCount),
                             sizeof(uint32_t));
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, device.arguments);

    if (!pass.onTexture) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kVariationBinding, device.variations);
        return kInstanceBuffers;
    }
    // The two textures differ in rows per band, so a batch drawn in both ways keeps both.
    Object& texture = pass.matrixOnly ? device.shadowTexture : device.texture;
    if (!texture) {
        texture = MakeInstanceTexture(device.capacity, pass.matrixOnly ? kMatrixRows : kRowsWithVariations);
    }
    glUseProgram(programs.GetCompute("Compute/CSBufferToTexture.comp", threads,
                                     pass.matrixOnly ? "CSBufferToTextureShadowKernel" : "CSBufferToTextureKernel"));
    // The position of the instance count when the arguments are read as an array of 32-bit words:
    // 4 / 4 = 1.
    glUniform1i(kArgumentIndexLocation, offsetof(DrawArguments, instanceCount) / sizeof(uint32_t));
    glUniform1i(kMaxTextureSizeLocation, GPUDrivenConstants::MAX_TEXTURE_SIZE);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kArgumentBinding, device.arguments);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kVariationBinding, device.variations);
    glBindImageTexture(kTextureImageUnit, texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    glDispatchCompute(Groups(device.capacity), 1, 1);
    // The image writes must be finished before the vertex stage fetches from the texture.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    BindTexture(kInstanceDataUnit, texture);
    return kInstanceTexture;
}

}  // namespace qv::render::gl
