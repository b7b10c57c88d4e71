#include "core/object_model/serialization/scene_file.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/go_tree_component.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/msgpack/record.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

// The field lists stand here rather than in the structs, which every entity's header includes.

template <class Visitor>
void VisitFields(QVComponentSerializerTemplate& stored, Visitor visit) {
    visit({msgpack::kGap, stored.ComponentIndex, stored.Tag, stored.Data});
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplate& stored, Visitor visit) {
    visit({stored.EntityIndex, stored.Components, stored.EntityVersion});
}

template <class Visitor>
void VisitFields(QVEntitySerializerTemplateArray& stored, Visitor visit) {
    visit({stored.Entitys, stored.AuthID});
}

template <class T>
concept SceneRecord =
    msgpack::OneOf<T, QVComponentSerializerTemplate, QVEntitySerializerTemplate, QVEntitySerializerTemplateArray>;

constexpr int kGuidKey = 0;
constexpr int kParentKey = 1;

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

void CheckStoredTree(const EntityTemplateList& entities) {
    std::unordered_map<int32_t, int32_t> parentOf;
    parentOf.reserve(entities.size());
    for (const QVEntitySerializerTemplate& entity : entities) {
        const int32_t guid = StoredGuid(entity, GuidComponentIndex, kGuidKey);
        if (guid != GuidHelper::GuidInValid) parentOf[guid] = StoredGuid(entity, GoTreeComponentIndex, kParentKey);
    }
    for (const auto& [guid, parent] : parentOf) {
        int depth = 1;
        for (auto above = parentOf.find(parent); above != parentOf.end(); above = parentOf.find(above->second)) {
            if (++depth <= QVGoTreeComponent::kMaxDepth) continue;
            throw DecodeError(fmt::format("The stored tree loops or is over {} deep", QVGoTreeComponent::kMaxDepth));
        }
    }
}

}  // namespace qv
