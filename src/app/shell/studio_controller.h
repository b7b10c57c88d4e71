#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

/// The editor's scene "Studio": holds the open map and drives test play. During test play this process is the room
/// server of the map, reached through the debug room server on loopback, and every player is a further instance: a
/// process of its own, started with an argument vector, that plays the editor's temporary copy of the map.
class StudioController : public Behaviour, public IAppController {
public:
    /// The editor of the running scene, if any.
    static inline Handle<StudioController> Instance;

    /// The map archive that test play loads: the open map, as saved last.
    static std::filesystem::path TemporaryScene();

    /// Starts test play with `players` further instances; false when it runs already or cannot listen.
    bool StartTestPlay(int32_t players);
    /// Ends test play and every further instance; `playerNum` stays for the next one.
    void StopTestPlay();
    bool IsPlaying() const { return playing_; }

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Writes the map that the command line names where test play finds it.
    void PrepareTemporaryScene() const;
    void HandleKeys();

    bool playing_ = false;
    /// Until the server world has the map, the further instances wait.
    bool instancesPending_ = false;
    bool entityLoaded_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace qv
