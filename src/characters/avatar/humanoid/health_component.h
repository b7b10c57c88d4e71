#pragma once

#include "core/object_model/component.h"

namespace qv {

/// Health and its maximum as older scene files kept them, in a record beside the humanoid's. It is plain stored data:
/// nothing marks it, and no object of a running game keeps one. An avatar read from such a file hands the values on
/// to its humanoid.
class QVHealthComponent : public QVComponent {
public:
    explicit QVHealthComponent(QVEntity& entity);
    static void Describe(Schema<QVHealthComponent>& s);

    Property<float> Health{this};
    Property<float> MaxHealth{this};
};

}  // namespace qv
