#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "core/object_model/component.h"
#include "core/object_model/properties/property_info.h"

namespace qv {

/// Everything declared about one kind of component. It is built once, by the kind's Describe, and shared by all its
/// instances.
class ComponentSchema {
public:
    /// One step of taking over a record of the older format. False when the record is of another kind.
    using LegacyStep = std::function<bool(QVComponent&, const legacy::Record&)>;

    /// Runs `describe` and checks the result. A contradictory declaration throws std::logic_error.
    explicit ComponentSchema(void (*describe)(ComponentSchema&));
    ComponentSchema(const ComponentSchema&) = delete;
    ComponentSchema& operator=(const ComponentSchema&) = delete;

    std::string_view name;
    int32_t index = NoComponentIndex;
    /// Whether the component goes into the messages that create an entity on a peer.
    bool synced = true;
    /// Keyed values without an index: data of the scene format read and written on its own, never with an entity.
    bool storedApart = false;
    /// In declaration order, which is also the order of cloning.
    std::deque<PropertyInfo> properties;
    std::vector<LegacyStep> legacySteps;

    // Each look-up gives null when there is no such row.
    const PropertyInfo* FindByKey(int key) const;
    const PropertyInfo* FindByScriptIndex(int scriptIndex) const;
    const PropertyInfo* FindByName(std::string_view propertyName) const;

    /// The row of the Property field at that offset. A field without a row throws std::logic_error.
    const PropertyInfo& FieldAt(uint16_t offset) const;

    /// Appends a row. A key is also the script index, where scripts know the type.
    PropertyInfo& Add(std::string_view propertyName, const ValueType& type, std::optional<int> key,
                      std::optional<int> scriptIndex);

private:
    void Index(PropertyInfo& row);
    void IndexFields();

    std::array<const PropertyInfo*, QVComponent::kKeyCount> byKey_{};
    std::vector<const PropertyInfo*> byScriptIndex_;
    /// For each field offset, over the fields' alignment, the row of the field that starts there; null where none
    /// does. Every stored value that a load reads and every field that a constructor shares goes through FieldAt, so
    /// it is a look-up rather than a walk along the rows.
    std::vector<const PropertyInfo*> rowByOffset_;
};

}  // namespace qv
