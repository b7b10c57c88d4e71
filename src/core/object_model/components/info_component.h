#pragma once

#include <string>

#include "core/object_model/class_index.h"
#include "core/object_model/component.h"

namespace qv {

/// An entity's name and class.
class QVInfoComponent : public QVComponent {
public:
    explicit QVInfoComponent(QVEntity& entity);
    static void Describe(Schema<QVInfoComponent>& s);

    Property<std::string> Name{this, "Name"};
    /// What scripts take for the class. It is not stored: a record's entity index decides the class.
    Property<int16_t> ClassNameIndex{this, QVObjectIndex};
    Property<bool> IsShowByEditorTree{this, true};
    Property<bool> Cloneable{this, true};

private:
    void AnnounceName();
    void AnnounceClass();
};

}  // namespace qv
