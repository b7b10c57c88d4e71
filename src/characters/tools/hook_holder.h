#pragma once

#include <vector>

#include "engine/scene/handle.h"

namespace qv {

class QVAvatar;
class QVHook;

/// What a hook knows of the tool or accessory above it. Both derive from this, and the hooks keep the list.
class HookHolder {
public:
    /// The avatar that holds or wears it, or null.
    virtual QVAvatar* HolderAvatar() const = 0;
    /// For a tool: a living avatar has touched one of its hooks.
    virtual void OnHookTouched(QVHook& /*hook*/, QVAvatar& /*avatar*/) {}
    /// For a tool: the assembly of one of its hooks has been rebuilt, and hung up again.
    virtual void OnHookRefreshed(QVHook& /*hook*/) {}

    /// In the order in which they came.
    std::vector<QVHook*> Hooklist() const;
    bool IsContianHook(const QVHook& hook) const;
    /// Each is false when it changes nothing.
    bool AddHook(QVHook& hook);
    bool RemoveHook(const QVHook& hook);

protected:
    ~HookHolder() = default;

private:
    std::vector<Handle<QVHook>> hooks_;
};

}  // namespace qv
