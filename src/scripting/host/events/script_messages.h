#pragma once

#include <cstdint>
#include <string>

namespace qv {

/// The free texts that the scripts of clients and server exchange.
namespace ScriptMessages {

/// Sends the texts that FireServer has queued, oldest first. Called after each fixed beat.
void Flush();
void Clear();
/// Whether Flush has anything to send.
bool AnyWaiting();

/// Hands the texts that arrive to "EventManager.ReciveEvent"; on the server, with the uid of their connection.
void RegisterHandlers();

}  // namespace ScriptMessages

namespace CoreFunction {

/// Queues a text until the next fixed step. Throws std::length_error once megabytes are waiting.
void FireServer(const std::string& lua);
/// Sends a text after the frame's changes. Throws std::length_error once megabytes are held.
void FireClient(int32_t userId, const std::string& lua);
void FireAllClient(const std::string& lua);

}  // namespace CoreFunction
}  // namespace qv
