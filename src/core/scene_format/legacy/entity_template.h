#pragma once

#include "core/scene_format/legacy/file_version.h"
#include "core/scene_format/legacy/record_union.h"
#include "core/scene_format/msgpack/map_codec.h"

namespace qv::legacy {

/// One entity of a file of the older format. Its records are split over a map and a list; either may hold nulls.
struct EntityTemplate {
    /// The keys mean nothing to the loader.
    OrderedMap<std::string, RecordPtr> Components;
    OptionalString Context;
    OptionalString Name;
    std::vector<RecordPtr> ComponentList;

    /// Those of the map, then those of the list, without the nulls.
    std::vector<const Record*> Records() const;

    /// The records that are a `Kind`, in the same order.
    template <class Kind>
    std::vector<const Kind*> RecordsOf() const {
        std::vector<const Kind*> found;
        for (const Record* record : Records()) {
            if (const Kind* match = record->As<Kind>()) found.push_back(match);
        }
        return found;
    }

    std::string ToString() const;

    QV_FIELDS(Components, Context, Name, ComponentList)
};

/// A whole file of the older format.
struct EntityTemplateArray {
    int Version = EntitySerializer::SerializerVersion;
    /// A null stands for no entity.
    std::vector<std::shared_ptr<EntityTemplate>> EntityTemplates;
};

/// Decodes a file, compressed or not, and publishes its version before the first record is read. A body of nil has no
/// templates. Throws DecodeError.
EntityTemplateArray DecodeTemplates(ByteView stored);
/// The version of a file, compressed or not, without its templates. Throws DecodeError.
int ReadFileVersion(ByteView stored);
/// Whether a file, compressed or not, has a body of nil: it holds no list of templates at all, not even an empty
/// one. Throws DecodeError.
bool HoldsNoTemplates(ByteView stored);

}  // namespace qv::legacy
