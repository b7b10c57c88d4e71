#include "core/object_model/serialization/scene_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <unordered_map>

#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/go_tree_component.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/msgpack/record.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

// The field lists stand here rather than in the structs, which every entity's header includes.

/// An entity's component list, read into the elements and buffers that it holds already: a template that is read
/// again for record after record then allocates nothing once it has met the largest of them.
struct ComponentList {
    std::optional<std::vector<QVComponentSerializerTemplate>>* list;
};

struct StoredLink {
    int32_t guid;
    int32_t parent;
};

/// The entity list of a file being opened. Each record is read into one template, which checks it; only where it
/// begins and its link to its parent are kept.
struct ScannedList {
    QVEntitySerializerTemplate* record;
    std::vector<size_t>* starts;
    std::vector<StoredLink>* links;
};

template <class Visitor>
void VisitFields(QVComponentSerializerTemplate& stored, Visitor visit) {
    visit({msgpack::kGap, stored.ComponentIndex, stored.Tag, stored.Data});
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplate& stored, Visitor visit) {
    ComponentList components{&stored.Components};
    visit({stored.EntityIndex, components, stored.EntityVersion});
}

template <class Entities, class Visitor>
void VisitSceneFields(Entities& entities, std::string& authID, Visitor visit) {
    visit({entities, authID});
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplateArray& stored, Visitor visit) {
    VisitSceneFields(stored.Entitys, stored.AuthID, visit);
}

template <class T>
concept SceneRecord =
    msgpack::OneOf<T, QVComponentSerializerTemplate, QVEntitySerializerTemplate, QVEntitySerializerTemplateArray>;

constexpr int kGuidKey = 0;
constexpr int kParentKey = 1;
/// The fewest bytes that an entity record takes: an array of three values of a byte each.
constexpr size_t kLeastRecordBytes = 4;
/// The most components for which a list makes room before they have been read.
constexpr uint32_t kComponentsReserved = 32;

/// The value of a key in a component that holds only GUIDs up to that key; invalid when it is not stored.
int32_t StoredGuid(const QVEntitySerializerTemplate& entity, int32_t componentIndex, int key) {
    const QVComponentSerializerTemplate* component = FindStoredComponent(entity, componentIndex);
    if (!component || !(component->Tag >> key & 1)) return GuidHelper::GuidInValid;
    msgpack::Reader reader(component->Data);
    for (int earlier = 0; earlier < key; ++earlier) {
        if (component->Tag >> earlier & 1) reader.Skip();
    }
    return reader.ReadInt32();
}

StoredLink LinkOf(const QVEntitySerializerTemplate& entity) {
    return {StoredGuid(entity, GuidComponentIndex, kGuidKey), StoredGuid(entity, GoTreeComponentIndex, kParentKey)};
}

void CheckLinks(std::span<const StoredLink> links) {
    std::unordered_map<int32_t, int32_t> parentOf;
    parentOf.reserve(links.size());
    for (const StoredLink& link : links) {
        if (link.guid != GuidHelper::GuidInValid) parentOf[link.guid] = link.parent;
    }
    for (const auto& [guid, parent] : parentOf) {
        int depth = 1;
        for (auto above = parentOf.find(parent); above != parentOf.end(); above = parentOf.find(above->second)) {
            if (++depth <= QVGoTreeComponent::kMaxDepth) continue;
            throw DecodeError(fmt::format("The stored tree loops or is over {} deep", QVGoTreeComponent::kMaxDepth));
        }
    }
}

}  // namespace

template <SceneRecord T>
struct msgpack::Codec<T> {
    static void Read(Reader& reader, T& record) {
        VisitFields(record, [&](Fields fields) { ReadFields(reader, fields); });
    }
    static void Write(Writer& writer, const T& record) {
        VisitFields(const_cast<T&>(record), [&](Fields fields) { WriteFields(writer, fields); });
    }
};

template <>
struct msgpack::Codec<ComponentList> {
    static void Read(Reader& reader, ComponentList& field) {
        if (reader.TryReadNil()) return field.list->reset();
        std::vector<QVComponentSerializerTemplate>& list =
            field.list->has_value() ? **field.list : field.list->emplace();
        const uint32_t count = reader.ReadArrayHeader();
        if (list.size() > count) list.resize(count);
        list.reserve(std::min(count, kComponentsReserved));
        for (uint32_t index = 0; index < count; ++index) {
            if (index == list.size()) list.emplace_back();
            msgpack::Read(reader, list[index]);
        }
    }
    static void Write(Writer& writer, const ComponentList& field) { msgpack::Write(writer, *field.list); }
    static void Zero(ComponentList& field) { field.list->reset(); }
};

template <>
struct msgpack::Codec<ScannedList> {
    static void Read(Reader& reader, ScannedList& scan) {
        Zero(scan);
        const uint32_t count = reader.TryReadNil() ? 0 : reader.ReadArrayHeader();
        const size_t room = std::min<size_t>(count, reader.Remaining().size() / kLeastRecordBytes);
        scan.starts->reserve(room);
        scan.links->reserve(room);
        for (uint32_t left = count; left > 0; --left) {
            scan.starts->push_back(reader.Position());
            msgpack::Read(reader, *scan.record);
            scan.links->push_back(LinkOf(*scan.record));
        }
    }
    static void Write(Writer& /*writer*/, const ScannedList& /*scan*/) {
        throw std::logic_error("A scanned entity list cannot be written");
    }
    static void Zero(ScannedList& scan) {
        scan.starts->clear();
        scan.links->clear();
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
    return StoredGuid(entity, GuidComponentIndex, kGuidKey);
}

void CheckStoredTree(const EntityTemplateList& entities) {
    std::vector<StoredLink> links;
    links.reserve(entities.size());
    for (const QVEntitySerializerTemplate& entity : entities) links.push_back(LinkOf(entity));
    CheckLinks(links);
}

SceneFileRecords::SceneFileRecords(ByteView file, Form form) : bytes_(msgpack::UnwrapLz4(file)) {
    std::vector<StoredLink> links;
    ScannedList scan{&record_, &starts_, &links};
    msgpack::Reader reader(bytes_);
    if (form == Form::Bare) {
        msgpack::Read(reader, scan);
    } else {
        VisitSceneFields(scan, authID_, [&](msgpack::Fields fields) { msgpack::ReadFields(reader, fields); });
    }
    CheckLinks(links);
}

const QVEntitySerializerTemplate& SceneFileRecords::At(size_t index) {
    msgpack::Reader reader(ByteView(bytes_).subspan(starts_.at(index)));
    msgpack::Read(reader, record_);
    return record_;
}

}  // namespace qv
