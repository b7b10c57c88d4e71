#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/object_model/component.h"

namespace qv {

/// The tags that an entity starts with. Those that scripts add are not stored.
class QVTagComponent : public QVComponent {
public:
    explicit QVTagComponent(QVEntity& entity);
    static void Describe(Schema<QVTagComponent>& s);

    Property<std::optional<std::vector<std::string>>> Tags{this};
};

}  // namespace qv
