#pragma once

#include <vector>

#include "engine/scene/handle.h"

namespace qv {

class QVScenePrimitive;

/// Makes the parts that hide a camera's subject see-through, and later gives each the look that it had.
class ObstacleFader {
public:
    /// Multiplies the opacity of these parts by `factor`, and restores all others.
    void FadeOnly(const std::vector<QVScenePrimitive*>& parts, float factor);
    void RestoreAll() { FadeOnly({}, 1); }

private:
    struct Faded {
        Handle<QVScenePrimitive> part;
        float factorBefore;
    };

    std::vector<Faded> faded_;
};

}  // namespace qv
