/*
 * Builds the table of one component kind's properties and answers look-ups in it by key, script
 * index, name and field offset. The constructor lets the describe function fill in the rows
 * through Add, claims the component's number and name, then checks and indexes the rows; a
 * contradiction throws at the first step that meets it. The look-up tables hold pointers into the
 * row list, so rows must stay where they are, and a row added after construction is in none of the
 * tables.
 */
#include "core/object_model/properties/component_schema.h"

#include <fmt/core.h>

#include <map>
#include <stdexcept>

namespace qv {
namespace {

/// Every Property field ends in its 16-bit offset, so none starts at an odd one.
constexpr uint16_t kFieldAlignment = alignof(uint16_t);

/// The numbers and names of the components declared so far: files and peers know a component by both, so each belongs
/// to one component.
void Claim(const ComponentSchema& schema) {
    // A component without a number is not registered, so its name may also occur elsewhere.
    if (schema.index == NoComponentIndex) return;
    static std::map<int32_t, std::string_view> byIndex;
    static std::map<std::string_view, int32_t> byName;
    // A repeat with the same number and name passes. The maps outlive the schema and keep only
    // views, so the name's text has to last as long as they do.
    const auto [number, freshNumber] = byIndex.try_emplace(schema.index, schema.name);
    if (!freshNumber && number->second != schema.name) {
        throw std::logic_error(fmt::format("The component number {} is declared twice: by {} and by {}", schema.index,
                                           number->second, schema.name));
    }
    const auto [name, freshName] = byName.try_emplace(schema.name, schema.index);
    if (!freshName && name->second != schema.index) {
        throw std::logic_error(fmt::format("The component name {} is declared twice: with number {} and with {}",
                                           schema.name, name->second, schema.index));
    }
}

}  // namespace

ComponentSchema::ComponentSchema(void (*describe)(ComponentSchema&)) {
    describe(*this);
    Claim(*this);
    for (PropertyInfo& row : properties) Index(row);
    IndexFields();
}

PropertyInfo& ComponentSchema::Add(std::string_view propertyName, const ValueType& type, std::optional<int> key,
                                   std::optional<int> scriptIndex) {
    // Growing a deque at its end leaves its elements in place, so the returned row stays usable
    // while more rows are added.
    PropertyInfo& row = properties.emplace_back();
    row.name = propertyName;
    row.type = &type;
    row.key = key;
    if (type.kind != ValueKind::None) row.scriptIndex = scriptIndex ? scriptIndex : key;
    return row;
}

void ComponentSchema::Index(PropertyInfo& row) {
    const auto require = [&](bool condition, std::string_view problem) {
        if (!condition) throw std::logic_error(fmt::format("{}.{} {}", name, row.name, problem));
    };
    // The look-up gives the first row of that name, so a second one finds an address other than
    // its own.
    require(FindByName(row.name) == &row, "is declared twice");
    if (row.key) {
        require(index != NoComponentIndex || storedApart, "has a key, but its component has no index");
        require(*row.key >= 0 && *row.key < QVComponent::kKeyCount, "has a key outside the mask");
        require(!byKey_[*row.key], "has the key of another property");
        byKey_[*row.key] = &row;
    }
    // Extra keys are checked for range only; they may belong to other rows.
    for (const int extraKey : row.extraKeys) {
        require(extraKey >= 0 && extraKey < QVComponent::kKeyCount, "marks a key outside the mask");
    }
    row.markedKeys = row.MarkedKeys();
    // Holds for a Vector3 that scripts reach through the ordinary getter and setter; a single
    // script accessor of its own rules it out.
    row.plainScriptVector3 = row.type && row.type->kind == ValueKind::Vector3 && row.scriptForm == ScriptForm::Plain &&
                             !row.scriptGetter && !row.scriptSetter && row.vector3Getter && row.setter;
    if (row.plainScriptVector3 && row.bounds.min) row.floatMin = static_cast<float>(*row.bounds.min);
    if (row.plainScriptVector3 && row.bounds.max) row.floatMax = static_cast<float>(*row.bounds.max);
    if (row.scriptIndex) {
        require(*row.scriptIndex >= 0 && !FindByScriptIndex(*row.scriptIndex), "has a script index that is not free");
        // Unused indices stay null: a first index of 5 makes six slots, of which 0 to 4 are empty.
        if (std::ssize(byScriptIndex_) <= *row.scriptIndex) byScriptIndex_.resize(*row.scriptIndex + 1);
        byScriptIndex_[*row.scriptIndex] = &row;
    }
}

const PropertyInfo* ComponentSchema::FindByKey(int key) const {
    return key >= 0 && key < QVComponent::kKeyCount ? byKey_[key] : nullptr;
}

const PropertyInfo* ComponentSchema::FindByScriptIndex(int scriptIndex) const {
    return scriptIndex >= 0 && scriptIndex < std::ssize(byScriptIndex_) ? byScriptIndex_[scriptIndex] : nullptr;
}

const PropertyInfo* ComponentSchema::FindByName(std::string_view propertyName) const {
    for (const PropertyInfo& row : properties) {
        if (row.name == propertyName) return &row;
    }
    return nullptr;
}

void ComponentSchema::IndexFields() {
    for (const PropertyInfo& row : properties) {
        if (!row.fieldOffset) continue;
        const size_t slot = *row.fieldOffset / kFieldAlignment;
        if (slot >= rowByOffset_.size()) rowByOffset_.resize(slot + 1);
        // Of two rows of one field, the first counts, as in the walk that Describe's own look-ups take.
        if (!rowByOffset_[slot]) rowByOffset_[slot] = &row;
    }
}

const PropertyInfo& ComponentSchema::FieldAt(uint16_t offset) const {
    // Offsets 6 and 7 both divide to slot 3, so the remainder is tested too; otherwise an odd
    // offset would give its neighbour's row.
    if (const size_t slot = offset / kFieldAlignment; offset % kFieldAlignment == 0 && slot < rowByOffset_.size()) {
        if (const PropertyInfo* row = rowByOffset_[slot]) return *row;
    }
    // While Describe runs, the table is not made yet.
    for (const PropertyInfo& row : properties) {
        if (row.fieldOffset == offset) return row;
    }
    throw std::logic_error(fmt::format("A Property of {} is missing from its Describe", name));
}

}  // namespace qv
