#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/msgpack/record.h"
#include "engine/math/matrix4x4.h"

namespace qv {

/// One source part of a union, kept so that the union can be taken apart again.
struct UnionMeshPartInfo {
    OptionalBytes EntityData;  ///< The part, saved as a template.
    Matrix4x4 tranform;
    int32_t cmdTreeId = 0;
    int32_t Guid = 0;

    QV_FIELDS(EntityData, tranform, cmdTreeId, Guid)
};

/// The union or negate operation that a union mesh has yet to carry out.
struct SyncUnionMeshOperation {
    SyncUnionMeshOperationType UnionMeshOperationType{};
    OptionalList<int32_t> Guids;
    int32_t TargetGuid = 0;

    bool operator==(const SyncUnionMeshOperation&) const = default;

    QV_FIELDS(UnionMeshOperationType, Guids, TargetGuid)
};

}  // namespace qv
