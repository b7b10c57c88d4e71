#pragma once

#include <cstdint>
#include <span>

namespace qv {

/// For entities that can fetch their assets while they sleep.
class QVPreLoadAssetListener {
public:
    /// Asks for every asset that waking would ask for, with the entity as `srcObj`.
    virtual void PreLoad() = 0;

protected:
    ~QVPreLoadAssetListener() = default;
};

/// Counts the asset requests since a map began to load.
namespace AssetCountHelper {

/// A request was made.
void PreLoadNumAdd();
/// A request was answered.
void LoadedNumAdd();
void LoadedNumMius();

/// The requests that wait for their answer.
int32_t GetPreLoadNum();
int32_t GetLoadedNum();
int32_t GetTotalNum();
void Clear();

}  // namespace AssetCountHelper

/// Counts the open requests of each entity, and emits `AssetHooks::objectAssetLoaded` when a preload is complete.
namespace ObjectsAssetCountHelper {

void AddCount(int32_t guid);
void SubCount(int32_t guid);
/// The entity's requests that wait for their answer. Makes its counter if it has none.
int32_t GetCounter(int32_t guid);

/// Preloads a sleeping entity of the shown world; any other is reported at once. Throws std::invalid_argument if there
/// is no such entity.
void SetPreObjAsset(int32_t guid, bool isCallLua);
/// Preloads a list, which is reported once, by its first GUID. Throws std::invalid_argument, starting nothing, for an
/// empty list or an unknown entity.
void SetPreObjAsset(std::span<const int32_t> guids);

void ClearAssetdic();

}  // namespace ObjectsAssetCountHelper
}  // namespace qv
