// What the chat broker brings a user: private and room messages and the IM service's friends, applications and
// presence. The input is the topic, a line break, then the payload. The user is "me", in the room "hall".

#include <cstdlib>
#include <exception>
#include <string>

#include "core/runtime/log_service.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"

namespace {

qv::IMManager* chat = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    using namespace qv;
    LogService::EnableLog = std::getenv("QUOVALE_FUZZ_LOG") != nullptr;
    static FriendsState state;
    chat = new IMManager(state);
    // No broker listens there: the messages come from the input alone.
    chat->Connect("127.0.0.1", 1, "me", "me-client", "token");
    chat->JoinRoomChat("hall");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    if (split == std::string::npos) return 0;
    try {
        chat->Apply(input.substr(0, split), input.substr(split + 1));
    } catch (const std::exception&) {
        // Update logs such a message and goes on to the next.
    }
    return 0;
}
