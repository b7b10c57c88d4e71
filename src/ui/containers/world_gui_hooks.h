#pragma once

#include <functional>

namespace qv {

class QVEntity;

/// What the folders above do with the GUIs on billboards and part surfaces.
struct WorldGuiHooks {
    /// Told when the editor starts test play, for each such GUI that is awake.
    std::function<void(const QVEntity& gui)> editPlayStarted;

    static WorldGuiHooks& Get();
};

}  // namespace qv
