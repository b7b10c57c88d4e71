#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "core/object_model/serialization/scene_file.h"
#include "engine/scene/signal.h"

namespace qv {

/// What a save holds of each object of the edited map. An object that was in the opened map keeps its record as it
/// was opened, but for the properties that have been changed since, which take their values now: what loading,
/// waking and laying out marked or moved on the way is not the author's, and a save of an unchanged map gives the
/// records that it was opened from. An object made since is saved as it is.
class EditMarks {
public:
    /// Takes the records of the archive's objects, by GUID, and from now on notes every change.
    void Begin(const std::filesystem::path& archive);
    void End();

    /// The saved records, with each opened object's record in place of what it has not changed.
    EntityTemplateList ForSaving(EntityTemplateList saved) const;

private:
    std::map<int32_t, QVEntitySerializerTemplate> opened_;
    /// Keys by component, by GUID.
    std::map<int32_t, std::map<int32_t, int64_t>> changed_;
    Subscription onMarked_;
};

}  // namespace qv
