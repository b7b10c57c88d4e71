#include "engine/render/gl/instance_drawer.h"

#include <epoxy/gl.h>

#include "engine/render/instancing/gpu_driven_settings.h"

namespace qv::render::gl {
namespace {

enum : GLuint { kMatrixBinding, kVariationBinding, kListedBinding, kArgumentBinding };
enum : GLint {
    kViewProjectionLocation,
    kBoundsCenterLocation,
    kBoundsExtentsLocation,
    kCountLocation,
    kTintLocation,
    kPlacementLocation,
    kEmissionLocation,
    kLayerLocation,
};

struct DrawArguments {
    uint32_t indexCount;
    uint32_t instanceCount;
    uint32_t firstIndex;
    int32_t baseVertex;
    uint32_t baseInstance;
};

Object MakeStorage(size_t bytes) {
    Object buffer = MakeBuffer();
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_STORAGE_BIT);
    return buffer;
}

/// Writes each run of neighbouring slots in one call.
template <class T>
void UploadSlots(const Object& buffer, std::span<const T> values, std::span<const int> slots) {
    for (size_t first = 0; first < slots.size();) {
        size_t last = first;
        while (last + 1 < slots.size() && slots[last + 1] == slots[last] + 1) ++last;
        glNamedBufferSubData(buffer, slots[first] * sizeof(T), (last - first + 1) * sizeof(T), &values[slots[first]]);
        first = last + 1;
    }
}

}  // namespace

void InstanceDrawer::Upload(const InstanceBatch& batch, DeviceBatch& device) {
    bool grown = false;
    const std::vector<int> slots = const_cast<InstanceBatch&>(batch).TakeChangedSlots(grown);
    if (grown || device.capacity != batch.Capacity()) {
        // Only growth makes the buffers anew; every other change writes just its slots.
        device.capacity = batch.Capacity();
        device.matrices = MakeStorage(batch.Matrices().size_bytes());
        device.variations = MakeStorage(batch.Variations().size_bytes());
        device.listed = MakeStorage(device.capacity * listedStride_);
        glNamedBufferSubData(device.matrices, 0, batch.Matrices().size_bytes(), batch.Matrices().data());
        glNamedBufferSubData(device.variations, 0, batch.Variations().size_bytes(), batch.Variations().data());
        return;
    }
    UploadSlots(device.matrices, batch.Matrices(), slots);
    UploadSlots(device.variations, batch.Variations(), slots);
}

uint32_t InstanceDrawer::Cull(ProgramLibrary& programs, const InstanceBatch& batch, const Matrix4x4& viewProjection,
                              const Look& look, size_t firstIndex, size_t indexCount) {
    DeviceBatch& device = batches_.Get(batch, [](DeviceBatch&) {});
    Upload(batch, device);
    if (!device.arguments) {
        device.arguments = MakeStorage(sizeof(DrawArguments));
    }
    const DrawArguments arguments{static_cast<uint32_t>(indexCount), 0, static_cast<uint32_t>(firstIndex), 0, 0};
    glNamedBufferSubData(device.arguments, 0, sizeof arguments, &arguments);

    const int threads = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD;
    glUseProgram(programs.GetCompute("instance_cull.comp", threads));
    glUniformMatrix4fv(kViewProjectionLocation, 1, GL_FALSE, &viewProjection.columns[0].x);
    glUniform4f(kBoundsCenterLocation, batch.meshBounds.center.x, batch.meshBounds.center.y, batch.meshBounds.center.z,
                0);
    glUniform4f(kBoundsExtentsLocation, batch.meshBounds.extents.x, batch.meshBounds.extents.y,
                batch.meshBounds.extents.z, 0);
    glUniform1ui(kCountLocation, static_cast<GLuint>(batch.Count()));
    glUniform4f(kTintLocation, look.tint.r, look.tint.g, look.tint.b, look.tint.a);
    glUniform4fv(kPlacementLocation, 1, &look.placement.x);
    glUniform4f(kEmissionLocation, look.emission.x, look.emission.y, look.emission.z, look.inflation);
    glUniform1f(kLayerLocation, look.layer);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kMatrixBinding, device.matrices);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kVariationBinding, device.variations);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kListedBinding, device.listed);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kArgumentBinding, device.arguments);
    // TODO(engine/render/instancing): occlusion against a depth pyramid of the camera's last frame, and LOD lists
    glDispatchCompute(static_cast<GLuint>((batch.Count() + threads - 1) / threads), 1, 1);
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_COMMAND_BARRIER_BIT);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, device.arguments);
    return device.listed;
}

}  // namespace qv::render::gl
