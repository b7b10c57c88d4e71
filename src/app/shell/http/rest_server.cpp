#include "app/shell/http/rest_server.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "core/helpers/digest.h"
#include "engine/base/text.h"

namespace qv {
namespace {

constexpr int kServiceUnavailable = 503;

std::vector<std::string_view> Segments(std::string_view path) {
    if (path.starts_with('/')) path.remove_prefix(1);
    std::vector<std::string_view> segments;
    for (size_t start = 0;;) {
        const size_t end = path.find('/', start);
        segments.push_back(path.substr(start, end - start));
        if (end == std::string_view::npos) return segments;
        start = end + 1;
    }
}

/// The form of RFC 1123, which does not depend on the locale.
std::string HttpDate(std::time_t time) {
    static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    gmtime_r(&time, &parts);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", kDays[parts.tm_wday], parts.tm_mday,
                       kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace

struct HttpExchange::State {
    std::mutex mutex;
    std::condition_variable answered;
    bool isAnswered = false;
    int status = 0;
    std::string contentType;
    std::string body;
};

void HttpExchange::Answer(int status, std::string contentType, std::string body) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->isAnswered) return;
        state_->isAnswered = true;
        state_->status = status;
        state_->contentType = std::move(contentType);
        state_->body = std::move(body);
    }
    state_->answered.notify_all();
}

bool HttpExchange::IsAnswered() const {
    const std::lock_guard lock(state_->mutex);
    return state_->isAnswered;
}

std::optional<RouteParameters> MatchRoute(std::string_view pattern, std::string_view path) {
    const std::vector<std::string_view> wanted = Segments(pattern);
    const std::vector<std::string_view> given = Segments(path);
    if (wanted.size() != given.size()) return std::nullopt;
    RouteParameters parameters;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const std::string_view segment = wanted[i];
        if (segment.size() > 2 && segment.front() == '{' && segment.back() == '}') {
            if (given[i].empty()) return std::nullopt;
            parameters.emplace(segment.substr(1, segment.size() - 2), given[i]);
        } else if (segment != given[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

/// The exchanges that wait for their answers, so that stopping can release them.
struct RestServer::Pending {
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::shared_ptr<HttpExchange>> waiting;
};

RestServer::RestServer(std::vector<Route> routes)
    : routes_(std::move(routes)), server_(std::make_unique<httplib::Server>()), pending_(std::make_shared<Pending>()) {
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        int status = 0;
        std::string contentType;
        std::string body;
        Answer(request.method, request.path, request.get_header_value("Authorization"), status, contentType, body);
        response.status = status;
        const std::string now = HttpDate(std::time(nullptr));
        response.set_header("Date", now);
        // The routes name no file, so nothing was ever modified later than the earliest time.
        response.set_header("Last-Modified", HttpDate(0));
        response.set_content(std::move(body), contentType);
        return httplib::Server::HandlerResponse::Handled;
    });
}

RestServer::~RestServer() {
    Stop();
}

void RestServer::SetBasicAuth(std::string_view userName, std::string_view password) {
    expectedAuthorization_ = userName.empty() || password.empty()
                                 ? std::string()
                                 : "Basic " + ToBase64(AsBytes(fmt::format("{}:{}", userName, password)));
}

bool RestServer::Start(int port) {
    port_ = port == 0 ? server_->bind_to_any_port("0.0.0.0") : (server_->bind_to_port("0.0.0.0", port) ? port : -1);
    if (port_ <= 0) return false;
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

void RestServer::Stop() {
    std::vector<std::shared_ptr<HttpExchange>> waiting;
    {
        const std::lock_guard lock(pending_->mutex);
        pending_->stopping = true;
        waiting = std::move(pending_->waiting);
    }
    for (const auto& exchange : waiting) exchange->Answer(kServiceUnavailable, "text/plain", "");
    if (listener_.joinable()) {
        server_->stop();
        listener_.join();
    }
}

void RestServer::Answer(const std::string& method, const std::string& path, const std::string& authorization,
                        int& status, std::string& contentType, std::string& body) {
    contentType = "text/html";
    if (!expectedAuthorization_.empty() && authorization != expectedAuthorization_) {
        status = 401;
        body = kUnauthorizedPage;
        return;
    }
    const Route* route = nullptr;
    std::optional<RouteParameters> parameters;
    for (const Route& candidate : routes_) {
        if (candidate.method != method) continue;
        parameters = MatchRoute(candidate.pattern, path);
        if (parameters) {
            route = &candidate;
            break;
        }
    }
    if (!route) {
        status = 404;
        body = kNotFoundPage;
        return;
    }

    const auto exchange = std::make_shared<HttpExchange>();
    {
        const std::lock_guard lock(pending_->mutex);
        if (pending_->stopping) {
            status = kServiceUnavailable;
            body.clear();
            return;
        }
        pending_->waiting.push_back(exchange);
    }
    try {
        route->handler(exchange, *parameters);
    } catch (const std::exception& failure) {
        exchange->Answer(500, "text/plain", failure.what());
    }
    HttpExchange::State& state = *exchange->state_;
    {
        std::unique_lock lock(state.mutex);
        state.answered.wait(lock, [&] { return state.isAnswered; });
        status = state.status;
        contentType = state.contentType;
        body = std::move(state.body);
    }
    const std::lock_guard lock(pending_->mutex);
    std::erase(pending_->waiting, exchange);
}

}  // namespace qv
