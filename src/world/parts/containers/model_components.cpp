/*
 * Describes how three model components are stored, and guards the choice of core part. Assignments
 * to Subject go through SetSubject, which can refuse a GUID; the union meshes and the upload id
 * have no check of their own.
 */
#include "world/parts/containers/model_components.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/transform_records.h"

namespace qv {

QVCorePartComponent::QVCorePartComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVCorePartComponent>()) {}

void QVCorePartComponent::Describe(Schema<QVCorePartComponent>& s) {
    s.Component("CorePart", CorePartComponentIndex);
    s.Field("Subject", Key{0}, &QVCorePartComponent::Subject)
        .Setter(&QVCorePartComponent::SetSubject)
        .Reference()
        .Legacy(&legacy::CorePartComponent::Subject);
}

// A refused GUID leaves the old subject in place without a report. One that resolves to nothing is
// accepted, so kNone can clear the subject and a member can be named before it exists.
void QVCorePartComponent::SetSubject(int32_t guid) {
    // The GUIDs of a file that is being read may be those of other entities until they are remapped.
    const QVEntity* named = Entity().IsDeserialized ? Entity().Resolve(guid) : nullptr;
    if (!named || (named->As<QVBasePrimitive>() && !EntityExtension::IsAvatar(named))) Subject.Assign(guid);
}

QVUnionMeshDataUpload::QVUnionMeshDataUpload(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUnionMeshDataUpload>()) {}

void QVUnionMeshDataUpload::Describe(Schema<QVUnionMeshDataUpload>& s) {
    s.Component("UnionMeshDataUpload", UnionMeshDataUploadComponentIndex);
    // The meshes are only passing through on their way to the union mesh store, so changes are
    // never marked and copies go without them.
    s.Field("UnionMeshDatas", Key{0}, &QVUnionMeshDataUpload::UnionMeshDatas)
        .Always()
        .Marks(Marking::Never)
        .NoClone()
        .Legacy(&legacy::UnionMeshDataUpload::UnionMeshDatas);
}

QVUploadComponent::QVUploadComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUploadComponent>()) {}

void QVUploadComponent::Describe(Schema<QVUploadComponent>& s) {
    s.Component("Upload", UpLoadComponentIndex);
    s.Field("QvID", Key{0}, &QVUploadComponent::QvID);
}

}  // namespace qv
