/*
 * Answers the HTTP routes by copying the wanted route parameter out of the request and queueing a
 * lambda for the main thread, where ResourceParse makes the text. The lambdas share ownership of
 * the exchange, so it lives until the answer is given, even when downloads delay it. Find ties the
 * handlers to their names.
 */
#include "app/shell/http/resource_invoke.h"

#include "app/shell/http/resource_parse.h"
#include "engine/base/console.h"
#include "engine/tasks/main_thread.h"

namespace qv::ResourceInvoke {
namespace {

constexpr std::string_view kTag = "Resource Invoke";
constexpr int kOk = 200;
constexpr int kServerError = 500;

void Reply(const std::shared_ptr<HttpExchange>& context, std::string text) {
    console::Info("{} - GetResource: {}", kTag, text);
    context->Answer(kOk, "application/json", std::move(text));
}

/// Runs the work on the main thread; a failure there answers 500.
void OnMainThread(const std::shared_ptr<HttpExchange>& context, std::function<void(ResourceParse&)> work) {
    PostToMainThread([context, work = std::move(work)] {
        try {
            // Looked up when the queued work runs, not when the request arrives, since the service
            // can go in between; the throw below then becomes a 500.
            ResourceParse* service = ResourceParse::Instance();
            if (!service) throw std::runtime_error("the service has stopped");
            work(*service);
        } catch (const std::exception& failure) {
            console::Info("{} - Failed to seiralised JSON", kTag);
            console::Info("{} - {}", kTag, failure.what());
            context->Answer(kServerError, "application/json", "");
        }
    });
}

}  // namespace

void GetAvatar(const std::shared_ptr<HttpExchange>& context, const RouteParameters& request) {
    const std::string type = request.at("type");
    OnMainThread(context, [context, type](ResourceParse& service) { Reply(context, service.GetAvatarCache(type)); });
}

void GetResource(const std::shared_ptr<HttpExchange>& context, const RouteParameters& request) {
    const std::string id = request.at("id");
    console::Info("{} - GetResource resId: {}", kTag, id);
    OnMainThread(context, [context, id](ResourceParse& service) {
        // An id that can't be described still answers with status 200: its member holds the number
        // 404, as in {"abc":404}.
        service.ParseEntitys(id, [context](std::string text) { Reply(context, std::move(text)); });
    });
}

RouteHandler Find(std::string_view name) {
    if (name == "ResourceInvoke.GetAvatar") return GetAvatar;
    if (name == "ResourceInvoke.GetResource") return GetResource;
    return {};
}

}  // namespace qv::ResourceInvoke
