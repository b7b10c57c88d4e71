#include "core/object_model/serialization/scene_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <span>
#include <stdexcept>

#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/go_tree_component.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/msgpack/record.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

// The field lists stand here rather than in the structs, which every entity's header includes. Each is written once,
// for the records and for the entries that a load keeps of them, and read with the members' types known: a large map
// holds several component entries for each of its parts.

using StoredComponent = SceneFileRecords::StoredComponent;
using StoredEntity = SceneFileRecords::StoredEntity;

/// Binary data read as a view into the bytes being read.
struct BinaryView {
    ByteView bytes;
};

/// A component entry as the file has it, its data left where it lies.
struct ComponentEntry {
    int32_t ComponentIndex = 0;
    int64_t Tag = 0;
    BinaryView Data;
};

/// An entity's component list, appended to the entries of the whole file.
struct ComponentEntries {
    std::vector<StoredComponent, LargeAllocator<StoredComponent>>* all = nullptr;
    StoredEntity* entity = nullptr;
};

/// An entity record as the file has it, its components appended to the file's entries.
struct EntityEntry {
    int16_t EntityIndex = 0;
    ComponentEntries Components;
    int16_t EntityVersion = 0;
};

struct StoredLink {
    int32_t guid = GuidHelper::GuidInValid;
    int32_t parent = GuidHelper::GuidInValid;
};

/// The entity list of a file being opened, kept as entries, with each record's link to its parent.
struct EntityEntries {
    std::vector<StoredEntity>* entities = nullptr;
    std::vector<StoredComponent, LargeAllocator<StoredComponent>>* components = nullptr;
    std::vector<StoredLink>* links = nullptr;
};

template <class Component, class Visitor>
void VisitComponentFields(Component& stored, Visitor visit) {
    visit(msgpack::kGap, stored.ComponentIndex, stored.Tag, stored.Data);
}

template <class Entity, class Visitor>
void VisitEntityFields(Entity& stored, Visitor visit) {
    visit(stored.EntityIndex, stored.Components, stored.EntityVersion);
}

template <class Entities, class Visitor>
void VisitSceneFields(Entities& entities, std::string& authID, Visitor visit) {
    visit(entities, authID);
}

template <class Visitor>
void VisitFields(QVComponentSerializerTemplate& stored, Visitor visit) {
    VisitComponentFields(stored, visit);
}

template <class Visitor>
void VisitFields(ComponentEntry& stored, Visitor visit) {
    VisitComponentFields(stored, visit);
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplate& stored, Visitor visit) {
    VisitEntityFields(stored, visit);
}

template <class Visitor>
void VisitFields(EntityEntry& stored, Visitor visit) {
    VisitEntityFields(stored, visit);
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplateArray& stored, Visitor visit) {
    VisitSceneFields(stored.Entitys, stored.AuthID, visit);
}

template <class T>
concept SceneRecord = msgpack::OneOf<T, QVComponentSerializerTemplate, QVEntitySerializerTemplate,
                                     QVEntitySerializerTemplateArray, ComponentEntry, EntityEntry>;

constexpr int kGuidKey = 0;
constexpr int kParentKey = 1;
/// The fewest bytes that an entity record takes: an array of three values of a byte each.
constexpr size_t kLeastRecordBytes = 4;
/// What a component entry takes at least in practice: the entries' list is reserved at the most that the file could
/// hold of such entries, so that it seldom grows. Growing would copy it, and a large map's list is megabytes; room
/// that is never used is never touched.
constexpr size_t kComponentEntryBytes = 16;

/// The value of a key in the first component of that index, which holds only GUIDs up to that key; invalid when it
/// is not stored.
template <class Components>
int32_t StoredGuid(const Components& components, int32_t componentIndex, int key) {
    const auto component =
        std::ranges::find_if(components, [&](const auto& stored) { return stored.ComponentIndex == componentIndex; });
    if (component == std::ranges::end(components) || !(component->Tag >> key & 1)) return GuidHelper::GuidInValid;
    msgpack::Reader reader(component->Data);
    for (int earlier = 0; earlier < key; ++earlier) {
        if (component->Tag >> earlier & 1) reader.Skip();
    }
    return reader.ReadInt32();
}

template <class Components>
StoredLink LinkOf(const Components& components) {
    return {StoredGuid(components, GuidComponentIndex, kGuidKey),
            StoredGuid(components, GoTreeComponentIndex, kParentKey)};
}

