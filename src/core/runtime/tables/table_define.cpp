/*
 * Keeps a copy of the material table in which each row carries its type's name, and answers
 * lookups from it. The copy sits in one static object, stamped with the ConfigMgr generation it
 * was built from. Lookups go through Current, which calls Initialize when the stamp no longer
 * matches, so a lookup can also throw the DecodeError for a duplicate name.
 */
#include "core/runtime/tables/table_define.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/runtime/tables/config_mgr.h"
#include "engine/base/decode_error.h"

namespace qv::TableDefine {
namespace {

struct Materials {
    std::vector<PhysicTable> list;
    // Values are positions in `list`; the transparent comparison lets a string_view be looked up
    // without building a string.
    std::map<std::string, size_t, std::less<>> indexByName;
    uint32_t generation = 0;
};

Materials& Built() {
    static Materials materials;
    return materials;
}

const Materials& Current() {
    if (Built().generation != ConfigMgr::detail::Generation()) Initialize();
    return Built();
}

const config::MaterialtypeInfoConfig* TypeOf(const config::MaterialPhysicInfoConfig& row) {
    return ConfigMgr::GetByEntry<config::MaterialtypeInfoConfig>(row.MaterialType);
}

}  // namespace

void Initialize() {
    Materials materials{.generation = ConfigMgr::detail::Generation()};
    for (const auto& row : ConfigMgr::GetList<config::MaterialPhysicInfoConfig>()) {
        // The name is indexed before the row is added, so the list's size is the position the row
        // will get: 0 for the first.
        if (!materials.indexByName.emplace(row.ResourceName, materials.list.size()).second) {
            throw DecodeError(fmt::format("the material table has \"{}\" twice", row.ResourceName));
        }
        const auto* type = TypeOf(row);
        PhysicTable& table = materials.list.emplace_back(PhysicTable{row, type ? type->Materialtype : ""});
        // The row's second name is for the material lists of scripts, which read the table itself.
        table.MaterialName.clear();
    }
    // Replaced only at the end: a throw above leaves the former list and its stamp in place.
    Built() = std::move(materials);
}

const std::vector<PhysicTable>& PhysicList() {
    return Current().list;
}

std::vector<PhysicTable> GetMainMaterialList() {
    std::vector<PhysicTable> rows;
    std::set<int32_t> takenTypes;
    for (const PhysicTable& row : PhysicList()) {
        const auto* type = TypeOf(row);
        // The insert comes last so that a hidden row does not use up its type: with `Visiable` 0
        // and then 2, the second row is taken.
        if (type && type->Visiable != 0 && row.Visiable != 0 && takenTypes.insert(row.MaterialType).second) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<PhysicTable> GetSubMaterialList(std::string_view typeName) {
    std::vector<PhysicTable> rows;
    std::ranges::copy_if(PhysicList(), std::back_inserter(rows),
                         [&](const PhysicTable& row) { return row.MaterialTypeName == typeName && row.Visiable == 1; });
    return rows;
}

std::optional<std::string> GetMaterial(std::string_view typeName) {
    // Hidden materials count too, as `Visiable` is not looked at.
    const auto found = std::ranges::find(PhysicList(), typeName, &PhysicTable::MaterialTypeName);
    return found == PhysicList().end() ? std::nullopt : std::optional(found->ResourceName);
}

std::optional<std::string> GetSubMaterial(std::string_view resourceName) {
    return Current().indexByName.contains(resourceName) ? std::optional<std::string>(resourceName) : std::nullopt;
}

const PhysicTable& GetSubMaterialData(std::string_view resourceName) {
    // Static, so that the returned reference outlives the call.
    static const PhysicTable defaults;
    const Materials& materials = Current();
    const auto found = materials.indexByName.find(resourceName);
    return found == materials.indexByName.end() ? defaults : materials.list[found->second];
}

}  // namespace qv::TableDefine
