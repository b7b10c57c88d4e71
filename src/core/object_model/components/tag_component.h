#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/object_model/component.h"

namespace qv {

/// Nearly every entity has no stored tags, so they all point at one empty list until their first change.
template <>
inline constexpr bool kKeptApartByValue<std::optional<std::vector<std::string>>> = true;

/// The tags that an entity starts with. Those that scripts add are not stored.
class QVTagComponent : public QVComponent {
public:
    explicit QVTagComponent(QVEntity& entity);
    static void Describe(Schema<QVTagComponent>& s);

    Property<std::optional<std::vector<std::string>>> Tags{this};
};

}  // namespace qv
