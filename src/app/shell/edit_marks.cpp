/*
 * Merges the records of a save with those of the opened map, so that only marked properties bring
 * new values into the components of an opened object. Begin decodes the archive into opened_ by
 * GUID, then gathers each marked key as a bit in changed_. ForSaving looks up each saved record in
 * both maps and joins old and new values as raw bytes, finding where each ends without
 * interpreting it. Before Begin or after End both maps are empty, and ForSaving returns its
 * records as they came.
 */
#include "app/shell/edit_marks.h"

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/component_index.h"
#include "core/object_model/entity.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/serialization/scene_file.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/msgpack/reader.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"

namespace qv {
namespace {

constexpr int kGuidKey = 0;
/// The script's file, which the editor points at its own copy: never the author's change.
constexpr int kScriptPathKey = 2;

// Values lie in Data in ascending key order, so key 0, when its Tag bit is set, is the first thing
// to read. Without the component or that bit there is no GUID.
std::optional<int32_t> GuidOf(const QVEntitySerializerTemplate& record) {
    const QVComponentSerializerTemplate* guid = FindStoredComponent(record, GuidComponentIndex);
    if (!guid || !(guid->Tag >> kGuidKey & 1)) return std::nullopt;
    msgpack::Reader reader(guid->Data);
    return reader.ReadInt32();
}

/// The bytes of each key's value, in the ascending order in which a component stores them; nothing for a component
/// that writes its keys otherwise.
std::optional<std::map<int, ByteView>> ValuesOf(const QVComponentSerializerTemplate& component) {
    std::map<int, ByteView> values;
    msgpack::Reader reader(component.Data);
    try {
        // Tag has one bit for each stored key. With Tag 5 the data holds two values: the first
        // belongs to key 0, the second to key 2.
        for (int key = 0; key < 64; ++key) {
            if (!(component.Tag >> key & 1)) continue;
            const size_t start = reader.Position();
            reader.Skip();
            // A view into the component's own bytes, so the component must outlive the map and
            // stay unmodified.
            values[key] = ByteView(component.Data).subspan(start, reader.Position() - start);
        }
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    // Bytes left over mean that Tag does not describe the data, so the split cannot be relied on.
    if (!reader.Remaining().empty()) return std::nullopt;
    return values;
}

const QVComponentSerializerTemplate* Find(const std::vector<QVComponentSerializerTemplate>& list, int32_t index) {
    const auto found = std::ranges::find(list, index, &QVComponentSerializerTemplate::ComponentIndex);
    return found == list.end() ? nullptr : &*found;
}

}  // namespace

void EditMarks::Begin(const std::filesystem::path& archive) {
    End();
    const std::optional<Bytes> bytes = ReadFile(archive);
    if (!bytes) return;
    try {
        ZipHelper::UnZip(*bytes, [&](const std::string& name, Bytes data) {
            // Only entries without a dot in their name are decoded as scene files.
            if (name.find('.') != std::string::npos) return;
            for (QVEntitySerializerTemplate& record : DecodeSceneFile(data).Entitys) {
                if (const std::optional<int32_t> guid = GuidOf(record)) opened_[*guid] = std::move(record);
            }
        });
    } catch (const std::exception& error) {
        // Without them a save holds everything as it is now, which loses nothing.
        LogService::LogError("the opened map's records cannot be read: {0}", error.what());
        // Drops the records read before the failure too, so that no save mixes merged and unmerged
        // objects.
        opened_.clear();
    }
    // Connected only after the archive has been read; when the file itself could not be read,
    // nothing is noted at all.
    onMarked_ =
        ObjectHooks::Get().propertyMarked.Connect([this](QVEntity& entity, int32_t componentIndex, int32_t key) {
            if (!entity.IsServerEntity() || (componentIndex == LuaScriptComponentIndex && key == kScriptPathKey))
                return;
            // The same bit layout as Tag, so that ForSaving can combine the two with a plain AND.
            // Marking key 3 sets 8.
            changed_[entity.GetGuid()][componentIndex] |= int64_t{1} << key;
        });
}

void EditMarks::End() {
    onMarked_ = {};
    opened_.clear();
    changed_.clear();
}

EntityTemplateList EditMarks::ForSaving(EntityTemplateList saved) const {
    static const std::map<int32_t, int64_t> kNone;
    size_t kept = 0;
    for (QVEntitySerializerTemplate& record : saved) {
        const std::optional<int32_t> guid = GuidOf(record);
        const auto opened = guid ? opened_.find(*guid) : opened_.end();
        // Only the components are merged; the record's other fields stay as saved. A record
        // without a GUID, with an unknown one, with another EntityIndex or without components is
        // left whole.
        if (opened == opened_.end() || opened->second.EntityIndex != record.EntityIndex || !record.Components) {
            continue;
        }
        const auto changes = changed_.find(*guid);
        const std::map<int32_t, int64_t>& changed = changes == changed_.end() ? kNone : changes->second;
        // Both lists have to live until the merge is done, since the values below are views into
        // their bytes.
        const std::vector<QVComponentSerializerTemplate> now = std::move(*record.Components);
        const std::vector<QVComponentSerializerTemplate> before =
            opened->second.Components.value_or(std::vector<QVComponentSerializerTemplate>{});
        std::vector<QVComponentSerializerTemplate> merged;
        const auto merge = [&](int32_t index) {
            const QVComponentSerializerTemplate* was = Find(before, index);
            const QVComponentSerializerTemplate* is = Find(now, index);
            const auto edited = changed.find(index);
            const int64_t keys = edited == changed.end() || !is ? 0 : edited->second & is->Tag;
            // A component that the opened record lacks and in which no stored key was marked is
            // left out.
            if (!was && keys == 0) return;
            std::optional<std::map<int, ByteView>> values = was ? ValuesOf(*was) : std::map<int, ByteView>{};
            const std::optional<std::map<int, ByteView>> current = is ? ValuesOf(*is) : std::nullopt;
            if (!values || (keys != 0 && !current)) {
                // One that cannot be taken apart is saved whole: as it was opened while nothing of it has changed.
                merged.push_back(keys == 0 || !is ? *was : *is);
                return;
            }
            if (keys != 0) {
                for (const auto& [key, value] : *current) {
                    // With keys 0 and 2 opened and keys equal to 4, key 2 takes its present bytes
                    // and key 0 keeps the opened ones.
                    if (keys >> key & 1) (*values)[key] = value;
                }
            }
            // The map iterates in ascending key order, which is the order that ValuesOf expects
            // when it reads the component again.
            QVComponentSerializerTemplate& component = merged.emplace_back(QVComponentSerializerTemplate{index});
            for (const auto& [key, value] : *values) {
                component.Tag |= int64_t{1} << key;
                component.Data.insert(component.Data.end(), value.begin(), value.end());
            }
        };
        // Opened components come first and in their old order, so an unchanged object gets its
        // list back as it was; new ones follow.
        for (const QVComponentSerializerTemplate& component : before) merge(component.ComponentIndex);
        for (const QVComponentSerializerTemplate& component : now) {
            if (!Find(before, component.ComponentIndex)) merge(component.ComponentIndex);
        }
        record.Components = std::move(merged);
        ++kept;
    }
    LogService::Log("{0} of the {1} saved objects were in the opened map, of {2}", kept, saved.size(), opened_.size());
    return saved;
}

}  // namespace qv
