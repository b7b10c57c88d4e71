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

}  // namespace qv
