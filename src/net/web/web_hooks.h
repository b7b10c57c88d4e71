#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/signal.h"
#include "net/protocol/dynamic_record.h"
#include "net/protocol/json_records.h"

namespace qv {

/// One argument of what a web answer hands to Lua. Records go by reference, lists as lists, `Bytes` as a byte buffer.
using WebValue =
    std::variant<bool, int64_t, std::string, Bytes, proto::DynamicRecord, std::vector<proto::DynamicRecord>,
                 std::vector<proto::KeyList>, std::vector<proto::detailInfo>>;
using WebValues = std::vector<WebValue>;

/// An event for the scripts of the server world.
struct WebScriptEvent {
    /// Through the script state's `CallEvents` (at once) or `ProcessEvents` (queued).
    enum class Delivery { Call, Process };

    Delivery delivery;
    std::string name;
    WebValues arguments;
};

/// The game that this process is playing, serving or editing.
struct CurrentGame {
    /// While team editing, the edited item's map id. 0 for a game that is not published.
    uint64_t gameId = 0;
    /// 0 for a map that is not published.
    int64_t mapId = 0;
    /// The map's author; empty in the editor.
    std::string authorAccount;
    /// In a local game, what the main server gave to sign the player's saved data with.
    std::string storeSign;
    /// In the editor, the name of the open map, under which its test players' data is filed.
    std::string mapName;
};

/// How the web client reaches the folders above it. Main thread only.
struct WebHooks {
    std::function<CurrentGame()> currentGame = [] { return CurrentGame{}; };
    /// What the backend is shown for the current game's data and for the goods of its players, as query parameters:
    /// the room server's key and its room, or the editor's account and token. Empty where neither may use them.
    std::function<std::string()> dataStoreProof = [] { return std::string(); };

    Signal<const WebScriptEvent&> scriptEvent;

    /// Module, function and arguments of a call into the application's Lua state.
    Signal<const std::string&, const std::string&, const WebValues&> applicationCall;

    /// The id of a text to show in the pop-up window.
    Signal<int32_t> popUp;

    /// A notice for the client's scrolling banner, and how many times to show it.
    Signal<const std::string&, int32_t> publicity;

    /// The error text of a request for a room that got no answer.
    Signal<const std::string&> roomRequestFailed;

    /// The list of the maps that the backend publishes could not be fetched; the function asks for it again.
    Signal<const std::function<void()>&> serverListFailed;

    /// The player is about to follow a friend into another room, and leaves the current chat room.
    Signal<> followingFriend;

    static WebHooks& Get();

    static void QueueScriptEvent(std::string name, WebValues arguments);
    static void CallApplication(const std::string& module, const std::string& function,
                                const WebValues& arguments = {});
    /// These write to the script log of the server world.
    static void PrintScriptLine(std::string message);
    static void PrintScriptError(std::string message);
};

template <proto::Record T>
WebValue ToWebValue(const T& record) {
    return proto::DynamicRecord::Of(record);
}

template <proto::Record T>
WebValue ToWebValue(const std::vector<T>& records) {
    std::vector<proto::DynamicRecord> list;
    for (const T& record : records) {
        list.push_back(proto::DynamicRecord::Of(record));
    }
    return list;
}

/// An absent record is an empty text, which is how scripts are told of a failure.
template <proto::Record T>
WebValue ToWebValue(const proto::Nested<T>& record) {
    return record ? ToWebValue(*record) : std::string();
}

template <class T>
    requires std::is_enum_v<T> || std::same_as<T, int32_t>
WebValue ToWebValue(T number) {
    return static_cast<int64_t>(number);
}

inline WebValue ToWebValue(const std::string& text) {
    return text;
}

}  // namespace qv
