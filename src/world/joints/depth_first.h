#pragma once

#include <vector>

namespace qv {

/// Walks a graph in the order of a recursive depth-first search, but without its need for stack.
/// `enter(step)` returns the steps that lead on from there: none for one that it has seen before.
template <class Step, class Enter>
void WalkDepthFirst(Step start, Enter enter) {
    std::vector<Step> pending{start};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const std::vector<Step> next = enter(step);
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

}  // namespace qv
