#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class HealthPanel;
class QVAnimation;
class QVAvatar;
class QVHook;
class QVSceneInfo;
class QVScenePrimitive;

/// What avatars tell, or ask of, the folders above them. Those connect once, at start-up. An unset function does
/// nothing, or counts as answered no.
struct AvatarHooks {
    static AvatarHooks& Get();

    /// An avatar that the server made has got its body. Gives it sync data and its first owner (its player, or else the
    /// server; a client takes only the local player's), and binds the touching trigger to `AuthTouch`, if it has one.
    std::function<void(QVAvatar&)> joinPhysicsSync;
    /// A part has come off a dead avatar that this process simulates, and is to be simulated here too.
    std::function<void(QVScenePrimitive&)> takeAuthorityOfPart;
    std::function<bool(const QVSceneInfo&)> isNetworkOwnershipAuto;
    /// The room server changed whether the animation's track plays on an avatar that this side simulates for its
    /// player. True when the change was held back, to play with the poses of its step; false to play it at once.
    std::function<bool(QVAnimation&, QVAvatar&)> holdBackTrackChange;

    /// The avatar has been given its player's entity: it takes that player's account as its `PlayerId`.
    std::function<void(QVAvatar&)> playerGiven;
    /// A player's avatar has died. Empties the player's backpack, and gives what brings the player back after a while,
    /// or nothing without a player.
    std::function<std::function<void()>(QVAvatar&)> playerDied;
    /// Whether the player that the avatar names is among its world's players.
    std::function<bool(const QVAvatar&)> hasPlayer;
    /// Whether the player of that GUID in the world `owner` has an avatar.
    std::function<bool(int32_t playerGuid, int32_t owner)> playerHasCharacter;

    /// A player's avatar has loaded its skeleton in the server world.
    std::function<void(QVAvatar&)> addStarterCharacterScripts;

    /// Runs in place of a track's own end action when a track that does not loop ends; false when it did nothing.
    std::function<bool()> trackEndedInstead;

    /// Calls a function of the application's own Lua.
    std::function<void(std::string_view module, std::string_view function)> callApplicationLua;

    /// The name plate and health bar of an avatar that has woken anywhere but on the room server.
    std::function<std::unique_ptr<HealthPanel>(QVAvatar&)> createHealthPanel;

    /// Stretches each body part and then every hook by the avatar's body size, from the sizes they had at first.
    std::function<void(QVAvatar&)> fitToBodySize;
    /// The same for the hooks alone.
    std::function<void(QVAvatar&)> fitHooksToBodySize;
    /// One hook, for the avatar that has touched it.
    std::function<void(const QVAvatar&, QVHook&)> fitHookToBodySize;
    /// Gives a hook that is put down the size that it had before any avatar held it.
    std::function<void(QVHook&)> revertHookSize;

    template <class Function, class... Args>
    static auto Call(const Function& hook, Args&&... args) {
        return hook ? hook(std::forward<Args>(args)...) : typename Function::result_type();
    }
};

}  // namespace qv
