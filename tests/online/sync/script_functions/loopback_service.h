#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/protocol/proto_tool.h"
#include "support/frames.h"

namespace qv::test {

/// A web service on loopback for the code under test to call. Its routes are set on `server` before Start(), which
/// serves them on a thread of its own until the service goes; they note what they were asked.
class LoopbackService {
public:
    ~LoopbackService() { server.stop(); }

    /// Serves the routes on a free port, and gives the port once requests are taken.
    int Start() {
        const int port = server.bind_to_any_port("127.0.0.1");
        thread_ = std::jthread([this] { server.listen_after_bind(); });
        EXPECT_TRUE(StepUntil([this] { return server.is_running(); }));
        return port;
    }

    /// For the routes, which run on the server's threads.
    void Note(std::string request) {
        const std::lock_guard lock(mutex_);
        asked_.push_back(std::move(request));
    }
    /// What the routes noted, in the order they were asked.
    std::vector<std::string> Asked() const {
        const std::lock_guard lock(mutex_);
        return asked_;
    }

    /// Answers with the record, in the services' binary form.
    static void Answer(httplib::Response& answer, const auto& record) {
        const Bytes body = ProtoTool::GetPacket(record);
        answer.set_content(std::string(body.begin(), body.end()), "application/octet-stream");
    }

    httplib::Server server;

private:
    std::jthread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

}  // namespace qv::test
