#include "engine/scene/behaviour.h"

#include "engine/base/lasting.h"
#include "engine/tasks/guarded_call.h"

namespace qv {
namespace {

struct Lists {
    std::vector<Handle<Behaviour>> starting;
    /// A behaviour that leaves a pass leaves a null, which the next run of the pass squeezes out.
    std::array<std::vector<Behaviour*>, 3> passes;
    /// Whether a pass holds such a null, so that a run of a list that is as it was neither squeezes nor renumbers it.
    std::array<bool, 3> holes{};
};

// A behaviour may leave its passes as the program exits.
constinit Lasting<Lists> lists;

Lists& TheLists() {
    return lists.value;
}

}  // namespace

void Behaviour::StartPending() {
    auto& starting = TheLists().starting;
    while (!starting.empty()) {
        for (const Handle<Behaviour>& handle : std::exchange(starting, {})) {
            Behaviour* behaviour = handle.Get();
            if (behaviour && behaviour->IsActiveAndEnabled() && !std::exchange(behaviour->started_, true)) {
                behaviour->OnStateChanged();
                GuardedCall("Start", [behaviour] { behaviour->Start(); });
            }
        }
    }
}

void Behaviour::RunPass(Pass pass) {
    static constexpr std::array kCallbacks{&Behaviour::FixedUpdate, &Behaviour::Update, &Behaviour::LateUpdate};
    static constexpr std::array kNames{"FixedUpdate", "Update", "LateUpdate"};

    StartPending();
    Lists& lists = TheLists();
    auto& list = lists.passes[pass];
    if (std::exchange(lists.holes[pass], false)) {
        std::erase(list, nullptr);
        for (uint32_t i = 0; i < list.size(); ++i) {
            list[i]->listIndex_[pass] = i;
        }
    }
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (Behaviour* behaviour = list[i]) {
            GuardedCall(kNames[pass], [&] { (behaviour->*kCallbacks[pass])(); });
        }
    }
}

void Behaviour::OnStateChanged() {
    if (IsActiveAndEnabled() && !started_) {
        TheLists().starting.emplace_back(this);
    }
    for (const Pass pass : {kFixedUpdate, kUpdate, kLateUpdate}) {
        SetListed(pass, IsActiveAndEnabled() && started_ && !declined_[pass]);
    }
    if (IsDestroyed()) {
        tasks_.Close();
    }
}

void Behaviour::Decline(Pass pass) {
    declined_[pass] = true;
    SetListed(pass, false);
}

void Behaviour::SetListed(Pass pass, bool listed) {
    auto& list = TheLists().passes[pass];
    uint32_t& index = listIndex_[pass];
    if (listed && index == kNotListed) {
        index = static_cast<uint32_t>(list.size());
        list.push_back(this);
    } else if (!listed && index != kNotListed) {
        list[std::exchange(index, kNotListed)] = nullptr;
        TheLists().holes[pass] = true;
    }
}

}  // namespace qv
