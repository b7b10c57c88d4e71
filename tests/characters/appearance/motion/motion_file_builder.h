#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/formats/binary_writer.h"

namespace qv::test {

/// Writes motion files for tests, field by field, so that a test can also write what no motion should hold.
struct MotionBone {
    std::string name;
    int32_t parent = -1;
    int32_t bipId = -1;
    std::vector<uint16_t> rotationIds;  ///< Written only when the file has frame ids; 0, 1, 2... when left empty.
    std::vector<std::vector<uint8_t>> rotations;  ///< Each a compressed record.
    std::vector<uint16_t> positionIds;
    std::vector<Vector3> positions;
};

struct MotionFile {
    int32_t magic = 0x20199BA1;
    int32_t version = 1;
    float fps = 30;
    bool withIds = false;
    std::vector<std::pair<int32_t, int32_t>> twists;
    std::vector<MotionBone> bones;

    Bytes Write() const {
        BinaryWriterEx w;
        w.Write(magic);
        w.Write(version);
        w.Write(fps);
        w.Write<int32_t>(0);
        w.Write<int32_t>(withIds ? 0 : -1);
        w.Write<int32_t>(static_cast<int32_t>(twists.size()));
        for (auto [bone, parent] : twists) {
            w.Write(bone);
            w.Write(parent);
        }
        w.Write<int32_t>(static_cast<int32_t>(bones.size()));
        for (const MotionBone& bone : bones) {
            w.WriteString(bone.name);
            w.Write(bone.parent);
            w.Write(bone.bipId);
            w.Write(Vector3::One());
            w.Write<int32_t>(static_cast<int32_t>(bone.rotations.size()));
            if (withIds) WriteIds(w, bone.rotationIds, bone.rotations.size());
            for (const auto& record : bone.rotations) w.WriteBytes(record);
            w.Write<int32_t>(static_cast<int32_t>(bone.positions.size()));
            if (withIds) WriteIds(w, bone.positionIds, bone.positions.size());
            for (Vector3 position : bone.positions) w.Write(position);
        }
        return w.Take();
    }

    static void WriteIds(BinaryWriterEx& w, const std::vector<uint16_t>& ids, size_t count) {
        for (size_t i = 0; i < count; ++i) w.Write<uint16_t>(ids.empty() ? static_cast<uint16_t>(i) : ids.at(i));
    }
};

/// A compressed rotation that leaves out w: kind 3 and the three others times 10,000.
inline std::vector<uint8_t> Rotation(int16_t x, int16_t y, int16_t z, uint8_t kind = 3) {
    std::vector<uint8_t> record{kind};
    for (int16_t value : {x, y, z}) {
        record.push_back(static_cast<uint8_t>(value & 0xFF));
        record.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return record;
}

inline std::vector<uint8_t> Identity() {
    return {7};
}

}  // namespace qv::test
