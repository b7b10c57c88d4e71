#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// The kind of a player's server folder as an earlier format stored it. No entity class has it any more; it is kept
/// for the records that still name it.
class QVServerFolderComponent : public QVComponent {
public:
    explicit QVServerFolderComponent(QVEntity& entity);
    static void Describe(Schema<QVServerFolderComponent>& s);

    Property<qv::ServerFolderType> ServerFolderType{this, qv::ServerFolderType::PlayerUi};
};

/// The same mark under another index and default, equally unused by the entity classes.
class QVServerFolderTagComponent : public QVComponent {
public:
    explicit QVServerFolderTagComponent(QVEntity& entity);
    static void Describe(Schema<QVServerFolderTagComponent>& s);

    Property<qv::ServerFolderType> ServerFolderType{this, qv::ServerFolderType::BackPack};
};

}  // namespace qv
