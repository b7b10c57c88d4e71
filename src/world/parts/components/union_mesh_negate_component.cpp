/*
 * Switches the class that a part reports between its own and that of a negate operation, and
 * describes the fields that remember its earlier state. A change of Enable leads to OnEnable,
 * which writes the class index in the part's Info.
 */
#include "world/parts/components/union_mesh_negate_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "world/parts/scene_primitive.h"

namespace qv {

QVUnionMeshNegateComponent::QVUnionMeshNegateComponent(QVEntity& part)
    : QVComponent(part, SchemaOf<QVUnionMeshNegateComponent>()) {}

void QVUnionMeshNegateComponent::Describe(Schema<QVUnionMeshNegateComponent>& s) {
    using Self = QVUnionMeshNegateComponent;
    using Old = legacy::UnionMeshNegateComponent;
    s.Component("UnionMeshNegate", UnionMeshNegateComponentIndex);
    s.Field("Enable", Key{0}, &Self::Enable).OnChange(&Self::OnEnable).Legacy(&Old::Enable);
    s.Field("OldEntityName", Key{1}, &Self::OldEntityName).Legacy(&Old::OldEntityName);
    s.Dropped<OptionalString>("OldClassName", Key{2});
    // Older records hold the class by name, so it is looked up to get the index; a record without
    // a name is looked up as an empty one.
    s.Field("OldClassNameIndex", ScriptIndex{2}, &Self::OldClassNameIndex).Cloned().Legacy<Old>([](const Old& old) {
        return QVEntitySerializerHelper::GetEntityIndexByClassName(old.OldClassName.value_or(""));
    });
    s.Field("OldMaterialTransparency", Key{3}, &Self::OldMaterialTransparency).Legacy(&Old::OldMaterialTransparency);
    s.Field("OldMaterialColor", Key{4}, &Self::OldMaterialColor).Legacy(&Old::OldMaterialColor);
    s.Field("UseVertexColor", Key{5}, &Self::UseVertexColor).NotStored().Cloned().Legacy(&Old::UseVertexColor);
}

// The cast is unchecked and relies on the owner being a QVScenePrimitive. Switching off restores
// the index from GetClassNameIndex, not from OldClassNameIndex.
void QVUnionMeshNegateComponent::OnEnable() {
    auto& part = static_cast<QVScenePrimitive&>(Entity());
    part.Info.ClassNameIndex.Set(Enable() ? int16_t{QVNegateOperationIndex} : part.GetClassNameIndex());
}

}  // namespace qv
