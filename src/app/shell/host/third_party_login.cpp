#include "app/shell/host/third_party_login.h"

#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>

#include <httplib.h>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/main_thread.h"

extern char** environ;

namespace qv {
namespace {

/// 128 random bits as hexadecimal digits, which nobody else can guess for the answer.
std::optional<std::string> RandomState() {
    std::array<uint8_t, 16> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return std::nullopt;
    std::string state;
    for (const uint8_t byte : bytes) state += fmt::format("{:02x}", byte);
    return state;
}

/// Opens the page and does not wait for the browser, which may stay open; its end is reaped on a thread.
bool OpenBrowser(const std::vector<std::string>& browser, const std::string& page) {
    if (browser.empty()) return false;
    std::vector<std::string> words = browser;
    words.push_back(page);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace

/// What the listener's thread and the owner share: the answer is taken once, and not after the owner has gone.
struct ThirdPartyLogin::Shared {
    std::string state;
    Answered answered;
    std::mutex mutex;
    bool done = false;
    std::atomic<bool> listening = true;
};

std::unique_ptr<ThirdPartyLogin> ThirdPartyLogin::Start(const std::string& pageUrl,
                                                        const std::vector<std::string>& browser, Answered answered) {
    if (!pageUrl.starts_with("http://") && !pageUrl.starts_with("https://")) {
        LogService::LogError("the login page {0} is no web address", pageUrl);
        return nullptr;
    }
    const std::optional<std::string> state = RandomState();
    if (!state) {
        LogService::LogError("the login has no random state");
        return nullptr;
    }
    std::unique_ptr<ThirdPartyLogin> login(new ThirdPartyLogin);
    login->shared_ = std::make_shared<Shared>();
    login->shared_->state = *state;
    login->shared_->answered = std::move(answered);
    login->server_ = std::make_unique<httplib::Server>();
    httplib::Server& server = *login->server_;
    server.Get("/", [shared = login->shared_, &server](const httplib::Request& request, httplib::Response& response) {
        std::scoped_lock lock(shared->mutex);
        // Anything on this machine may knock on the port: only the browser sent back with our state is heard.
        if (shared->done || request.get_param_value("state") != shared->state) {
            response.status = 400;
            return response.set_content("This sign-in was not asked for.", "text/plain; charset=utf-8");
        }
        const std::string answer = request.get_param_value("login");
        if (answer.empty()) {
            response.status = 400;
            return response.set_content("The sign-in gave no answer.", "text/plain; charset=utf-8");
        }
        shared->done = true;
        response.set_content("You are signed in to Quovale. This page may be closed.", "text/plain; charset=utf-8");
        PostToMainThread([shared, answer] {
            if (shared->answered) shared->answered(answer);
        });
        server.stop();
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        LogService::LogError("the login cannot listen on 127.0.0.1");
        return nullptr;
    }
    login->listener_ = std::thread([&server, shared = login->shared_] {
        server.listen_after_bind();
        shared->listening = false;
    });
    const std::string back = fmt::format("http://127.0.0.1:{}/", port);
    login->page_ =
        pageUrl + (Contains(pageUrl, "?") ? "&" : "?") + "redirect_uri=" + PercentEncode(back) + "&state=" + *state;
    if (!OpenBrowser(browser, login->page_)) {
        LogService::LogError("the browser cannot be opened for the login");
        return nullptr;
    }
    LogService::Log("the login page is open in the browser");
    return login;
}

ThirdPartyLogin::~ThirdPartyLogin() {
    if (!server_) return;
    {
        std::scoped_lock lock(shared_->mutex);
        shared_->done = true;
        shared_->answered = {};
    }
    // A stop before the listener has begun would be lost, so it is asked for until the listener has ended.
    while (listener_.joinable() && shared_->listening) {
        if (server_->is_running()) server_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (listener_.joinable()) listener_.join();
}

}  // namespace qv
