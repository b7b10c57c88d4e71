#pragma once

// What the C entry points share: the library's state, and the checks that turn arguments into values or failures.

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/decode_error.h"
#include "engine/voxel/colored_cubes.h"
#include "engine/voxel/edits.h"
#include "engine/voxel/errors.h"
#include "engine/voxel/mesh_brush.h"
#include "engine/voxel/volume.h"

namespace qv::voxel::entry {

/// The open volumes and the loaded brushes, behind the one lock that every entry point takes. Terrain and coloured-cube
/// volumes share one series of handles.
struct Library {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::unique_ptr<Volume>> volumes;
    std::unordered_map<uint32_t, std::unique_ptr<ColoredCubesVolume>> coloredVolumes;
    uint32_t nextVolume = 1;
    std::unordered_map<int64_t, std::shared_ptr<const MeshBrush>> brushes;
};

Library& TheLibrary();

/// The message of this thread's last failure, for `vxGetLastErrorMessage`.
std::string& LastError();

/// Runs `body` under the library's lock and turns what it throws into a status, a last message and a log line.
template <class Body>
int32_t Guard(const char* entry, Body&& body) {
    VxStatus status = VX_SUCCESS;
    std::string message;
    try {
        const std::lock_guard lock(TheLibrary().mutex);
        body();
    } catch (const VoxelError& error) {
        status = error.Status();
        message = error.what();
    } catch (const DecodeError& error) {
        status = VX_CORRUPT_DATA;
        message = error.what();
    } catch (const std::bad_alloc&) {
        status = VX_INTERNAL_ERROR;
        message = "out of memory";
    } catch (const std::exception& error) {
        status = VX_INTERNAL_ERROR;
        message = error.what();
    }
    if (status == VX_SUCCESS) {
        LastError().clear();
    } else {
        LastError() = entry + std::string(": ") + message;
        WriteLog(LastError());
    }
    return status;
}

/// An out-parameter, which must not be null.
template <class T>
T& Out(T* pointer) {
    if (!pointer) Fail(VX_INVALID_ARGUMENT, "an out-parameter is null");
    return *pointer;
}

/// A non-empty UTF-8 string of `length` bytes without a null character.
std::string Text(const char* text, int32_t length);
Volume& VolumeOf(uint32_t handle);
/// The coloured-cube volume of a handle; none for a terrain handle or an unknown one.
ColoredCubesVolume* ColoredOf(uint32_t handle);
/// The node and the volume it belongs to.
std::pair<Volume*, OctreeNode*> NodeOf(uint32_t handle);
/// Keeps the volume within the memory ceiling after a call that read or edited chunks.
void Settle(Volume& volume);
uint32_t CheckedMaterial(uint32_t material);
float Finite(float value);
/// Finite and not negative.
float Size(float value);
Point At(float x, float y, float z);
Region Bounds(int32_t lx, int32_t ly, int32_t lz, int32_t ux, int32_t uy, int32_t uz);
BrushShape ShapeOf(int32_t shape, int64_t brushId);

}  // namespace qv::voxel::entry
