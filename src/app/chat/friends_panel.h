#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

/// The user's friends in a game: a field to ask someone by user code, with a line that says what became of the
/// asking, the applications received, each with Accept and Refuse, and the friends, each with Delete and Ignore
/// (Unignore once ignored). Each button calls the friend functions of the application's scripts; the lists follow
/// `FriendsState` as the IM service's answers change it.
class FriendsPanel final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/FriendsPanel";

    /// Shows the panel, making it on first use, and asks for the lists; hides a shown one.
    static void Toggle();
    /// The shown panel, or null.
    static FriendsPanel* Shown();

    /// Asks the IM service for an application to that user code, and says on the panel what came of it: sent, or
    /// why not; later, that the player accepted.
    void Apply(const std::string& userCode);
    /// What the panel last said of an asking.
    std::string Said() const;

private:
    /// A user as a row shows them.
    struct Entry {
        std::string id, name;
        bool operator==(const Entry&) const = default;
    };
    struct Listed {
        std::vector<Entry> applications, friends;
        std::vector<std::string> ignored;
        bool operator==(const Listed&) const = default;
    };

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    static Listed FromState();
    void Fill(const Listed& listed);
    /// Cuts each name that its row's width cannot hold, once the rows are laid out.
    void FitNames();
    void Say(const std::string& text);

    Listed listed_;
    /// The user codes asked, until they are friends.
    std::vector<std::string> asked_;
    /// A row, with the whole name that it shows and the width of the name's text that it was fitted to.
    struct Row {
        Handle<Node> node;
        std::string name;
        float fitted = 0;
    };
    std::vector<Row> rows_;
    std::vector<Subscription> listening_, rowListening_;
};

}  // namespace qv
