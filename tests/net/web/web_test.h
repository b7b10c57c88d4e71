#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_hooks.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::test {

/// A signed-in client of game 7, map 3, with a backend of its own. Whatever reaches Lua is written down as text.
class WebTest : public EngineTest {
protected:
    WebTest() {
        backend.server.KeepRequests();
        LogService::EnableLog = true;
        App().AppType = ApplicationType::Client;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().UserPwd = "secret";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});

        WebHooks& hooks = WebHooks::Get();
        hooks.currentGame = [this] { return game; };
        hooks.scriptEvent.Connect([this](const WebScriptEvent& event) { Note(event.name, event.arguments); }).Detach();
        hooks.applicationCall
            .Connect([this](const auto& module, const auto& function, const auto& values) {
                Note(module + "." + function, values);
            })
            .Detach();
    }

    ~WebTest() override {
        LogService::EnableLog = false;
        App() = {};
        AppConst() = {};
        WebHooks::Get() = {};
        RecordPointToServer::Instance() = {};
    }

    static QVAppService& App() { return QVAppService::sharedInstance(); }

    /// Waits for the next thing that reaches Lua, and gives it as "name(arguments)".
    std::string Next() {
        return StepUntil([&] { return read_ < calls.size(); }) ? calls[read_++] : "nothing";
    }

    /// The latest request that the backend got on `route`.
    template <class Request>
    Request Sent(std::string_view route) {
        const auto requests = backend.server.Received(route);
        return ProtoTool::GetStruct<Request>(AsBytes(requests.at(requests.size() - 1).body));
    }

    ConsoleCapture console;
    backend::Backend backend;
    CurrentGame game{.gameId = 7, .mapId = 3, .authorAccount = "author"};
    std::vector<std::string> calls;
    WebValues lastArguments;

private:
    void Note(const std::string& name, const WebValues& arguments) {
        std::vector<std::string> texts;
        for (const WebValue& argument : arguments) {
            texts.push_back(std::visit([](const auto& value) { return Show(value); }, argument));
        }
        calls.push_back(fmt::format("{}({})", name, fmt::join(texts, ", ")));
        lastArguments = arguments;
    }

    template <class T>
    static std::string Show(const T& value) {
        if constexpr (std::same_as<T, proto::DynamicRecord>) {
            return std::string(value.Type().name);
        } else if constexpr (std::same_as<T, Bytes>) {
            return "bytes";
        } else if constexpr (std::same_as<T, std::string> || std::integral<T>) {
            return fmt::format("{}", value);
        } else {
            return fmt::format("list of {}", value.size());
        }
    }

    size_t read_ = 0;
};

}  // namespace qv::test
