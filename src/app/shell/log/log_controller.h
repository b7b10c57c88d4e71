#pragma once

#include <functional>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace qv {

struct LogServiceItem;

/// A row of the in-game log view: the line's text and the icon of its type.
class LogText final : public Behaviour {
public:
    void SetData(const LogServiceItem& item);

private:
    void CloneOnto(Node& copy) const override;
};

/// The in-game log view: toggles for the sides and the types, with counts, a delete button and a row per line of the
/// script log, newest last.
class LogController final : public Behaviour {
public:
    void ClientToggle(bool on);
    void ServerToggle(bool on);
    void ErrorToggle(bool on);
    void WarnToggle(bool on);
    void InfoToggle(bool on);
    /// Counts and lists the selected lines again.
    void ReshContext();
    /// Removes the selected types on the selected sides.
    void ClearLog();
    /// Empties the whole log and forgets the rows.
    void Clear();

    /// The rows made so far, shown or not.
    const std::vector<Handle<LogText>>& Itemlist() const { return itemlist_; }

private:
    enum Tog { kClient, kServer, kError, kWarning, kInfo, kTogCount };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Mark(Tog tog, bool on);
    int TerminalMask() const;
    int TypeMask() const;
    bool On(Tog tog) const;

    Handle<ui::Toggle> toggles_[kTogCount];
    Handle<Node> marks_[kTogCount];
    Handle<ui::Text> counts_[kTogCount];
    Handle<ui::Text> normalCounts_[kTogCount];
    Handle<ui::Button> delete_;
    Handle<Node> orginalObj_;
    std::vector<Handle<LogText>> itemlist_;
    std::vector<Subscription> listening_;
    /// The refresh, as the log list's callback while the view is shown.
    std::function<void()> listener_;
};

}  // namespace qv
