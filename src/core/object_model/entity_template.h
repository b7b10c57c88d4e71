#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/bytes.h"

namespace qv {

/// One stored component.
struct QVComponentSerializerTemplate {
    int32_t ComponentIndex = 0;
    /// Bit k is set when Data holds key k.
    int64_t Tag = 0;
    Bytes Data;

    bool operator==(const QVComponentSerializerTemplate&) const = default;
};

/// One stored entity.
struct QVEntitySerializerTemplate {
    int16_t EntityIndex = 0;
    /// Absent when there is nothing to write or to make.
    std::optional<std::vector<QVComponentSerializerTemplate>> Components;
    int16_t EntityVersion = 0;

    bool operator==(const QVEntitySerializerTemplate&) const = default;
};

}  // namespace qv
