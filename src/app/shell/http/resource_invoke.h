#pragma once

#include <memory>
#include <string_view>

#include "app/shell/http/rest_server.h"

/// The handlers of the HTTP-server mode's routes. They run on the server's threads and hand their work to the main
/// thread, where the answer is made.
namespace qv::ResourceInvoke {

/// "/avatar/{type}"
void GetAvatar(const std::shared_ptr<HttpExchange>& context, const RouteParameters& request);
/// "/res/{id}"
void GetResource(const std::shared_ptr<HttpExchange>& context, const RouteParameters& request);

/// The handler of that name, such as "ResourceInvoke.GetAvatar"; empty for an unknown name.
RouteHandler Find(std::string_view name);

}  // namespace qv::ResourceInvoke
