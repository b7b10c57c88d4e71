#include "backend/server.h"

#include <fmt/format.h>
#include <httplib.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/console.h"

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

std::unique_ptr<httplib::Server> MakeServer(const std::filesystem::path& certificate,
                                            const std::filesystem::path& key) {
    if (certificate.empty() && key.empty()) return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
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
        Request get = asked(request);
        get.body = request.body;
        Send(Handle(get), request, response);
    });
    http_->Post("/.*", [this, asked](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        Request post = asked(request);
        if (ReadBody(request, reader, post, response)) Send(Handle(post), request, response);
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
    http_->set_tcp_nodelay(true);
    // An idle kept connection would hold a worker, and `Stop` with it, for seconds.
    http_->set_keep_alive_max_count(1);
}

void Server::Listen(const ServiceAddress& address, int workers) {
    if (workers > 0) {
        http_->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
    }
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
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // Stopping does nothing until the listener runs.
    while (!http_->is_running()) {
        std::this_thread::yield();
    }
}

Server::~Server() {
    Stop();
}

void Server::Stop() {
    if (listener_.joinable()) {
        http_->stop();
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
