// Two meshes handed to the solid modeller, as the parts of a union, intersection or difference bring them. The first
// byte picks the operation; then each mesh is a count of positions and of indices (one byte each), the positions as
// three small signed coordinates a byte each and the indices a byte each, so that most of them land on a position.

#include <stdexcept>
#include <vector>

#include "engine/geometry/csg_operation.h"

namespace {

/// Takes one mesh from the front of the input, or nothing when the input runs out first.
bool ReadMesh(const uint8_t*& data, const uint8_t* end, qv::geometry::CsgMesh& mesh) {
    if (end - data < 2) return false;
    const size_t positions = data[0], indices = data[1];
    data += 2;
    if (size_t(end - data) < positions * 3 + indices) return false;
    for (size_t i = 0; i < positions; ++i, data += 3) {
        mesh.positions.push_back({int8_t(data[0]) / 16.0f, int8_t(data[1]) / 16.0f, int8_t(data[2]) / 16.0f});
    }
    for (size_t i = 0; i < indices; ++i) mesh.triangles.push_back(*data++);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv::geometry;
    if (size < 1) return 0;
    const uint8_t* end = data + size;
    const auto operation = static_cast<CSGOperation::OperatorType>(*data++ % 3);
    CsgMesh first, second;
    if (!ReadMesh(data, end, first) || !ReadMesh(data, end, second)) return 0;
    try {
        CSGOperation(&first, &second, CSGOperation::CSGType::SolidraKernel, operation, {1, 0, 0, 1}, {0, 0, 1, 1})
            .ApplyCSG();
    } catch (const std::out_of_range&) {
        // A partial triangle or an index past the positions is refused.
    }
    return 0;
}
