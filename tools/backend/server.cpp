#include "backend/server.h"

#include <fmt/format.h>
#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <nlohmann/json.hpp>

#include "engine/base/console.h"
#include "engine/io/connection_gate.h"

namespace qv::backend {
namespace {

constexpr size_t kMaxBodySize = 64 << 20;
constexpr int kContentTooLarge = 413;
constexpr int kRangeNotSatisfiable = 416;

/// Map downloads ask for a range that ends one past the last byte, which the library would repeat in its answer.
/// False if a range starts beyond the body.
bool ClampRanges(httplib::Ranges& ranges, ssize_t size) {
    for (auto& [first, last] : ranges) {
        if (first >= size) {
            return false;
        }
        if (first >= 0 && last >= size) {
            last = size - 1;
        }
    }
    return true;
}

void Send(Reply reply, const httplib::Request& request, httplib::Response& response) {
    // The library lends its own request as const, and reads the ranges only after the handler has returned.
    auto& ranges = const_cast<httplib::Ranges&>(request.ranges);
    if (reply.status == Reply::kOk && !ClampRanges(ranges, std::ssize(reply.body))) {
        reply = {kRangeNotSatisfiable};
    }
    // Left unset, the status becomes 200 or 206 as the ranges require.
    if (reply.status != Reply::kOk) {
        response.status = reply.status;
        ranges.clear();
    }
    response.set_content(reply.body, reply.contentType);
}

}  // namespace

std::string Request::Param(const std::string& name) const {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

uint64_t Request::Number(const std::string& name) const {
    const std::string text = Param(name);
    uint64_t number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    return parsed.ptr == text.data() + text.size() ? number : 0;
}

namespace {

/// How long a read or a write may wait for the socket at all; the gate ends a request that comes too slowly sooner.
constexpr int kSilenceMilliseconds = 5'000;

/// The connection whose request this thread serves, for the handlers, which the library tells nothing of it.
thread_local std::pair<ConnectionGate*, ConnectionGate::Id> serving{};

/// The request of the connection that this thread serves has come whole.
void NoteWhole() {
    if (serving.first) serving.first->Whole(serving.second);
}

std::pair<std::string, int> NumericAddress(const sockaddr_storage& where) {
    char text[INET6_ADDRSTRLEN] = {};
    if (where.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(where);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        return {text, ntohs(v4.sin_port)};
    }
    if (where.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(where);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        return {text, ntohs(v6.sin6_port)};
    }
    return {};
}

/// One connection, plain or over TLS, whose every byte read counts toward its request's pace at the gate.
class GatedStream final : public httplib::Stream {
public:
    GatedStream(int socket, SSL* tls, ConnectionGate& gate, ConnectionGate::Id id)
        : socket_(socket), tls_(tls), gate_(gate), id_(id) {}

    bool is_readable() const override { return (tls_ && SSL_pending(tls_) > 0) || Wait(POLLIN); }
    bool is_writable() const override { return Wait(POLLOUT); }

    ssize_t read(char* data, size_t size) override {
        // The library reads a head byte by byte, so the connection is read a buffer at a time.
        if (next_ == end_) {
            if (!is_readable()) return -1;
            const ssize_t got =
                tls_ ? SSL_read(tls_, buffer_, sizeof(buffer_)) : recv(socket_, buffer_, sizeof(buffer_), 0);
            if (got <= 0) return got < 0 ? -1 : 0;
            gate_.Received(id_, static_cast<size_t>(got));
            next_ = buffer_;
            end_ = buffer_ + got;
        }
        const size_t taken = std::min(size, static_cast<size_t>(end_ - next_));
        std::copy_n(next_, taken, data);
        next_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* data, size_t size) override {
        if (!is_writable()) return -1;
        if (tls_) {
            const int sent = SSL_write(tls_, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            return sent > 0 ? sent : -1;
        }
        return send(socket_, data, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(&getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(&getsockname, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    bool Wait(short events) const {
        pollfd waiting{.fd = socket_, .events = events, .revents = 0};
        return poll(&waiting, 1, kSilenceMilliseconds) > 0;
    }

    void Address(int (*ask)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage where{};
        socklen_t length = sizeof(where);
        if (ask(socket_, reinterpret_cast<sockaddr*>(&where), &length) != 0) return;
        std::tie(ip, port) = NumericAddress(where);
    }

    int socket_;
    SSL* tls_;
    ConnectionGate& gate_;
    ConnectionGate::Id id_;
    char buffer_[4096];
    char* next_ = buffer_;
    char* end_ = buffer_;
};

/// What the server runs of the library's server beyond its routes: its own accepting, so that the gate lets each
/// connection in, in the order that they came, before it takes a thread.
class Gated {
public:
    virtual ~Gated() = default;
    /// Accepts on the bound socket until `Halt`, a thread for each connection let in.
    virtual void Run(ConnectionGate& gate) = 0;
    /// Takes no more connections, ends those that bring no whole request and waits for the others to be answered.
    virtual void Halt(ConnectionGate& gate) = 0;
};

/// The library's server, one request a connection: an idle kept connection would hold its thread, and `Stop` with it,
/// for seconds. A slow connection holds up nobody else, and the gate bounds how many may be slow.
template <class Library>
class GatedServer final : public Library, public Gated {
public:
    using Library::Library;

    ~GatedServer() override {
        if (const socket_t listening = this->svr_sock_.exchange(INVALID_SOCKET); listening != INVALID_SOCKET) {
            close(listening);
        }
    }

    void Run(ConnectionGate& gate) override {
        for (;;) {
            const socket_t socket = accept4(this->svr_sock_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket == INVALID_SOCKET) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // Out of descriptors or memory for a moment: the connection waits in the backlog meanwhile.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                return;  // Halted.
            }
            const ConnectionGate::Id id = gate.Admit(socket);
            if (id == 0 || !Start(gate, socket, id)) {
                gate.Forget(id);
                close(socket);
            }
        }
    }

    void Halt(ConnectionGate& gate) override {
        gate.Close();
        shutdown(this->svr_sock_, SHUT_RDWR);
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    bool Start(ConnectionGate& gate, socket_t socket, ConnectionGate::Id id) {
        const std::lock_guard lock(mutex_);
        try {
            std::thread([this, &gate, socket, id] {
                Serve(gate, socket, id);
                gate.Forget(id);
                shutdown(socket, SHUT_RDWR);
                close(socket);
                const std::lock_guard lock(mutex_);
                if (--running_ == 0) idle_.notify_all();
            }).detach();
        } catch (const std::system_error& error) {
            console::Warning("Backend: no thread for a connection: {}", error.what());
            return false;
        }
        ++running_;
        return true;
    }

    void Serve(ConnectionGate& gate, socket_t socket, ConnectionGate::Id id) {
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        // So that a write to a client that reads nothing, or a read within a record of TLS, gives up in the end.
        const timeval silence{.tv_sec = kSilenceMilliseconds / 1000, .tv_usec = 0};
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &silence, sizeof(silence));
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof(silence));
        SSL* tls = nullptr;
        if constexpr (std::is_same_v<Library, httplib::SSLServer>) {
            // The gate ends a handshake that does not come at its pace, as it does a head.
            tls = SSL_new(this->ssl_context());
            if (!tls) return;
            SSL_set_fd(tls, socket);
            if (SSL_accept(tls) != 1) {
                SSL_free(tls);
                return;
            }
        }
        GatedStream stream(socket, tls, gate, id);
        serving = {&gate, id};
        bool closed = false;
        this->process_request(stream, true, closed, nullptr);
        serving = {};
        if (tls) {
            SSL_shutdown(tls);
            SSL_free(tls);
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    size_t running_ = 0;
};

std::unique_ptr<httplib::Server> MakeServer(const std::filesystem::path& certificate,
                                            const std::filesystem::path& key) {
    if (certificate.empty() && key.empty()) return std::make_unique<GatedServer<httplib::Server>>();
    auto server = std::make_unique<GatedServer<httplib::SSLServer>>(certificate.c_str(), key.c_str());
    if (!server->is_valid()) {
        throw std::runtime_error(fmt::format("cannot serve HTTPS with the certificate {} and the key {}",
                                             certificate.string(), key.string()));
    }
    return server;
}

/// Reads a posted body as it arrives, and stops at the cap whatever its form, where the library would hold a chunked
/// body whole before it counted it. Its fields go to `asked`; false, with the status set, for a body refused.
bool ReadBody(const httplib::Request& request, const httplib::ContentReader& reader, Request& asked,
              httplib::Response& response) {
    size_t total = 0;
    bool tooLarge = false;
    const auto counted = [&](size_t size) {
        total += size;
        tooLarge = total > kMaxBodySize;
        return !tooLarge;
    };
    bool read = false;
    if (request.is_multipart_form_data()) {
        // The fields of a multipart form are parameters like those of a plain one, the query's first.
        std::map<std::string, std::string> fields;
        std::string* field = nullptr;
        read = reader(
            [&](const httplib::MultipartFormData& part) {
                // A name given twice keeps its first field.
                const auto [named, isFirst] = fields.try_emplace(part.name);
                field = isFirst ? &named->second : nullptr;
                return true;
            },
            [&](const char* data, size_t size) {
                if (!counted(size)) return false;
                if (field) field->append(data, size);
                return true;
            });
        for (auto& [name, content] : fields) asked.params.try_emplace(name, std::move(content));
    } else {
        read = reader([&](const char* data, size_t size) {
            if (!counted(size)) return false;
            asked.body.append(data, size);
            return true;
        });
        if (read && request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
            httplib::Params form;
            httplib::detail::parse_query_text(asked.body, form);
            asked.params.insert(form.begin(), form.end());
        }
    }
    if (!read) {
        // The library has set 413 already for a declared length beyond the cap.
        response.status = tooLarge || response.status == kContentTooLarge ? kContentTooLarge : Reply::kBadRequest;
    }
    return read;
}

}  // namespace

Server::Server(const std::filesystem::path& certificate, const std::filesystem::path& key)
    : secure_(!certificate.empty() || !key.empty()), http_(MakeServer(certificate, key)) {
    const auto asked = [](const httplib::Request& request) {
        constexpr std::string_view kBearer = "Bearer ";
        const std::string authorization = request.get_header_value("Authorization");
        return Request{request.path.substr(1),
                       {request.params.begin(), request.params.end()},
                       {},
                       request.remote_addr,
                       authorization.starts_with(kBearer) ? authorization.substr(kBearer.size()) : std::string()};
    };
    http_->Get("/.*", [this, asked](const httplib::Request& request, httplib::Response& response) {
        NoteWhole();
        Request get = asked(request);
        get.body = request.body;
        Send(Handle(get), request, response);
    });
    http_->Post("/.*", [this, asked](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        Request post = asked(request);
        if (!ReadBody(request, reader, post, response)) return;
        NoteWhole();
        Send(Handle(post), request, response);
    });
    // Only a post is read as it arrives; any other request would have its chunked body held whole.
    http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "POST" || request.get_header_value("Transfer-Encoding").empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = Reply::kBadRequest;
        return httplib::Server::HandlerResponse::Handled;
    });
    http_->set_payload_max_length(kMaxBodySize);
}

void Server::Listen(const ServiceAddress& address, const ConnectionLimits& limits) {
    gate_ = std::make_unique<ConnectionGate>(limits);
    // The library's own options would let two backends share a port silently.
    auto listening = std::make_shared<socket_t>();
    http_->set_socket_options([listening](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        *listening = socket;
    });
    address.ToNative();  // Refuses a host name, which the library would resolve.
    const int port = address.port;
    const int bound = port == 0                                   ? http_->bind_to_any_port(address.listen)
                      : http_->bind_to_port(address.listen, port) ? port
                                                                  : -1;
    if (bound < 0) {
        throw std::runtime_error(fmt::format("cannot listen on {}:{}", address.listen, port));
    }
    // Its backlog of 5 is less than one client's parallel downloads.
    listen(*listening, SOMAXCONN);

    url_ = fmt::format("{}://{}:{}/", secure_ ? "https" : "http", address.Host(), bound);
    listener_ = std::thread([this] { dynamic_cast<Gated&>(*http_).Run(*gate_); });
}

Server::~Server() {
    Stop();
}

void Server::Stop() {
    if (listener_.joinable()) {
        dynamic_cast<Gated&>(*http_).Halt(*gate_);
        listener_.join();
    }
}

void Server::On(std::string route, Handler handler) {
    const auto lock = Lock();
    handlers_[std::move(route)] = {std::move(handler)};
}

void Server::OnUnlocked(std::string route, Handler handler) {
    const auto lock = Lock();
    handlers_[std::move(route)] = {std::move(handler), false};
}

void Server::Override(const std::string& path, Reply reply, int count) {
    const auto lock = Lock();
    overrides_[path] = {std::move(reply), count};
}

void Server::KeepRequests() {
    const auto lock = Lock();
    keepRequests_ = true;
}

std::vector<Request> Server::Received(std::string_view path) const {
    const auto lock = Lock();
    std::vector<Request> found;
    std::ranges::copy_if(received_, std::back_inserter(found), [&](const Request& each) { return each.path == path; });
    return found;
}

void Server::ForgetRequests() {
    const auto lock = Lock();
    received_ = {};
}

const Server::Route* Server::FindRoute(std::string_view path) const {
    // Backwards, so that the longest match wins.
    for (auto each = handlers_.rbegin(); each != handlers_.rend(); ++each) {
        const std::string& route = each->first;
        if (path == route || (route.ends_with('/') && path.starts_with(route))) {
            return &each->second;
        }
    }
    return nullptr;
}

Reply Server::Handle(const Request& request) {
    auto lock = Lock();
    if (keepRequests_) {
        received_.push_back(request);
    }
    if (const auto planned = overrides_.find(request.path); planned != overrides_.end() && planned->second.count > 0) {
        --planned->second.count;
        return planned->second.reply;
    }
    const Route* route = FindRoute(request.path);
    if (!route) return {Reply::kNotFound};
    // A copy, since routes may change while the lock is not held.
    const Handler unlocked = route->locked ? Handler() : route->handler;
    if (unlocked) lock.unlock();
    try {
        return unlocked ? unlocked(request) : route->handler(request);
    } catch (const DecodeError& error) {
        console::Warning("Backend: bad request for {}: {}", request.path, error.what());
        return {Reply::kBadRequest};
    } catch (const nlohmann::json::exception& error) {
        // A posted object whose members are not of the types asked for, such as a number for a name.
        console::Warning("Backend: bad request for {}: {}", request.path, error.what());
        return {Reply::kBadRequest, fmt::format("The request is not understood: {}", error.what()), "text/plain"};
    } catch (const std::exception& error) {
        console::Error("Backend: {} failed: {}", request.path, error.what());
        return {Reply::kServerError};
    }
}

}  // namespace qv::backend
