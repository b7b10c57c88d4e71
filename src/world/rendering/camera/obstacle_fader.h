#pragma once

#include <vector>

#include "engine/scene/handle.h"

namespace qv {

class QVScenePrimitive;

/// Something on a part that fades with the part when that hides the camera's subject, such as a decal.
class QVFadesWithPart {
public:
    /// Multiplies its opacity by `factor`.
    virtual void FadeWithPart(float factor) = 0;
    /// Divides it by `factor` again.
    virtual void UnfadeWithPart(float factor) = 0;

protected:
    ~QVFadesWithPart() = default;
};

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
        float factor;
    };

    std::vector<Faded> faded_;
};

}  // namespace qv
