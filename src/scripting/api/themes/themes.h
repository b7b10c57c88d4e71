#pragma once

namespace qv {

class ScriptApi;

/// The watchdog's marks, and the mode of the process.
void BindScriptRun(ScriptApi& api);
/// Properties by component index and property index.
void BindPropertyBridge(ScriptApi& api);
/// The tree, names, creation, destruction and tags, by GUID.
void BindEntityQueries(ScriptApi& api);
/// The same on objects, with `World` and the event objects.
void BindObjectBasics(ScriptApi& api);
/// Input events, the mouse cursor and key bindings.
void BindInputServices(ScriptApi& api);
/// World positions and rotations, relative moves and turns, and conversions between frames.
void BindTransforms(ScriptApi& api);
/// Models moved, turned, scaled and welded about their core part, and the looks of parts.
void BindModels(ScriptApi& api);
/// The clients' handlers of the server's model moves, turns and scalings.
void RegisterModelMessages();
/// Rays and boxes against a world's physics, and its gravity.
void BindRays(ScriptApi& api);
/// Input settings and the mouse, by number.
void BindInputProperties(ScriptApi& api);
/// Keys, buttons, axes and touches of this frame, and the face under the mouse.
void BindInputQueries(ScriptApi& api);
/// The current camera, and conversions between the screen and the world through a camera.
void BindCameras(ScriptApi& api);
/// Moving, arming, healing and querying avatars.
void BindAvatarControl(ScriptApi& api);
/// The tracks of animation objects, and loading them onto avatars.
void BindAnimations(ScriptApi& api);
/// Players, their characters, and teams.
void BindPlayers(ScriptApi& api);
/// Outfits and expressions from the content services, as new entities.
void BindAppearance(ScriptApi& api);
/// Joints between parts, what they join, and who simulates an object.
void BindJoints(ScriptApi& api);
/// Sending players to another game, the data that goes with them, and where a player plays.
void BindTeleports(ScriptApi& api);
/// The room server's handlers of the teleport requests that clients send.
void RegisterTeleportRequests();
/// Preloading assets, their counts, and the local time.
void BindPreloads(ScriptApi& api);
/// Playing, pausing and stopping sounds, and their events.
void BindSounds(ScriptApi& api);
/// `QVTween`, `QVTweenService`, and `Tween` on every object.
void BindTweens(ScriptApi& api);

}  // namespace qv
