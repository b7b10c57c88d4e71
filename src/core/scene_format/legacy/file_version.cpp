#include "core/scene_format/legacy/file_version.h"

namespace qv::EntitySerializer {
namespace {

int loadingVersion = 0;

}  // namespace

int VersionOfLoadingEntites() {
    return loadingVersion;
}

void SetVersionOfLoadingEntites(int version) {
    loadingVersion = version;
}

}  // namespace qv::EntitySerializer
