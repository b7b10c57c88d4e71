#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/service_address.h"
#include "engine/io/connection_gate.h"
#include "net/protocol/proto_tool.h"

namespace httplib {
class Server;
}

namespace qv::backend {

struct Request {
    /// Without the leading "/" and the query.
    std::string path;
    /// The query's parameters and those of a posted form.
    std::map<std::string, std::string> params;
    std::string body;
    /// The numeric address of the client that asked.
    std::string address;
    /// The token of an "Authorization: Bearer" header, where the route's record has no field for it.
    std::string bearer;

    /// Empty if there is no such parameter.
    std::string Param(const std::string& name) const;
    /// 0 unless the parameter is a decimal number.
    uint64_t Number(const std::string& name) const;
};

struct Reply {
    static constexpr int kOk = 200;
    static constexpr int kBadRequest = 400;
    static constexpr int kForbidden = 403;
    static constexpr int kNotFound = 404;
    static constexpr int kServerError = 500;

    int status = kOk;
    std::string body;
    std::string contentType = "application/octet-stream";

    static Reply Json(std::string text) { return {kOk, std::move(text), "application/json"}; }

    template <proto::Record T>
    static Reply Of(const T& record) {
        return {.body = std::string(AsText(ProtoTool::GetPacket(record)))};
    }
};

/// An HTTP server, on loopback unless told otherwise. Handlers run one at a time, under the lock that `Lock` takes,
/// but for those given to `OnUnlocked`. Each connection has a thread of its own and brings one request, and a gate
/// bounds what one address and all slow clients may hold (`ConnectionLimits`).
class Server {
public:
    using Handler = std::function<Reply(const Request&)>;

    /// With a certificate and its key (PEM files) it serves HTTPS; without, plain HTTP.
    explicit Server(const std::filesystem::path& certificate = {}, const std::filesystem::path& key = {});
    ~Server();

    bool IsSecure() const { return secure_; }

    /// Starts serving at `address` within `limits`; port 0 takes a free one. Throws std::runtime_error if the port
    /// cannot be had.
    void Listen(const ServiceAddress& address, const ConnectionLimits& limits = {});

    /// Connections open and not yet ended by the gate; 0 before it listens.
    size_t OpenConnections() const { return gate_ ? gate_->Open() : 0; }

    /// "http://<advertised host>:<port>/", or "https://...", once it listens.
    const std::string& Url() const { return url_; }

    /// Answers GET and POST on `route`, in place of an earlier handler. A route that ends in "/" takes all below it.
    void On(std::string route, Handler handler);

    /// As `On`, for a handler that waits for another process: it runs without the lock, which it takes itself, and
    /// never across the wait, for what it touches.
    void OnUnlocked(std::string route, Handler handler);

    /// Answers a posted record with a record. A body that does not decode gets status 400.
    template <proto::Record Asked, class Answerer>
    void OnRecord(std::string route, Answerer answerer) {
        On(std::move(route), [answerer](const Request& request) {
            return Reply::Of(answerer(ProtoTool::GetStruct<Asked>(AsBytes(request.body))));
        });
    }

    /// As `OnRecord`, for a handler that takes a lock of its own in place of the server's.
    template <proto::Record Asked, class Answerer>
    void OnRecordUnlocked(std::string route, Answerer answerer) {
        OnUnlocked(std::move(route), [answerer](const Request& request) {
            return Reply::Of(answerer(ProtoTool::GetStruct<Asked>(AsBytes(request.body))));
        });
    }

    /// Keeps handlers from running. Hold it to touch what they touch; handlers already do.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

    /// For tests: the next `count` requests for `path` get `reply` and never reach their handler.
    void Override(const std::string& path, Reply reply, int count = 1);
    /// For tests: keeps every request from now on, for `Received`.
    void KeepRequests();
    std::vector<Request> Received(std::string_view path) const;
    /// For tests: drops the requests kept so far, and the room they took.
    void ForgetRequests();

    /// Ends the requests under way and takes no more.
    void Stop();

private:
    struct PlannedReply {
        Reply reply;
        int count = 0;
    };

    struct Route {
        Handler handler;
        bool locked = true;
    };

    Reply Handle(const Request& request);
    const Route* FindRoute(std::string_view path) const;

    mutable std::recursive_mutex mutex_;
    std::map<std::string, Route, std::less<>> handlers_;
    std::map<std::string, PlannedReply> overrides_;
    bool keepRequests_ = false;
    std::vector<Request> received_;

    bool secure_ = false;
    /// Before the library's server, whose threads use it until they end.
    std::unique_ptr<ConnectionGate> gate_;
    std::unique_ptr<httplib::Server> http_;
    std::string url_;
    std::thread listener_;
};

}  // namespace qv::backend
