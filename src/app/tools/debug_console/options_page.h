#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

/// One entry of the developer console's options page: a figure that is read when the page shows, or an action that
/// its button runs.
struct DebugOption {
    std::string category;
    std::string name;
    /// The figure, for an entry that shows one.
    std::function<std::string()> read;
    /// The action, for an entry that has a button.
    std::function<void()> act;
};

/// What the options page lists, in order; the application adds its entries when it starts.
std::vector<DebugOption>& DebugOptionList();

/// The options page: a row for each entry, made from the row under "List" and filled again each time the page shows
/// and after each action.
class OptionsPage final : public Behaviour {
public:
    /// Reads every figure again.
    void Refresh();
    /// The rows made so far, in the order of the entries.
    const std::vector<Handle<Node>>& Rows() const { return rows_; }

private:
    void OnCreate() override;
    void OnEnable() override;

    Handle<Node> list_, pattern_;
    std::vector<Handle<Node>> rows_;
    std::vector<Subscription> clicks_;
};

}  // namespace qv
