#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// The axes that an adjustment scales.
enum class EScaleDir { X, Y, Z, XY, XZ, YZ, XYZ };

/// Stretches the bones below its node, by named adjustments, and keeps them so while they are animated. A target is
/// the first descendant of its name or, with an empty name, the node itself; one that is not found is left alone.
class BodySizeController final : public Behaviour {
public:
    /// Multiplies the target's local position.
    void AddAdjustPos(const std::string& key, std::string_view targetName, float scale);
    /// Replaces the target's local scale on those axes.
    void AddAdjustScale(const std::string& key, std::string_view targetName, float scale, EScaleDir axes);
    /// Has the target raised or lowered in each frame, so that the adjustments leave the foot at its height.
    void SetAdjustCenter(std::string_view targetName, std::string_view footName);

    /// Gives all adjustments of that key a new scale.
    void DoAdjust(std::string_view key, float scale);

private:
    struct Adjustment {
        Handle<Node> target;
        float scale = 1;
        /// None for an adjustment of the position.
        std::optional<EScaleDir> axes;
        /// The position last written, and what it was made of.
        Vector3 written, unscaled;

        void Apply();
    };

    void LateUpdate() override;
    Node* FindTarget(std::string_view name) const;
    float CenterHeight() const;

    /// By key, in the order in which the keys came; each key's in the order in which they were added.
    OrderedMap<std::string, std::vector<Adjustment>> adjustments_;
    Handle<Node> center_, foot_;
};

}  // namespace qv
