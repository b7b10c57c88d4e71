#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/signal.h"

namespace qv {

/// The course of a game in each world, told to the folders that come and go with it: chat, voice, the interface and
/// the editor connect to these in their module function, once, and the session never calls them. Main thread only.
///
/// A world goes entering, entered, leaving, left; each is raised at most once per game, and a world whose load failed
/// goes from entering to leaving. The argument is the world's owner. A listener that throws is logged and keeps
/// neither the others nor the game from going on.
class SessionLifecycle {
public:
    static SessionLifecycle& Get();

    /// A map is about to be fetched and loaded into the world.
    Signal<int32_t /*owner*/> entering;
    /// Its map is loaded and the game in it has begun.
    Signal<int32_t /*owner*/> entered;
    /// Its game is ending: the entities and scripts are still there.
    Signal<int32_t /*owner*/> leaving;
    /// Its game has ended and the world is empty.
    Signal<int32_t /*owner*/> left;

    /// Raises `entering` unless the world is already in a game, whose new load then belongs to that game.
    void BeginEntering(int32_t owner);
    /// Raises `entered` for a world that is entering.
    void FinishEntering(int32_t owner);
    /// Raises `leaving` for each world in a game, in the order in which they entered, and returns those worlds.
    std::vector<int32_t> BeginLeaving();
    /// Raises `left` for the worlds that BeginLeaving returned.
    void FinishLeaving(const std::vector<int32_t>& worlds);
};

}  // namespace qv
