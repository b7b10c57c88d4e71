#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/tables/environment_rows.h"

namespace qv {

/// A material, joined with the name of its type. It keeps the row's values but for `MaterialName`, which stays empty,
/// and `FrictionWeight`, which is 1.
struct PhysicTable : config::MaterialPhysicInfoConfig {
    std::string MaterialTypeName;
};

/// The materials of parts, by type and by name. Built on first use, and again by Initialize.
namespace TableDefine {

/// Throws DecodeError if two materials have the same `ResourceName`.
void Initialize();

/// In table order.
const std::vector<PhysicTable>& PhysicList();

/// The first visible material of each visible type.
std::vector<PhysicTable> GetMainMaterialList();
/// The materials of a type whose `Visiable` is exactly 1.
std::vector<PhysicTable> GetSubMaterialList(std::string_view typeName);

/// The `ResourceName` of the type's first material.
std::optional<std::string> GetMaterial(std::string_view typeName);
/// The name itself, if a material has it.
std::optional<std::string> GetSubMaterial(std::string_view resourceName);
/// A row of defaults for an unknown name. Good until the next Initialize.
const PhysicTable& GetSubMaterialData(std::string_view resourceName);

}  // namespace TableDefine
}  // namespace qv
