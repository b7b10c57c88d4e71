/*
 * Serves HTTP routes on libmicrohttpd, with a thread per connection that sleeps until a handler,
 * on whatever thread it likes, has answered. The library calls OnRequest several times for one
 * request; the last call runs RestServer::Answer, which checks the authorization, picks a route,
 * lists the exchange in Pending and waits for its State to be filled. The connection gate hears of
 * connections and of the progress of their requests along the way. Stop works through the same
 * Pending: it bars new exchanges, releases the waiting ones with 503, and gives open requests a
 * limited time to finish before the daemon ends.
 */
#include "app/shell/http/rest_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <list>
#include <mutex>

#include "core/helpers/digest.h"
#include "engine/base/text.h"

namespace qv {
namespace {

constexpr int kServiceUnavailable = 503;
/// How long stopping waits for the answers under way.
constexpr std::chrono::seconds kLongestDrain{5};

// Cuts "/res/7" into "res" and "7". Only one leading slash is dropped and empty pieces are kept,
// so "/" gives one empty segment and "/res/" gives "res" and "". The views point into the
// argument, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    if (path.starts_with('/')) path.remove_prefix(1);
    std::vector<std::string_view> segments;
    for (size_t start = 0;;) {
        const size_t end = path.find('/', start);
        // On the last piece `end` is npos, and substr clips the huge length to what is left.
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
    // The reentrant form is needed because connection threads may format dates at the same time.
    // Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
    gmtime_r(&time, &parts);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", kDays[parts.tm_wday], parts.tm_mday,
                       kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace

// The mutex guards all the other fields. `isAnswered` is what the waiting thread tests, so the
// answer may come before the wait begins.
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
        // The first answer wins. This lets Stop, a late handler and the catch in
        // RestServer::Answer all call here without knowing of each other.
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

// Pattern "/res/{id}" with path "/res/42" gives id = "42", while "/res" and "/res/42/x" fail on
// the count and "/res/" fails because a parameter must not be empty. The values are copied into
// strings, so the result does not depend on the path's lifetime.
std::optional<RouteParameters> MatchRoute(std::string_view pattern, std::string_view path) {
    const std::vector<std::string_view> wanted = Segments(pattern);
    const std::vector<std::string_view> given = Segments(path);
    if (wanted.size() != given.size()) return std::nullopt;
    RouteParameters parameters;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const std::string_view segment = wanted[i];
        // A name needs at least one character between the braces, so "{}" is compared as plain
        // text. If a pattern repeats a name, emplace keeps the first value.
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
    // Guards the other fields here. It is not held while an exchange's own mutex is taken, so the
    // two have no order to keep.
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::shared_ptr<HttpExchange>> waiting;
    /// Requests whose head has come and whose answer has not yet gone out whole.
    size_t open = 0;
    std::condition_variable drained;
};

/// The library's calls into the server, which it makes on the connection's own thread.
struct RestServer::Access {
    /// Each connection is let in by the gate, and keeps its ticket in its context.
    static void OnConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code) {
        // The ticket is a number stored in the context pointer itself, so nothing has to be freed
        // when the connection closes.
        ConnectionGate& gate = *static_cast<RestServer*>(self)->gate_;
        if (code != MHD_CONNECTION_NOTIFY_STARTED) {
            gate.Forget(reinterpret_cast<uintptr_t>(*context));
            return;
        }
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info) return;
        const ConnectionGate::Id id = gate.Admit(info->connect_fd);
        *context = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        // Refused: shut down, which the library's thread takes for a client that went away.
        if (id == 0) shutdown(info->connect_fd, SHUT_RDWR);
    }

    // Reads back the number that OnConnection stored in the socket's context; 0 means that there
    // is none.
    static ConnectionGate::Id Ticket(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? reinterpret_cast<uintptr_t>(info->socket_context) : 0;
    }

    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* /*version*/, const char* /*body*/, size_t* bodySize, void** request) {
        // The first call brings the head; the routes read no body, so what follows is let pass unread, but counted
        // toward its pace: a body that trickles holds its connection as a head that never ends does.
        ConnectionGate& gate = *static_cast<RestServer*>(self)->gate_;
        // The library hands over a null `*request` on the first call. The connection is stored
        // merely as a non-null mark, which later calls and OnCompleted use to tell that this
        // request has been counted in `open`.
        if (!*request) {
            *request = connection;
            const std::lock_guard lock(static_cast<RestServer*>(self)->pending_->mutex);
            ++static_cast<RestServer*>(self)->pending_->open;
            return MHD_YES;
        }
        // Setting the size to 0 tells the library that the chunk has been consumed. The call with
        // size 0 that follows the last chunk means that the request is complete.
        if (*bodySize != 0) {
            gate.Received(Ticket(connection), *bodySize);
            *bodySize = 0;
            return MHD_YES;
        }
        // The gate hears this before Answer, which may block for as long as the handler takes.
        gate.Whole(Ticket(connection));
        const char* authorization = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Authorization");
        int status = 0;
        std::string contentType;
        std::string body;
        static_cast<RestServer*>(self)->Answer(method, url, authorization ? authorization : "", status, contentType,
                                               body);
        // The library sends after this function has returned, when `body` is gone, so it needs a
        // copy of its own.
        MHD_Response* response = MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
        if (!response) return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
        // The routes name no file, so nothing was ever modified later than the earliest time.
        MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, HttpDate(0).c_str());
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
        // Gives up only this function's reference; a queued response is kept by the library until
        // it is sent.
        MHD_destroy_response(response);
        return queued;
    }

    static void OnCompleted(void* self, MHD_Connection* connection, void** request, MHD_RequestTerminationCode) {
        // A request that never reached OnRequest was not counted, and taking it off would wrap
        // `open` below zero.
        if (!*request) return;
        static_cast<RestServer*>(self)->gate_->Awaiting(Ticket(connection));
        Pending& pending = *static_cast<RestServer*>(self)->pending_;
        const std::lock_guard lock(pending.mutex);
        if (--pending.open == 0) pending.drained.notify_all();
    }
};

