/*
 * Changes the rule that turns size into node scale while an awake part keeps its size. The setters
 * of both fields go through KeepingSize, which reads the size under the old rule, assigns the
 * value and then has the transform rescale the node. The fields' Apply handlers repair the factor
 * and tell a special mesh to update its size.
 */
#include "world/parts/components/size_component.h"

#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/transform_records.h"
#include "world/parts/meshes/special_mesh.h"

namespace qv {

QVSizeComponent::QVSizeComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVSizeComponent>()) {}

template <class Change>
void QVSizeComponent::KeepingSize(Change change) {
    auto* part = Executable() ? Entity().As<QVBasePrimitive>() : nullptr;
    if (!part) {
        // Without an executable part there is no node scale to correct, so the value is just
        // assigned and the result of the change is not needed.
        change();
        return;
    }
    // The size is read from the node through the factor, so it must be read before that changes.
    part->Transform.Size();
    const QVLocalTransformComponent::Lock lock(part->Transform);
    if (change()) part->Transform.RefreshUGOScale();
}

void QVSizeComponent::Describe(Schema<QVSizeComponent>& s) {
    using Self = QVSizeComponent;
    using Old = legacy::SizeComponent;
    s.Component("Size", SizeComponentIndex);
    const auto row = [&](std::string_view name, Key key, auto field) {
        return s.Field(name, key, field).Setter([field](Self& self, const auto& value) {
            self.KeepingSize([&] { return (self.*field).Assign(value); });
        });
    };
    row("ConstraintsType", Key{0}, &Self::ConstraintsType)
        .Apply(&Self::OnScaleConstraintsType)
        .Legacy(&Old::ConstraintsType);
    row("ScaleFact", Key{1}, &Self::ScaleFact).Apply(&Self::OnScaleFact).Legacy(&Old::ScaleFact);
}

void QVSizeComponent::StoreRule(const SizeRule& rule) {
    ConstraintsType.Store(rule.constraint);
    ConstraintsType.Mark();
    ScaleFact.Store(rule.scaleFact);
    ScaleFact.Mark();
}

// An axis of zero or a non-finite one cannot carry a size, so it becomes 1: (0, 2, NaN) turns into
// (1, 2, 1).
void QVSizeComponent::OnScaleConstraintsType() {
    Vector3& factor = ScaleFact.Edit();
    for (float* axis : {&factor.x, &factor.y, &factor.z}) {
        if (!std::isfinite(*axis) || *axis == 0) *axis = 1;
    }
}

void QVSizeComponent::OnScaleFact() {
    if (auto* specialMesh = Entity().As<QVSpecialMesh>()) specialMesh->UpdateSize();
}

}  // namespace qv