std::span<const QVComponentSerializerTemplate> ComponentsOf(const QVEntitySerializerTemplate& entity) {
    return entity.Components ? std::span(*entity.Components) : std::span<const QVComponentSerializerTemplate>();
}

/// The stored links by GUID, in one flat table probed slot by slot, at most half full: every load checks its tree
/// before it makes anything, and a map's tree has an entry for each of its parts. Of two records with one GUID, the
/// later counts.
class StoredParents {
public:
    explicit StoredParents(std::span<const StoredLink> links)
        : bits_(std::bit_width(std::max<size_t>(links.size(), 8) * 2 - 1)), slots_(size_t{1} << bits_) {
        for (const StoredLink& link : links) {
            if (link.guid != GuidHelper::GuidInValid) slots_[Place(link.guid)] = link;
        }
    }

    /// The link of the entity with that GUID, or null.
    const StoredLink* Find(int32_t guid) const {
        const StoredLink& slot = slots_[Place(guid)];
        return slot.guid == GuidHelper::GuidInValid ? nullptr : &slot;
    }
    /// Every slot, the empty ones with an invalid GUID.
    std::span<const StoredLink> Slots() const { return slots_; }

private:
    /// The slot that holds the GUID, or the empty one where it would go.
    size_t Place(int32_t guid) const {
        const size_t mask = slots_.size() - 1;
        size_t slot =
            static_cast<size_t>((uint64_t{static_cast<uint32_t>(guid)} * 0x9E3779B97F4A7C15u) >> (64 - bits_));
        while (slots_[slot].guid != guid && slots_[slot].guid != GuidHelper::GuidInValid) slot = (slot + 1) & mask;
        return slot;
    }

    int bits_;
    std::vector<StoredLink> slots_;
};

void CheckLinks(std::span<const StoredLink> links) {
    const StoredParents parents(links);
    for (const StoredLink& link : parents.Slots()) {
        if (link.guid == GuidHelper::GuidInValid) continue;
        int depth = 1;
        for (const StoredLink* above = parents.Find(link.parent); above; above = parents.Find(above->parent)) {
            if (++depth <= QVGoTreeComponent::kMaxDepth) continue;
            throw DecodeError(fmt::format("The stored tree loops or is over {} deep", QVGoTreeComponent::kMaxDepth));
        }
    }
}

}  // namespace

template <SceneRecord T>
struct msgpack::Codec<T> {
    static void Read(Reader& reader, T& record) {
        VisitFields(record, [&](auto&... members) { ReadMembers(reader, kNilRecordError, members...); });
    }
    static void Write(Writer& writer, const T& record) {
        VisitFields(const_cast<T&>(record), [&](auto&... members) { WriteFields(writer, {Field(members)...}); });
    }
};

template <>
struct msgpack::Codec<BinaryView> {
    static void Read(Reader& reader, BinaryView& data) {
        data.bytes = reader.TryReadNil() ? ByteView{} : reader.ReadBinary();
    }
    static void Write(Writer& writer, const BinaryView& data) { writer.WriteBinary(data.bytes); }
};

template <>
struct msgpack::Codec<ComponentEntries> {
    static void Read(Reader& reader, ComponentEntries& list) {
        Zero(list);
        if (reader.TryReadNil()) return;
        list.entity->hasComponents = true;
        list.entity->first = static_cast<uint32_t>(list.all->size());
        for (uint32_t left = reader.ReadArrayHeader(); left > 0; --left) {
            const auto entry = msgpack::Read<ComponentEntry>(reader);
            list.all->push_back({entry.ComponentIndex, entry.Tag, entry.Data.bytes});
            ++list.entity->count;
        }
    }
    static void Write(Writer& /*writer*/, const ComponentEntries& /*list*/) {
        throw std::logic_error("The entries of a file being loaded are not written");
    }
    static void Zero(ComponentEntries& list) {
        list.entity->hasComponents = false;
        list.entity->first = list.entity->count = 0;
    }
};

