#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/connection_gate.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace qv {

/// The path parameters of a matched route, by the names in its braces.
using RouteParameters = std::map<std::string, std::string, std::less<>>;

/// One request that a route took. Its answer may be written later, from any thread, once; the connection waits for it.
class HttpExchange {
public:
    /// Later answers are dropped.
    void Answer(int status, std::string contentType, std::string body);
    bool IsAnswered() const;

private:
    friend class RestServer;
    struct State;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

using RouteHandler = std::function<void(const std::shared_ptr<HttpExchange>&, const RouteParameters&)>;

struct Route {
    std::string method;
    /// Segments between "/", of which one in braces takes any non-empty text, such as "/res/{id}".
    std::string pattern;
    RouteHandler handler;
};

/// The parameters if the path fits the pattern: the same number of segments, each equal or a parameter.
std::optional<RouteParameters> MatchRoute(std::string_view pattern, std::string_view path);

/// What one client may take of a REST server.
struct RestServerLimits {
    /// Seconds that a connection may stay silent while its request is read or its answer written; then it is closed.
    unsigned silenceSeconds = 10;
    /// What one address and all slow clients may hold, a request whose head or body trickles as much as one that
    /// never ends.
    ConnectionLimits connections;
};

/// A small REST server: routes tried in order, optional Basic authentication, and an HTML page for what fits no
/// route. Each connection has a thread of its own, so that a slow one holds up nobody else.
class RestServer {
public:
    static constexpr std::string_view kNotFoundPage =
        "<html><head><title>Http Server</title></head><body>404</body></html>";
    static constexpr std::string_view kUnauthorizedPage =
        "<html><head><title>Http Server</title></head><body>401</body></html>";

    explicit RestServer(std::vector<Route> routes);
    ~RestServer();
    RestServer(const RestServer&) = delete;
    RestServer& operator=(const RestServer&) = delete;

    /// With both texts set, every request must bring them.
    void SetBasicAuth(std::string_view userName, std::string_view password);
    /// Listens at the numeric IPv4 address ("0.0.0.0": every one); port 0 takes a free one. False if it cannot.
    bool Start(const std::string& address, int port, const RestServerLimits& limits = {});
    /// Answers what still waits with 503 and closes the listener.
    void Stop();
    int Port() const { return port_; }

private:
    struct Pending;
    struct Access;
    void Answer(const std::string& method, const std::string& path, const std::string& authorization, int& status,
                std::string& contentType, std::string& body);

    std::vector<Route> routes_;
    std::string expectedAuthorization_;
    MHD_Daemon* daemon_ = nullptr;
    std::shared_ptr<Pending> pending_;
    std::unique_ptr<ConnectionGate> gate_;
    int port_ = 0;
};

}  // namespace qv
