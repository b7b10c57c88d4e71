#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// The relay that co-editing goes through, as "config_coedit.json" names it.
struct CoEditAddress {
    std::string ip;
    int port = 0;
    /// Over TLS, which a relay under a certificate alone speaks.
    bool tls = false;

    /// From the settings; nothing when they name no relay.
    static std::optional<CoEditAddress> FromSettings();
};

/// The editor's co-editing front end. The relay tells it who is in the team, oldest first: the oldest member opens
/// the map from its own files and sends it to each newcomer, who waits for it instead. From then on each flushes its
/// changes every frame and applies the others'. An editor that cannot reach the relay edits alone.
class CoEditor {
public:
    struct Hooks {
        /// This editor is the first: it opens the map itself, and calls OwnMapLoaded once it is in place.
        std::function<void()> loadOwnMap;
        /// Another editor sends the map; the edited world is to be ready to receive it.
        std::function<void()> awaitMap;
        /// The map that was sent is complete.
        std::function<void()> mapReceived;
    };

    CoEditor(const CoEditAddress& relay, int64_t team, Hooks hooks);
    ~CoEditor();
    CoEditor(const CoEditor&) = delete;
    CoEditor& operator=(const CoEditor&) = delete;

    /// The map that this editor opened itself is in the edited world, at first or again after a test play. The relay
    /// hears only the first time that this editor has the map.
    void OwnMapLoaded();
    /// The edited world gives way to a played one: the others' changes wait for the edited map to be back, and so does
    /// a newcomer's map.
    void PauseForPlay();
    /// Once per frame, after the frame's own edits: applies what came and sends what changed.
    void Update(float deltaTime);

    /// The team as the relay last listed it.
    const std::vector<std::string>& Members() const { return members_; }

private:
    void OnMembers(const std::vector<std::string>& members);
    void SendMap(const std::string& receiver);
    void Decide(bool first);

    Hooks hooks_;
    std::vector<std::string> members_;
    /// Whether this editor has chosen between opening the map and waiting for it.
    bool decided_ = false;
    bool mapInPlace_ = false;
    /// Whether the relay has heard that this editor has the map; it is told once.
    bool joined_ = false;
    /// Whether the connection to the relay was made, so that its end is the relay's doing.
    bool reached_ = false;
    /// Newcomers who asked for the map before this editor had it.
    std::vector<std::string> waitingForMap_;
    std::vector<int> handlers_;
};

}  // namespace qv
