#pragma once

#include <span>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/asset.h"

namespace qv::render {

/// The per-instance values beside the matrix, 48 bytes as the GPU reads them.
struct InstanceVariation {
    Vector4 color{1, 1, 1, 1};         ///< Linear; multiplies the material's colour.
    Vector4 tilingOffset{1, 1, 0, 0};  ///< Texture scale x, y and offset x, y, applied before the material's.
    Vector4 addition;                  ///< Free values; x holds the cell of a material atlas.
};
static_assert(sizeof(InstanceVariation) == 48);

/// The vectors of an InstanceVariation, in order.
enum class VariationDataType : int32_t { Color = 0, UVTile = 1, Addition = 2, Count = 3 };

/// Many copies of one mesh that stay on the GPU between frames. Slots are packed: adding appends, removing moves the
/// last instance into the hole, and only the slots that changed are uploaded again. The capacity grows in steps of
/// `kCapacityStep`, and only growth makes the GPU copy anew.
class InstanceBatch : public Asset {
public:
    static constexpr int kCapacityStep = 1024;

    /// Around the mesh, in its own space; the GPU culls each instance by this box.
    Bounds meshBounds;

    explicit InstanceBatch(Bounds bounds = {}) : meshBounds(bounds) { Reserve(kCapacityStep); }

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(matrices_.size()); }

    /// Appends an instance and returns its slot.
    int Add(const Matrix4x4& localToWorld, const InstanceVariation& variation = {});
    /// Frees a slot by moving the last instance into it. Returns the old slot of the moved instance (now `slot`), or
    /// -1 when the removed one was last or the slot is not in use.
    int Remove(int slot);
    /// A zero matrix hides the slot while keeping it.
    void SetMatrix(int slot, const Matrix4x4& localToWorld);
    void SetVariation(int slot, const InstanceVariation& variation);

    std::span<const Matrix4x4> Matrices() const { return matrices_; }
    std::span<const InstanceVariation> Variations() const { return variations_; }

    /// For the renderer: the slots written since the last call, in order and without repeats, or all of them after
    /// growth (`grown`). Clears the record.
    std::vector<int> TakeChangedSlots(bool& grown);

private:
    void Reserve(int capacity);
    void MarkChanged(int slot);

    std::vector<Matrix4x4> matrices_;
    std::vector<InstanceVariation> variations_;
    std::vector<int> changed_;
    std::vector<bool> isChanged_;
    bool grown_ = true;
    int count_ = 0;
};

using InstanceBatchPtr = std::shared_ptr<InstanceBatch>;

}  // namespace qv::render
