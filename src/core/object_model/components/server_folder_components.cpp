/*
 * Describes two components of the same shape, one row each, under separate indexes and each
 * converting from its own older record.
 */
#include "core/object_model/components/server_folder_components.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVServerFolderComponent::QVServerFolderComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVServerFolderComponent>()) {}

void QVServerFolderComponent::Describe(Schema<QVServerFolderComponent>& s) {
    using Self = QVServerFolderComponent;
    s.Component("ServerFolder", ServerFolderComponentIndex);
    // An unmarked value is not saved, so the default is what its absence means; changing it would
    // change how existing data reads.
    s.Field("ServerFolderType", Key{0}, &Self::ServerFolderType)
        .Legacy(&legacy::ServerFolderComponent::ServerFolderType);
}

QVServerFolderTagComponent::QVServerFolderTagComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVServerFolderTagComponent>()) {}

void QVServerFolderTagComponent::Describe(Schema<QVServerFolderTagComponent>& s) {
    using Self = QVServerFolderTagComponent;
    s.Component("ServerFolderTag", ServerFolderTagComponentIndex);
    // Key 0 serves both components without conflict, as each has its own mask and schema.
    s.Field("ServerFolderType", Key{0}, &Self::ServerFolderType)
        .Legacy(&legacy::ServerFolderTagComponent::ServerFolderType);
}

}  // namespace qv
