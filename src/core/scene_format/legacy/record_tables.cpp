/*
 * Looks up, encodes and copies members of a record whose type is known only at run time. Apart
 * from CheckContains, the functions find the RecordKind of the record's exact type and work
 * through its field list. The tables at the top hold the exceptions, matched by kind name and key
 * or member name, so they must be kept in step with the QV_FIELDS lists. A key from
 * GetPropertyKeyByName can be handed to Serialize; CopyComponentValue stands apart and uses no
 * names.
 */
#include "core/scene_format/legacy/record_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/record_kind.h"

namespace qv {
namespace {

using legacy::Record;
using legacy::RecordKind;

struct Member {
    std::string_view kind;
    std::string_view name;
    int key;
};

/// Kinds with stored fields that have no names. The whole particle effect of older files is only ever read as a whole.
constexpr std::string_view kUnnamedKinds[] = {
    "GoTreeEventComponent", "LineRendererComponent", "ParticleEffectComponentSerializer",
    "StateComponent",       "TextAudioComponent",    "TrailRendererComponent",
    "UnuseLanguageType"};

/// Stored fields that have no name.
constexpr Member kUnnamedMembers[] = {
    {"HumanoidComponent", "StableMode", 31},       {"UiTextComponent", "TextOutline", 13},
    {"UiSliderComponent", "FadeDuration", 38},     {"UiInputFieldComponent", "InputType", 41},
    {"UiInputFieldComponent", "KeyboartType", 42}, {"UiInputFieldComponent", "CharacterValidation", 43},
};

/// Members that have a name and a key without being stored.
constexpr Member kUnstoredMembers[] = {{"ObsoleteAttachmentComponent", "parent", 3},
                                       {"HumanoidComponent", "IsLoading", 18}};

/// Stored fields that are not synchronised, and therefore copied.
constexpr Member kUnsynchronisedMembers[] = {
    {"RigidBodyPropertyComponent", "Mass", 4},
    {"PhysicsMaterialComponent", "SumVol", 5},
    {"PhysicsMaterialComponent", "ScaleSqrMagnitude", 6},
    {"SplitTreeComponent", "InitVector3", 4},
    {"SplitTreeComponent", "InitRotVector3", 5},
    {"SplitJointComponent", "SplitTreeUpdateGuid", 8},
};

// Compares keys and not member names. The table keys are all zero or more, so a key of -1 matches
// nothing.
bool Lists(std::span<const Member> members, const RecordKind& kind, int key) {
    return std::ranges::any_of(members, [&](const Member& m) { return m.kind == kind.name && m.key == key; });
}

const RecordKind* FindNamedKind(const std::type_info& type) {
    const RecordKind* kind = legacy::FindKind(type);
    // A kind with an empty field list, such as DeathComponent, is left out as well as those in
    // kUnnamedKinds.
    const bool named = kind && *kind->fieldNames != '\0' && std::ranges::count(kUnnamedKinds, kind->name) == 0;
    return named ? kind : nullptr;
}

}  // namespace

bool ComponentPropertyGetKeyByName::HasKey(const std::type_info& type) {
    return FindNamedKind(type) != nullptr;
}

int ComponentPropertyGetKeyByName::GetPropertyKeyByName(const Record* record, std::string_view name) {
    // The null test has to come first, since typeid on a null pointer to a polymorphic type
    // throws. Record has a virtual destructor, so typeid gives the actual type and not Record.
    const RecordKind* kind = record ? FindNamedKind(typeid(*record)) : nullptr;
    if (!kind) return -1;
    // These names are missing from the field list and so are tried first: IsLoading of a
    // HumanoidComponent gives 18 here.
    for (const Member& member : kUnstoredMembers) {
        if (member.kind == kind->name && member.name == name) return member.key;
    }
    const int key = msgpack::FindField(kind->fieldNames, name);
    // TextOutline of UiTextComponent is found at key 13 but listed as unnamed, so the answer is
    // -1.
    return Lists(kUnnamedMembers, *kind, key) ? -1 : key;
}

Bytes GeneratePropertySerializeCode::Serialize(const Record* record, int key) {
    const RecordKind* kind = record ? FindNamedKind(typeid(*record)) : nullptr;
    if (!kind || key < 0 || Lists(kUnnamedMembers, *kind, key)) return {};
    const auto* humanoid = record->As<legacy::HumanoidComponent>();
    // IsLoading has key 18 but no entry in the field list, so the visitor below could not reach
    // it.
    if (humanoid && Lists(kUnstoredMembers, *kind, key)) return msgpack::Encode(humanoid->IsLoading);

    msgpack::Writer writer;
    kind->Inspect(*record, [&](msgpack::Fields fields) {
        // Negative keys were turned away above. A key past the end or on a gap writes nothing: for
        // a SphereColliderComponent key 3 gives an empty result and key 4 gives Radius.
        if (key < std::ssize(fields) && !fields.begin()[key].IsGap()) fields.begin()[key].Write(writer);
    });
    return writer.Take();
}

bool ComponentPropertyOperate::NeedCopy(const std::type_info& type) {
    const RecordKind* kind = legacy::FindKind(type);
    return kind && kind->copied;
}

void ComponentPropertyOperate::CopyComponentValue(const Record* source, Record* destination) {
    if (!source || !NeedCopy(typeid(*source))) return;
    // NeedCopy has already found this kind, so the pointer is not null.
    const RecordKind& kind = *legacy::FindKind(typeid(*source));
    if (!destination || typeid(*destination) != *kind.type) {
        throw std::invalid_argument(fmt::format("the destination is not a {}", kind.name));
    }

    // Only the stored members are listed, so copy everything and put the destination's own stored values back.
    const legacy::RecordPtr before = kind.make();
    // The backup must be taken before the next line overwrites the destination.
    kind.assign(*before, *destination);
    kind.assign(*destination, *source);
    kind.visit(*before, [&](msgpack::Fields kept) {
        kind.visit(*destination, [&](msgpack::Fields fields) {
            for (int key = 0; key < std::ssize(fields); ++key) {
                // For a RigidBodyPropertyComponent, keys 0 to 3 and 5 would return to the
                // destination's old values while Mass, at key 4, keeps the source's. MrigidBody
                // has no key, so it is not visited and stays as copied.
                if (!Lists(kUnsynchronisedMembers, kind, key)) fields.begin()[key].Swap(kept.begin()[key]);
            }
        });
    });
}

bool ComponentCheckUtil::CheckContains(int index) {
    static constexpr int NeedGameObjectTypes[] = {
        6,  143, 132, 10, 25,  120, 205, 80,  150, 151, 154, 152, 157, 160, 153, 149, 158, 156, 159, 155, 226, 0,
        92, 24,  201, 27, 267, 184, 165, 167, 166, 185, 163, 54,  64,  110, 128, 62,  199, 130, 259, 262, 222, 223};
    // The whole table is scanned, so its order has no effect, and a number that is not in it, such
    // as -1, gives false.
    return std::ranges::count(NeedGameObjectTypes, index) != 0;
}

}  // namespace qv
