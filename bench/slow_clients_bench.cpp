// What a stranger's slow connections cost everybody else: the median time of a real request to the stand-in backend
// beside 500 connections from 64 addresses whose heads never end or whose bodies trickle, and to the HTTP-server mode's
// server beside as many whose bodies trickle behind whole heads; each against the same server idle.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/http/rest_server.h"
#include "backend/backend.h"
#include "measure.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kSlow = 500;
constexpr int kAddresses = 64;
constexpr int kSamples = 40;

/// A connection from `from` that has sent `text` and waits; -1 if it could not be had.
int OpenSlow(const std::string& from, int port, std::string_view text) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
    sockaddr_in server{.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {}, .sin_zero = {}};
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 ||
        send(socket, text.data(), text.size(), MSG_NOSIGNAL) != std::ssize(text)) {
        close(socket);
        return -1;
    }
    return socket;
}

/// The slow connections, the i-th sending the i-th text in turn; empty if any could not be had.
std::vector<int> OpenFlood(int port, const std::vector<std::string_view>& texts) {
    std::vector<int> sockets;
    for (int each = 0; each < kSlow; ++each) {
        const int socket = OpenSlow(fmt::format("127.0.3.{}", 1 + each % kAddresses), port, texts[each % texts.size()]);
        if (socket < 0) break;
        sockets.push_back(socket);
    }
    if (sockets.size() == kSlow) return sockets;
    for (const int socket : sockets) close(socket);
    return {};
}

/// Whether every one is still open, so that the figure was measured beside them all.
bool AllOpen(const std::vector<int>& sockets) {
    return !sockets.empty() && std::ranges::all_of(sockets, [](int socket) {
        char byte = 0;
        return recv(socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
    });
}

/// Milliseconds of the median of `ask`, a request that is true when answered; negative if any went unanswered.
double Median(const std::function<bool()>& ask) {
    std::vector<double> times;
    for (int sample = 0; sample < kSamples; ++sample) {
        const auto start = Clock::now();
        if (!ask()) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + kSamples / 2, times.end());
    return times[kSamples / 2];
}

/// The idle figure, then the one beside the flood of `texts`; nothing unless both were measured.
std::optional<std::pair<double, double>> IdleAndBeside(int port, const std::vector<std::string_view>& texts,
                                                       const std::function<bool()>& ask) {
    const double idle = Median(ask);
    const std::vector<int> flood = OpenFlood(port, texts);
    const double beside = AllOpen(flood) ? Median(ask) : -1;
    const bool measured = idle >= 0 && beside >= 0 && AllOpen(flood);
    for (const int socket : flood) close(socket);
    if (!measured) return std::nullopt;
    return std::pair(idle, beside);
}

}  // namespace

int main() {
    const backend::Backend backend;
    const int backendPort = std::stoi(backend.Url().substr(backend.Url().rfind(':') + 1));
    httplib::Client toBackend("127.0.0.1", backendPort);
    toBackend.set_read_timeout(std::chrono::seconds(60));
    const auto signedUp =
        toBackend.Post("/account/signUp", httplib::Params{{"account", "player"}, {"password", "the password"}});
    const auto reply = signedUp ? nlohmann::json::parse(signedUp->body, nullptr, false) : nlohmann::json();
    if (!reply.is_object() || !reply.contains("token")) return 1;
    // A map that does not exist: the match checks the token and answers at once.
    const std::string join = "/match/join?account=player&mapId=0&token=" + reply["token"].get<std::string>();
    const auto backendFigures =
        IdleAndBeside(backendPort,
                      {"GET /account/signIn HTTP/1.1\r\nHost: backend\r\nX-Slow: a",
                       "POST /account/signIn HTTP/1.1\r\nHost: backend\r\nContent-Length: 1000\r\n\r\nb"},
                      [&] {
                          const auto answer = toBackend.Post(join, std::string(), "application/octet-stream");
                          return answer && answer->status == 200;
                      });

    RestServer rest({{.method = "GET",
                      .pattern = "/res/{id}",
                      .handler = [](const std::shared_ptr<HttpExchange>& exchange, const RouteParameters&) {
                          exchange->Answer(200, "application/json", "{}");
                      }}});
    if (!rest.Start("127.0.0.1", 0)) return 1;
    httplib::Client toRest("127.0.0.1", rest.Port());
    toRest.set_read_timeout(std::chrono::seconds(60));
    const auto restFigures =
        IdleAndBeside(rest.Port(), {"POST /res/a HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nb"}, [&] {
            const auto answer = toRest.Get("/res/a");
            return answer && answer->status == 200;
        });

    if (!backendFigures || !restFigures) return 1;
    bench::PrintFigure("backend_request_ms_idle", backendFigures->first);
    bench::PrintFigure("backend_request_ms_beside_500_slow", backendFigures->second);
    bench::PrintFigure("http_server_request_ms_idle", restFigures->first);
    bench::PrintFigure("http_server_request_ms_beside_500_trickling", restFigures->second);
    return 0;
}
