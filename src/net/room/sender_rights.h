#pragma once

#include <cstdint>

// What a server-side handler asks before it believes a message. `sender` is the uid that the handler was given.

namespace qv {

class QVSceneInfo;

/// Whether the sender's client simulates that object, so that its physics is taken from it.
bool Simulates(int32_t sender, const QVSceneInfo& object);

/// An avatar's state and pose are taken only from its own player or from the client that simulates it.
bool MayReportAvatar(int32_t sender, const QVSceneInfo& avatar);

/// A command that names an avatar is refused when that is another player's and the sender does not simulate it.
bool MayCommandAvatar(int32_t sender, const QVSceneInfo& avatar);

/// Whether the sender entered under the account of the map's author.
bool IsMapAuthor(int32_t sender);

}  // namespace qv
