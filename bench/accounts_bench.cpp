// What sixteen clients that sign in at once cost everybody else: the median time that another, signed-in user waits
// for a request that checks its token, while the sixteen guess passwords, and while they sign in with their own. The
// passwords cost what they cost in a real run.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend.h"
#include "measure.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kSigners = 16;
constexpr int kSamples = 40;
constexpr auto kBetweenSamples = std::chrono::milliseconds(20);

struct Address {
    std::string host;
    int port = 0;
};

Address AddressOf(const std::string& url) {
    const size_t colon = url.rfind(':');
    return {url.substr(url.find("//") + 2, colon - url.find("//") - 2), std::stoi(url.substr(colon + 1))};
}

/// The token of a new account, or nothing.
std::optional<std::string> SignUp(const Address& at, const std::string& account, const std::string& password) {
    httplib::Client client(at.host, at.port);
    const auto answer = client.Post("/account/signUp", httplib::Params{{"account", account}, {"password", password}});
    if (!answer || answer->status != 200) return std::nullopt;
    const auto reply = nlohmann::json::parse(answer->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("token")) return std::nullopt;
    return reply["token"].get<std::string>();
}

/// Milliseconds of the median answer to `account`'s token-checked request while `load` runs on its threads; a
/// negative figure if no request was answered.
double MedianWhile(const Address& at, const std::string& query,
                   const std::function<void(int, const std::atomic<bool>&)>& load) {
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    for (int each = 0; load && each < kSigners; ++each) threads.emplace_back([&, each] { load(each, stop); });
    // Long enough for every signer to be under way.
    if (load) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> waits;
    httplib::Client client(at.host, at.port);
    client.set_read_timeout(std::chrono::seconds(60));
    for (int sample = 0; sample < kSamples; ++sample) {
        const auto start = Clock::now();
        const auto answer = client.Post("/match/join?" + query, std::string(), "application/octet-stream");
        if (answer && answer->status == 200) {
            waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::this_thread::sleep_for(kBetweenSamples);
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    if (waits.empty()) return -1;
    std::nth_element(waits.begin(), waits.begin() + long(waits.size() / 2), waits.end());
    return waits[waits.size() / 2];
}

/// Posts sign-ins of `account` with `password` until told to stop.
void SignInUntilStopped(const Address& at, const std::string& account, const std::string& password,
                        const std::atomic<bool>& stop) {
    httplib::Client client(at.host, at.port);
    client.set_read_timeout(std::chrono::seconds(60));
    while (!stop) client.Post("/account/signIn", httplib::Params{{"account", account}, {"password", password}});
}

}  // namespace

int main() {
    backend::Backend backend;
    const Address at = AddressOf(backend.Url());
    const std::optional<std::string> token = SignUp(at, "other", "the other's password");
    if (!token) return 1;
    // Made here rather than over HTTP, where one address signs up only a few accounts before it must wait.
    for (int each = 0; each < kSigners; ++each) {
        if (!backend.accounts.SignUp("signer" + std::to_string(each), "own password")) return 1;
    }
    // A map that does not exist: the match checks the token and answers at once.
    const std::string query = "account=other&token=" + *token + "&mapId=0";

    const double idle = MedianWhile(at, query, nullptr);
    const double guessed = MedianWhile(at, query, [&](int each, const std::atomic<bool>& stop) {
        SignInUntilStopped(at, "signer" + std::to_string(each), "a guess", stop);
    });
    const double signedIn = MedianWhile(at, query, [&](int each, const std::atomic<bool>& stop) {
        SignInUntilStopped(at, "signer" + std::to_string(each), "own password", stop);
    });
    if (idle < 0 || guessed < 0 || signedIn < 0) return 1;
    bench::PrintFigure("accounts_request_ms_idle", idle);
    bench::PrintFigure("accounts_request_ms_under_16_guessers", guessed);
    bench::PrintFigure("accounts_request_ms_under_16_signins", signedIn);
    return 0;
}
