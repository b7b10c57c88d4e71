#pragma once

#include <vector>

#include "app/shell/local_room.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"

namespace qv {

enum class QuitGameStyle : int32_t {
    RightCornerX = 1,  ///< The window's close button.
    LoadingPageX = 2,  ///< The loading page's quit button.
    NormalQuit = 3,    ///< The settings page's quit button.
};

/// The controller of a client's game scene. It connects to the room, starts the script states and the map's load, and
/// then drives the client world. A local game's room is its own server world, which it starts first and drives too.
class GameWorldController : public Behaviour, public IAppController {
public:
    static inline Handle<GameWorldController> Instance;

    /// From now on a request to quit is granted at once. Until then it makes the player leave the game first.
    static void WantQuit();

    /// Stops driving the world and destroys it. The script states and the connection go with the scene.
    void EndSystem();
    /// Until EndSystem.
    bool IsInGame() const { return !ended_; }

    /// From the host app.
    static void ChangeScreenOrientationForEngine();
    /// The host app's answer about the microphone. Throws DecodeError unless `flag` is an integer.
    static void QueryRecordLimitCallback(const std::string& flag);
    /// The host app's speech: the path of the WAV file that it wrote, or its failure.
    static void TextToSpeechCallback(const std::string& data);
    /// The host app's speech as Base64 WAV bytes, or its failure.
    static void TextToSpeechCallback2(const std::string& data);

    QuitGameStyle quitGameStyle = QuitGameStyle::RightCornerX;
    /// The game has been left, and a launcher's client is now quitting by itself.
    bool normalQuitGame = false;

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnQuitRequested(bool& granted) const;
    void OnApplicationQuit();
    /// A local game's server world is stepped before the client world, until the game ends.
    bool DrivesServerWorld() const { return isLocal_ && !ended_; }
    /// Connects to the local game's server world once it has loaded, and then loads the client world.
    void JoinLocalRoom();
    void CheckPlayTime();
    void HeartPoint();

    /// The map's entities are there, so the world is driven.
    bool startUpdate_ = false;
    bool ended_ = false;
    bool canQuit_ = false;
    /// As it was when the scene opened: the next scene may be chosen before this one closes.
    bool isLocal_ = false;
    LocalRoom localRoom_;
    bool connecting_ = false;
    bool loadingClientWorld_ = false;
    float sincePlayTimeCheck_ = 0;
    float sinceHeartPoint_ = 0;
    /// Seconds spent in physics steps since the last frame.
    float physicsTime_ = 0;
    QVEventService::Registration gameState_;
    std::vector<Subscription> subscriptions_;
    /// Whether the map's entities are there, until the application quits other than back to the lobby.
    std::vector<Subscription> sceneEvents_;
};

/// Puts a fresh game-world controller on its scene object in place of the launcher's boot controller, when the game
/// world is entered from a scene that carries both.
class ControllGameworld : public Behaviour {
public:
    static inline Handle<ControllGameworld> Instance;

    void enabledComponent();

private:
    void OnCreate() override { Instance = *this; }
};

}  // namespace qv
