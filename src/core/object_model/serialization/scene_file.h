#pragma once

#include <string>
#include <vector>

#include "core/object_model/entity_template.h"
#include "engine/base/bytes.h"

namespace qv {

using EntityTemplateList = std::vector<QVEntitySerializerTemplate>;

/// What a scene or template file holds. The layout is in docs/scene-files.md.
struct QVEntitySerializerTemplateArray {
    EntityTemplateList Entitys;
    std::string AuthID;

    bool operator==(const QVEntitySerializerTemplateArray&) const = default;
};

Bytes EncodeSceneFile(const QVEntitySerializerTemplateArray& scene);
/// Throws DecodeError.
QVEntitySerializerTemplateArray DecodeSceneFile(ByteView file);
/// Reads the earlier form, which is the list alone. Throws DecodeError.
EntityTemplateList DecodeBareSceneFile(ByteView file);

/// The first entry of that index; null when there is none.
const QVComponentSerializerTemplate* FindStoredComponent(const QVEntitySerializerTemplate& entity,
                                                         int32_t componentIndex);

/// Throws DecodeError if the stored parents form a ring, or a tree deeper than a world allows.
void CheckStoredTree(const EntityTemplateList& entities);

}  // namespace qv
