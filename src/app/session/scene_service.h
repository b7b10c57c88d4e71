#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/signal.h"
#include "engine/tasks/task.h"

namespace qv {

struct MapSource;

/// Switches scenes and loads maps into worlds: see docs/session.md. Main thread only.
///
/// A load ends in MapReady or LoadFailed, unless it is stopped, as it is when the worlds are cleared; a local game's
/// server world, whose client world loads next, ends without MapReady. The world's SessionLifecycle enters with it.
class SceneService {
public:
    /// Made on first use. `FrameLoop::Reset` ends it.
    static SceneService& Singleton();

    SceneService();

    /// A world, named by its owner, is about to receive its entities. A local game loads its two worlds in turn.
    Signal<int32_t /*owner*/> EntityLoading;
    /// They are in place or, in a client world, may now arrive.
    Signal<int32_t /*owner*/> EntityLoaded;
    /// The loading bar is full and the game has begun.
    Signal<> MapReady;
    /// A load has ended for good, for this reason, which has been logged.
    Signal<const std::string&> LoadFailed;

    /// Switches to a scene that is going to load a map: sounds wait until that has finished.
    void LoadScene(const std::string& name);

    /// Switches to a scene and calls back at the end of the frame in which it is there.
    void LoadSceneAsync(const std::string& name, std::function<void()> callback = {});

    /// Finds or downloads the archive `mapFile`, checks and unpacks it, and goes on with LoadLocalMap. An empty MD5
    /// is only good for an archive that is on the disk already.
    void LoadRemoteScene(const std::string& mapFile, const std::string& mapName, const std::string& mapMD5,
                         bool onlyLoadStaticEntity, int32_t owner);

    /// Loads the unpacked map whose scene file is `path / mapName`, and runs the loading bar to its end.
    void LoadLocalMap(const std::filesystem::path& path, const std::string& mapName, int32_t owner);

    /// Starts the loading bar of a map that `owner` loads, which ends the load once it is full.
    void StartProgress(const std::string& mapName, int32_t owner);

    /// Switches the worlds' physics off until a load has finished.
    void BeforeLoadMap();
    /// The map-loaded steps of that world.
    void AfterLoadMap(const std::string& mapName, int32_t owner);

    /// Stops the download, the reading of entities and the loading bar, and tells nobody.
    void StopLoading() { loading_.StopAll(); }

private:
    /// Runs a step of loading, and turns whatever it throws into LoadFailed.
    Task Reported(Task step);
    Task FetchAndLoad(MapSource source, int32_t owner);
    Task Load(std::filesystem::path path, std::string mapName, int32_t owner);
    Task RunProgress(std::string mapName, int32_t owner);
    Task ReadEntities(std::filesystem::path sceneFile, int32_t owner);
    void AwaitEntitiesFromRoom();

    /// Ends a local game whose server world's scripts pass their budget while it loads.
    void OnBudgetRefused(int32_t owner, const std::string& reason);

    TaskScope loading_;
    TaskScope switching_;
    /// Whether a load has failed for the budget already; it is said once.
    bool overBudget_ = false;
    Subscription worldsCleared_;
    Subscription budgetRefused_;
};

namespace CoreFunction {

/// Loads a map that ships with the program, in the content folder's "scene": into the server world on a room server,
/// and otherwise into the client world. Throws std::invalid_argument unless the name is a plain file name.
void LoadMap(const std::string& fileName);

/// Loads the map that the room connection names.
void LoadRemoteScene(bool onlyLoadStaticEntity, int32_t owner);

/// Loads the map that the room server's state names.
void ServerLoadRemoteScene(bool onlyLoadStaticEntity, int32_t owner);

}  // namespace CoreFunction
}  // namespace qv