RestServer::RestServer(std::vector<Route> routes) : routes_(std::move(routes)), pending_(std::make_shared<Pending>()) {}

RestServer::~RestServer() {
    // The callbacks use `this`, so the daemon's threads must have ended before the members are
    // destroyed.
    Stop();
}

// User "a" with password "b" gives "Basic YTpi", which a request's header must equal exactly. An
// empty name or password turns the check off. Connection threads read the string without a lock,
// so set it before Start.
void RestServer::SetBasicAuth(std::string_view userName, std::string_view password) {
    expectedAuthorization_ = userName.empty() || password.empty()
                                 ? std::string()
                                 : "Basic " + ToBase64(AsBytes(fmt::format("{}:{}", userName, password)));
}

bool RestServer::Start(const std::string& address, int port, const RestServerLimits& limits) {
    // The range is checked before the port is narrowed to 16 bits, where 70000 would turn into
    // 4464.
    if (daemon_ || port < 0 || port > UINT16_MAX) return false;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) return false;
    // The gate must exist before the daemon starts, as a connection may reach OnConnection at
    // once.
    gate_ = std::make_unique<ConnectionGate>(limits.connections);
    // Polled rather than selected, so that no connection is lost for a descriptor number past the select's set.
    daemon_ = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ITC,
                               static_cast<uint16_t>(port), nullptr, nullptr, &Access::OnRequest, this,
                               MHD_OPTION_SOCK_ADDR, &where, MHD_OPTION_NOTIFY_COMPLETED, &Access::OnCompleted, this,
                               MHD_OPTION_NOTIFY_CONNECTION, &Access::OnConnection, this, MHD_OPTION_CONNECTION_TIMEOUT,
                               limits.silenceSeconds, MHD_OPTION_END);
    if (!daemon_) return false;
    // With port 0 the system picks the number, so the daemon is asked which one it got.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    return true;
}

void RestServer::Stop() {
    std::vector<std::shared_ptr<HttpExchange>> waiting;
    {
        // The flag is set and the list taken under one lock. A request therefore either is in the
        // list and gets its 503 below, or sees `stopping` and never calls its handler.
        const std::lock_guard lock(pending_->mutex);
        pending_->stopping = true;
        waiting = std::move(pending_->waiting);
    }
    for (const auto& exchange : waiting) exchange->Answer(kServiceUnavailable, "text/plain", "");
    if (!daemon_) return;
    // No new connections; those whose answer is on its way get it whole, while a request that never ends holds up
    // nothing.
    MHD_quiesce_daemon(daemon_);
    gate_->Close();
    {
        // The lock ends with this block, before the daemon is stopped: OnCompleted needs the same
        // mutex, and the stop waits for the threads that call it.
        std::unique_lock lock(pending_->mutex);
        pending_->drained.wait_for(lock, kLongestDrain, [this] { return pending_->open == 0; });
    }
    MHD_stop_daemon(std::exchange(daemon_, nullptr));
}

// Runs on the connection's thread and returns once the three results are set.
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
    // The first fit wins, so a fixed path must be listed before a pattern that also fits it. A
    // path known only under another method ends in 404.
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
        // The handler may return without answering and keep the shared exchange for later. If it
        // answers and then throws, the 500 is dropped.
        route->handler(exchange, *parameters);
    } catch (const std::exception& failure) {
        exchange->Answer(500, "text/plain", failure.what());
    }
    HttpExchange::State& state = *exchange->state_;
    {
        std::unique_lock lock(state.mutex);
        // There is no time limit: a handler that never answers holds this thread until Stop
        // releases it.
        state.answered.wait(lock, [&] { return state.isAnswered; });
        status = state.status;
        contentType = state.contentType;
        body = std::move(state.body);
    }
    const std::lock_guard lock(pending_->mutex);
    // Finds nothing if Stop has already taken the list.
    std::erase(pending_->waiting, exchange);
}

}  // namespace qv
