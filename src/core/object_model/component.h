#pragma once

#include <cstdint>

#include "core/object_model/component_index.h"
#include "core/object_model/properties/property.h"

namespace qv {

namespace legacy {
struct Record;
}  // namespace legacy

namespace msgpack {
class Reader;
class Writer;
}  // namespace msgpack

class ComponentSchema;
class QVEntity;
struct GuidRemap;
template <class C>
class Schema;

/// The argument of EventTypePropertyValueChanged.
struct PropertyParams {
    int32_t ComponentIndex = NoComponentIndex;
    int32_t key = 0;
};

/// One group of an entity's properties. A component is a member of its entity, and joins it by being constructed.
///
/// Its mask has a bit for each key that was ever set; only those are saved or sent, so a default is part of the format.
/// Saving, loading, cloning, remapping, converting and script access all follow from the schema. The virtual
/// functions are for what a row cannot say.
class QVComponent {
public:
    static constexpr int kKeyCount = 64;

    /// The places a change may go to: the saved scene, the editor's server and the room's server.
    enum class SyncType : int32_t { SaveScene = 0, SyncStudioServer = 1, SyncServer = 2 };
    /// The bit of one place in a sync tag.
    static constexpr int32_t GetSyncTag(SyncType syncType) { return 1 << static_cast<int32_t>(syncType); }
    /// All three places: the tag of every property change. The change protocol sends a change everywhere it may go
    /// whatever the tag, so it takes none.
    static constexpr int32_t NormalSyncType = 0b111;

    /// A component without properties: it is neither stored nor reached from scripts.
    explicit QVComponent(QVEntity& entity);
    QVComponent(QVEntity& entity, const ComponentSchema& schema);
    QVComponent(const QVComponent&) = delete;
    QVComponent& operator=(const QVComponent&) = delete;
    virtual ~QVComponent();

    QVEntity& Entity() const { return entity_; }
    const ComponentSchema& GetSchema() const { return schema_; }
    /// NoComponentIndex for a component that is not stored.
    int32_t GetComponentIndex() const;
    int32_t GetObjGuid() const;
    /// The world of the entity.
    int32_t Owner() const;
    /// Whether changes take effect now: by default, while the entity is awake.
    virtual bool Executable() const;

    /// The mask: bit k is set once key k has been marked.
    int64_t Tag() const { return tag_; }
    /// Marks the key and, once the entity is deserialised, reports the change for replication and to the editor.
    void ReplaceProperty(int key);
    /// Tells the editor of a change without marking it.
    void ReplaceStudioProperty(int key);
    /// Marks the key and tells nobody.
    void SetPropertyTag(int key);
    /// Marks every key of the mask and tells nobody.
    void SetPropertyTags(int64_t keys) { tag_ |= keys; }
    /// Whether ReplaceProperty reports a change beyond marking it: once the entity is deserialised.
    bool ReportsChanges() const;
    /// Clears the key's bit, so that the value is neither saved nor sent until it is marked again.
    void DelPropertyTag(int key);
    /// Clears the whole mask.
    void ClearPropertyTag() { tag_ = 0; }

    /// Writes the values that `tag` selects, in ascending key order with nothing between them.
    void Serialize(int64_t tag, msgpack::Writer& writer) const;
    /// Reads what Serialize wrote, through the setters. Throws DecodeError.
    void Deserialize(msgpack::Reader& reader, int64_t tag);
    /// Reads past what Serialize wrote and applies none of it. Throws DecodeError.
    void Skip(msgpack::Reader& reader, int64_t tag) const;
    /// Writes the value of one key, by its row; nothing for a key without a written row.
    virtual void OnSerialize(int key, msgpack::Writer& writer) const;
    /// Reads the value of one key into its row; a row that is only a bit of the mask reads nothing.
    virtual void OnDeserialize(msgpack::Reader& reader, int key);

    /// Takes over a record of the older format. False when this kind does not know the record.
    virtual bool OnIcomponentToQVComponent(const legacy::Record& record);
    /// Copies the cloned rows, through its setters, to a component of the same kind.
    virtual void Clone(QVComponent& target) const;
    /// Rewrites the GUIDs that the component holds, after its batch was given fresh ones.
    virtual void RemapReferences(GuidRemap& remap);

private:
    QVEntity& entity_;
    const ComponentSchema& schema_;
    int64_t tag_ = 0;
};

}  // namespace qv
