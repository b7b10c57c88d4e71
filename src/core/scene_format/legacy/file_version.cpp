/*
 * Keeps two separate process-wide version numbers; setting one leaves the other unchanged, and
 * neither is guarded by a lock or an atomic.
 */
#include "core/scene_format/legacy/file_version.h"

namespace qv::EntitySerializer {
namespace {

int loadingVersion = 0;
int playedMapVersion = SerializerVersion;

}  // namespace

int VersionOfLoadingEntites() {
    return loadingVersion;
}

void SetVersionOfLoadingEntites(int version) {
    loadingVersion = version;
}

int VersionOfPlayedMap() {
    return playedMapVersion;
}

void SetVersionOfPlayedMap(int version) {
    playedMapVersion = version;
}

}  // namespace qv::EntitySerializer
