#pragma once

#include <cstdint>

namespace qv {

/// The counters that the loading screen turns into progress. They only grow between two resets.
struct QVGameLoadingService {
    /// The one of the process.
    static QVGameLoadingService& sharedInstance();

    void ReSet() { *this = {}; }

    /// The loads that the loading screen waits for, and how many of them have finished.
    int32_t LoadMeshAllCount = 0, CurloadCount = 0;
    /// The same for the clips of sound sources.
    int32_t LoadAudioAllCount = 0, CurAudioloadCount = 0;
};

/// Who the local player is.
struct QVGameMainPlayerService {
    /// The one of the process.
    static QVGameMainPlayerService& sharedInstance();

    void Reset() { *this = {}; }

    /// -1 while there is no local player.
    int32_t PlayerId = -1;
    /// Of the avatar; 0 for none.
    int32_t EntityGuid = 0;
    /// Of the player entity in the client world; 0 for none.
    int32_t PlayerEntityGuid = 0;
};

}  // namespace qv
