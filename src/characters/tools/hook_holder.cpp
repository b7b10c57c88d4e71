/*
 * Keeps a list of hook handles without duplicates, in order of arrival.
 */
#include "characters/tools/hook_holder.h"

#include "characters/tools/hook.h"

namespace qv {

std::vector<QVHook*> HookHolder::Hooklist() const {
    std::vector<QVHook*> hooks;
    for (const Handle<QVHook>& hook : hooks_) {
        // A handle whose hook is gone is passed over.
        if (hook) hooks.push_back(hook.Get());
    }
    return hooks;
}

bool HookHolder::IsContianHook(const QVHook& hook) const {
    return std::ranges::find(hooks_, &hook, &Handle<QVHook>::Get) != hooks_.end();
}

bool HookHolder::AddHook(QVHook& hook) {
    if (IsContianHook(hook)) return false;
    hooks_.emplace_back(hook);
    return true;
}

bool HookHolder::RemoveHook(const QVHook& hook) {
    const bool listed = IsContianHook(hook);
    // Empty handles are swept out as well, but the result speaks only of the given hook.
    std::erase_if(hooks_, [&](const Handle<QVHook>& entry) { return !entry || entry.Get() == &hook; });
    return listed;
}

}  // namespace qv
