#pragma once

#include <unordered_map>

#include "engine/render/asset.h"

namespace qv::render::gl {

/// What the renderer derives from assets of one kind, kept for as long as each asset lives.
template <class Derived>
class AssetCache {
public:
    /// Calls `update(derived)` first if the asset is new or has changed. The reference is good until the next Sweep.
    template <class Update>
    Derived& Get(const Asset& asset, Update update) {
        Entry& entry = entries_[asset.Id()];
        if (entry.revision != asset.Revision()) {
            entry.asset = asset.weak_from_this();
            update(entry.derived);
            entry.revision = asset.Revision();
        }
        return entry.derived;
    }

    /// Drops what belongs to assets that are gone.
    void Sweep() {
        std::erase_if(entries_, [](const auto& entry) { return entry.second.asset.expired(); });
    }

    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Asset> asset;
        uint64_t revision = 0;
        Derived derived;
    };

    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace qv::render::gl
