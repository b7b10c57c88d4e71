#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}  // namespace httplib

namespace qv {

/// A sign-in on a login provider's page in the desktop's browser, as desktop programs do it: the page is opened with
/// the address of a one-shot listener on 127.0.0.1 (a random port) to send the browser back to, and a random `state`
/// that the answer must carry back. The answer ("login", the Base64 of the login answer's wire bytes) is taken only
/// with that state; the listener then closes.
class ThirdPartyLogin {
public:
    /// The answer's bytes, on the main thread.
    using Answered = std::function<void(const std::string& login)>;

    /// Listens, and opens `pageUrl` with `redirect_uri` and `state` added through `browser` (a program and its first
    /// arguments; nothing passes through a shell). Nothing, with the reason logged, when either fails.
    static std::unique_ptr<ThirdPartyLogin> Start(const std::string& pageUrl, const std::vector<std::string>& browser,
                                                  Answered answered);
    /// Stops listening; an answer that has not come is not taken.
    ~ThirdPartyLogin();

    ThirdPartyLogin(const ThirdPartyLogin&) = delete;
    ThirdPartyLogin& operator=(const ThirdPartyLogin&) = delete;

    /// The page's address as it was opened.
    const std::string& PageAddress() const { return page_; }

private:
    struct Shared;

    ThirdPartyLogin() = default;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::string page_;
};

}  // namespace qv
