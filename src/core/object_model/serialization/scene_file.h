#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/object_model/entity_template.h"
#include "engine/base/bytes.h"
#include "engine/base/large_allocator.h"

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
/// that a bad file fails before anything is made; what is kept of a record is where its values lie in the unpacked
/// bytes, and it is copied out on request into one template that the next request reuses. A large map is so never
/// held as records of its own.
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
    /// Reads the file once, refusing one that unpacks to more than `largest` bytes before reading it. Throws
    /// DecodeError also for a file that cannot be read.
    SceneFileRecords(const std::filesystem::path& file, Form form, size_t largest);
    SceneFileRecords(SceneFileRecords&&) noexcept = default;
    SceneFileRecords& operator=(SceneFileRecords&&) noexcept = default;

    size_t Size() const { return entities_.size(); }
    const std::string& AuthID() const { return authID_; }
    /// The record at `index`; it lasts until the next call.
    const QVEntitySerializerTemplate& At(size_t index);

    /// A component entry, its data in the unpacked bytes.
    struct StoredComponent {
        int32_t ComponentIndex = 0;
        int64_t Tag = 0;
        ByteView Data;
    };
    /// A record, whose components are `count` entries from `first`; with no list at all when it has none.
    struct StoredEntity {
        int16_t EntityIndex = 0;
        int16_t EntityVersion = 0;
        bool hasComponents = false;
        uint32_t first = 0;
        uint32_t count = 0;
    };

private:
    void ReadRecords(Form form);

    // The unpacked file and its entries are megabytes for a large map, written once from their start: they are mapped
    // in huge pages, and the unpacked bytes are not cleared before they are written.
    std::vector<uint8_t, LargeAllocator<uint8_t>> bytes_;
    std::vector<StoredEntity> entities_;
    std::vector<StoredComponent, LargeAllocator<StoredComponent>> components_;
    std::string authID_;
    QVEntitySerializerTemplate record_;
};

}  // namespace qv
