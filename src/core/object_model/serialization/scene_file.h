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

/// The GUID that a record stores; invalid when it stores none.
int32_t StoredEntityGuid(const QVEntitySerializerTemplate& entity);

/// Throws DecodeError if the stored parents form a ring, or a tree deeper than a world allows.
void CheckStoredTree(const EntityTemplateList& entities);

/// The entity records of a file that is being loaded. Every record is read and the stored tree checked at once, so
/// that a bad file fails before anything is made; after that each record is read again on request, into one template
/// that the next request reuses, so that a large map is never held as records of its own.
class SceneFileRecords {
public:
    enum class Form {
        /// The scene record, with its author.
        Scene,
        /// The earlier form, which is the list alone.
        Bare,
    };

    /// Unpacks and reads the file. Throws DecodeError, as DecodeSceneFile and DecodeBareSceneFile do.
    SceneFileRecords(ByteView file, Form form);
    SceneFileRecords(SceneFileRecords&&) noexcept = default;
    SceneFileRecords& operator=(SceneFileRecords&&) noexcept = default;

    size_t Size() const { return starts_.size(); }
    const std::string& AuthID() const { return authID_; }
    /// The record at `index`; it lasts until the next call.
    const QVEntitySerializerTemplate& At(size_t index);

private:
    Bytes bytes_;
    /// Where each record begins in the unpacked bytes.
    std::vector<size_t> starts_;
    std::string authID_;
    QVEntitySerializerTemplate record_;
};

}  // namespace qv
