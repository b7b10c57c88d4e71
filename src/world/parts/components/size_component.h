#pragma once

#include "core/object_model/component.h"
#include "core/object_model/placed/size_rule.h"

namespace qv {

/// The stored SizeRule of a part or special mesh: how its size becomes the scale of its node.
class QVSizeComponent : public QVComponent {
public:
    explicit QVSizeComponent(QVEntity& entity);
    static void Describe(Schema<QVSizeComponent>& s);

    Property<ScaleConstraintsType> ConstraintsType{this};
    Property<Vector3> ScaleFact{this, Vector3::One()};

    SizeRule Rule() const { return {ScaleFact(), ConstraintsType()}; }
    /// Stores and marks both, and leaves the node as it is.
    void StoreRule(const SizeRule& rule);

private:
    /// Runs `change` and, on an awake part, scales the node so that the size stays what it was.
    template <class Change>
    void KeepingSize(Change change);
    void OnScaleConstraintsType();
    void OnScaleFact();
};

}  // namespace qv
