#include "characters/tools/hook_holder.h"

#include "characters/tools/hook.h"

namespace qv {

std::vector<QVHook*> HookHolder::Hooklist() const {
    std::vector<QVHook*> hooks;
    for (const Handle<QVHook>& hook : hooks_) {
        if (hook) hooks.push_back(hook.Get());
    }
    return hooks;
}

void HookHolder::AddHook(QVHook& hook) {
    const auto isIt = [&](const Handle<QVHook>& listed) { return listed.Get() == &hook; };
    if (std::ranges::none_of(hooks_, isIt)) hooks_.emplace_back(hook);
}

void HookHolder::RemoveHook(const QVHook& hook) {
    std::erase_if(hooks_, [&](const Handle<QVHook>& listed) { return !listed || listed.Get() == &hook; });
}

}  // namespace qv
