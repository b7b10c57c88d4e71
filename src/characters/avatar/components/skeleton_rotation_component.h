#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "engine/scene/node.h"

namespace qv {

class QVHumanoidComponent;

/// Lets scripts turn one joint about its z axis, whatever the animation does with it.
class QVHumanoidSkeletonRotationComponent : public QVComponent {
public:
    explicit QVHumanoidSkeletonRotationComponent(QVEntity& entity);
    static void Describe(Schema<QVHumanoidSkeletonRotationComponent>& s);

    /// In degrees.
    Property<float> Angle{this};
    /// A joint such as "Head" or "LeftElbow". With any other name the last joint goes on being turned.
    Property<std::optional<std::string>> SkeletonName{this};
    /// Added to Angle, in this process only.
    float AppendAngle = 0;

    void Turn(const std::optional<std::string>& joint, float angle, float append);
    /// The bone being turned; null until a joint of the table has been found.
    Node* Skeleton() const { return skeleton_.Get(); }
    /// Also takes over the part of the angle added in this process.
    void Clone(QVComponent& target) const override;
    /// Call it once the animation has posed the bones.
    void LateUpdate(const QVHumanoidComponent& humanoid);

private:
    Handle<Node> skeleton_;
};

}  // namespace qv
