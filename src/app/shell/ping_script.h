#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace qv {

/// The address that the ping display echoes; the debug panel sets it.
namespace DebugPanelRoot {
inline std::string ipOfPing = "127.0.0.1";
}

/// One echo request to an address, answered or not.
class IcmpEcho {
public:
    /// Sends the request. Where the system lets this process send no echo, the request never completes.
    explicit IcmpEcho(const std::string& address);
    ~IcmpEcho();
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    /// Looks for the answer without waiting.
    bool IsDone();
    /// The round trip in milliseconds, once done.
    int32_t Time() const { return time_; }

private:
    int socket_ = -1;
    uint64_t sentAt_ = 0;
    int32_t time_ = 0;
    bool done_ = false;
};

/// Shows the room connection's heartbeat time and the time of an echo to the debug panel's address, refreshed every
/// 30 frames; a new echo goes out at most every 10 seconds.
class PingScript final : public Behaviour {
public:
    PingScript(ui::Image* pingUi, ui::Text* pingText, ui::Text* pingIpText)
        : pingUi_(pingUi), pingText_(pingText), pingIpText_(pingIpText) {}

    int index = 0;
    /// Milliseconds.
    int pingtime = 0;
    bool isPingDone = true;
    int maxPingRetry = 100;
    int currentTime = 0;
    uint32_t lastPingTime = 0;

private:
    void Update() override;
    Task Echo();

    Handle<ui::Image> pingUi_;
    Handle<ui::Text> pingText_;
    Handle<ui::Text> pingIpText_;
    bool started_ = false;
};

}  // namespace qv