template <>
struct msgpack::Codec<EntityEntries> {
    static void Read(Reader& reader, EntityEntries& list) {
        Zero(list);
        const uint32_t count = reader.TryReadNil() ? 0 : reader.ReadArrayHeader();
        const size_t room = std::min<size_t>(count, reader.Remaining().size() / kLeastRecordBytes);
        list.entities->reserve(room);
        list.links->reserve(room);
        list.components->reserve(reader.Remaining().size() / kComponentEntryBytes);
        for (uint32_t left = count; left > 0; --left) {
            StoredEntity stored;
            EntityEntry entry{.Components = {list.components, &stored}};
            msgpack::Read(reader, entry);
            stored.EntityIndex = entry.EntityIndex;
            stored.EntityVersion = entry.EntityVersion;
            list.entities->push_back(stored);
            list.links->push_back(LinkOf(std::span(*list.components).subspan(stored.first, stored.count)));
        }
    }
    static void Write(Writer& /*writer*/, const EntityEntries& /*list*/) {
        throw std::logic_error("The entries of a file being loaded are not written");
    }
    static void Zero(EntityEntries& list) {
        list.entities->clear();
        list.components->clear();
        list.links->clear();
    }
};

Bytes EncodeSceneFile(const QVEntitySerializerTemplateArray& scene) {
    return msgpack::WrapLz4(msgpack::Encode(scene));
}

QVEntitySerializerTemplateArray DecodeSceneFile(ByteView file) {
    return msgpack::Decode<QVEntitySerializerTemplateArray>(msgpack::UnwrapLz4(file));
}

EntityTemplateList DecodeBareSceneFile(ByteView file) {
    return msgpack::Decode<EntityTemplateList>(msgpack::UnwrapLz4(file));
}

const QVComponentSerializerTemplate* FindStoredComponent(const QVEntitySerializerTemplate& entity,
                                                         int32_t componentIndex) {
    if (!entity.Components) return nullptr;
    const auto found =
        std::ranges::find(*entity.Components, componentIndex, &QVComponentSerializerTemplate::ComponentIndex);
    return found == entity.Components->end() ? nullptr : &*found;
}

int32_t StoredEntityGuid(const QVEntitySerializerTemplate& entity) {
    return StoredGuid(ComponentsOf(entity), GuidComponentIndex, kGuidKey);
}

void CheckStoredTree(const EntityTemplateList& entities) {
    std::vector<StoredLink> links;
    links.reserve(entities.size());
    for (const QVEntitySerializerTemplate& entity : entities) links.push_back(LinkOf(ComponentsOf(entity)));
    CheckLinks(links);
}

SceneFileRecords::SceneFileRecords(ByteView file, Form form) : bytes_(msgpack::UnwrappedSize(file)) {
    msgpack::UnwrapLz4(file, bytes_);
    ReadRecords(form);
}

SceneFileRecords::SceneFileRecords(const std::filesystem::path& file, Form form, size_t largest) {
    try {
        bytes_.resize(msgpack::ReadUnwrapped(file, largest, [&](size_t size) {
            bytes_.resize(size);
            return std::span<uint8_t>(bytes_);
        }));
    } catch (const DecodeError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw DecodeError(error.what());
    }
    ReadRecords(form);
}

void SceneFileRecords::ReadRecords(Form form) {
    std::vector<StoredLink> links;
    EntityEntries entries{&entities_, &components_, &links};
    msgpack::Reader reader(bytes_);
    if (form == Form::Bare) {
        msgpack::Read(reader, entries);
    } else {
        VisitSceneFields(entries, authID_,
                         [&](auto&... members) { msgpack::ReadMembers(reader, msgpack::kNilRecordError, members...); });
    }
    CheckLinks(links);
}

const QVEntitySerializerTemplate& SceneFileRecords::At(size_t index) {
    const StoredEntity& stored = entities_.at(index);
    record_.EntityIndex = stored.EntityIndex;
    record_.EntityVersion = stored.EntityVersion;
    if (!stored.hasComponents) {
        record_.Components.reset();
        return record_;
    }
    // The elements and their buffers stay from the record before, so that copying allocates next to nothing.
    std::vector<QVComponentSerializerTemplate>& components =
        record_.Components ? *record_.Components : record_.Components.emplace();
    components.resize(stored.count);
    for (uint32_t i = 0; i < stored.count; ++i) {
        const StoredComponent& entry = components_[stored.first + i];
        components[i].ComponentIndex = entry.ComponentIndex;
        components[i].Tag = entry.Tag;
        components[i].Data.assign(entry.Data.begin(), entry.Data.end());
    }
    return record_;
}

}  // namespace qv
