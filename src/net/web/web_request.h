#pragma once

#include <functional>
#include <string>

#include "engine/io/http_client.h"
#include "engine/tasks/task.h"

namespace qv {

struct WWWParam;

using WebCompletion = std::function<void(HttpResponse&)>;

/// The scope of requests whose answers belong to the game that asked: those still to come are dropped when the frame
/// loop resets for another.
TaskScope& GameRequests();

/// A POST of a URL-encoded form.
HttpRequest FormPost(std::string url, const WWWParam& fields);

/// Sends `request` and calls `done` on the main thread, unless `owner` has stopped its tasks by then. The request
/// itself goes through either way, so a last write is not lost when its sender goes.
void SendWebRequest(TaskScope& owner, HttpRequest request, WebCompletion done);

/// Told, once a frame while the answer comes in and once as it ends, how much of it has arrived, from 0 to 1.
using WebProgress = std::function<void(float share)>;

/// As above; `progress`, when given, follows the answer as it arrives.
void SendWebRequest(TaskScope& owner, HttpRequest request, WebCompletion done, WebProgress progress);

}  // namespace qv
