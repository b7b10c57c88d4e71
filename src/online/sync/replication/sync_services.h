#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qv {

/// The room server's switches of its replication, which the replication itself does not consult.
namespace QVSyncServerService {

struct DeleteTimeStamp {
    int32_t Guid = 0;
    uint64_t TimeStamp = 0;
};

inline bool IsEnable = false;
/// The map has been loaded.
inline bool IsLoaded = false;
inline uint64_t TimeStamp = 0;
inline std::vector<DeleteTimeStamp> DeleteGuidList;

inline void Reset() {
    IsEnable = false;
    IsLoaded = false;
    TimeStamp = 0;
    DeleteGuidList.clear();
}

/// As the room server's replication starts.
inline void Initialize() {
    Reset();
    IsEnable = true;
}

}  // namespace QVSyncServerService

/// The client's side of the older replication by view.
namespace QVSyncClientService {

/// 0 ignores its messages, 1 holds lists back until their batch ends, 2 applies them and keeps their time stamp.
inline int32_t Synchronous = 0;
inline uint64_t TimeStamp = 0;

inline void Reset() {
    Synchronous = 0;
    TimeStamp = 0;
}

}  // namespace QVSyncClientService

namespace ClientCmdProcessSystem {

/// The version of each class, by class index, as far as the peer has announced them. Cleared with the worlds.
inline std::map<int16_t, int16_t> RecordEntityVersion;

}  // namespace ClientCmdProcessSystem
}  // namespace qv
