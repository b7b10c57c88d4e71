#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

struct ChatMessage;

/// The chat of a game, in the bottom left corner: a field in which the user says something to the room, sent with
/// Return or its button, and a "Friends" button that opens the friends' panel. The last lines said in the room and
/// to the user show above them once there are any, a line says when the chat is lost, and the latest invitation that
/// a friend sent shows with a button that takes the user to the room it names. A map whose `GameSetting` turns
/// `ChatTemplate` off has none.
class ChatPanel final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/ChatPanel";
    /// Lines kept on the panel; older ones go.
    static constexpr size_t kKeptLines = 8;
    /// Of a line, the code points kept and laid out: more than the log's rectangle can show at its smallest font,
    /// so that a long message costs no more than one that fills the log.
    static constexpr size_t kLongestLine = 1000;
    /// The log hides this long after its last line, unless the field has the keyboard.
    static constexpr double kShownSeconds = 20;

    /// Shows the panel under the current scene's interface, making it on first use; null without an interface.
    static ChatPanel* Show();

    /// Adds a line at the bottom, cut to `kLongestLine`, and shows the log.
    void AddLine(const std::string& line);
    /// Whether the log of lines shows now.
    bool IsLogShown() const;
    /// Says whether the chat is up; a lost chat shows until it is back.
    void SetOnline(bool online);
    /// Says the field's text in the room, shows it, and empties the field.
    void Say();

    /// Offers the map and room of an invitation, in place of any offered before.
    void ShowInvitation(const ChatMessage& message);
    /// Leaves for the offered invitation's room.
    void AcceptInvitation();

    /// The lines shown, oldest first.
    std::vector<std::string> Lines() const;

    /// How a message reads on the panel.
    static std::string LineOf(const ChatMessage& message);

private:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void ShowLog(bool shown);
    /// Fits the backing to the lines shown, above the invitation while one is on offer.
    void FitLog();

    std::vector<Handle<Node>> lines_;
    /// When the last line came, by the unscaled clock.
    double lastLine_ = 0;
    bool wasLost_ = false;
    /// The map and room of the invitation on offer.
    std::optional<std::pair<std::string, std::string>> invitation_;
    std::vector<Subscription> listening_;
};

}  // namespace qv
