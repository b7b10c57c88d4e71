/*
 * Lets scripts set and read a part's material by number, while the material component itself
 * stores a name. Two helpers translate between number and name through a fixed array, in which the
 * position is the number. Apart from that, the material table from the configuration supplies the
 * names offered for the Material property.
 */
#include <fmt/format.h>

#include <array>

#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/environment_rows.h"

#include "core/object_model/entity_manager.h"
#include "engine/base/text.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "world/materials/material_component.h"
#include "world/parts/scene_primitive.h"
#include "world/rendering/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

/// The looks that a part can take, by number from 1: the rows of the material table.
constexpr std::array<std::string_view, 54> kMaterialTypes = {
    "suliao01", "suliao04",  "jinshu01",  "jinshu02", "mucai01",  "mucai02",   "mucai03",  "mucai04",   "zhiwu01",
    "cao01",    "bu01",      "bu02",      "bu03",     "yanshi01", "yanshi02",  "yanshi07", "yanshi03",  "yanshi04",
    "yanshi05", "yanshi06",  "qiang01",   "qiang02",  "bing01",   "boli01",    "jinshu03", "cizhuan01", "bu04",
    "yanshi08", "yanshi09",  "mucai05",   "suliao03", "neon",     "cizhuan02", "pimao01",  "yanshi10",  "jinshu04",
    "tuan01",   "tuan02",    "mucai06",   "yanshi12", "yanshi13", "cizhuan03", "qiang08",  "zhuanwa01", "zhiwu02",
    "tuan03",   "cizhuan04", "cizhuan05", "yanshi14", "suliao05", "jinshu05",  "jinshu06", "suliao02",  "qiang09"};

/// A number that is no member is kept as its digits.
std::string MaterialTypeName(int32_t type) {
    // Numbers start at 1 and the array at 0: type 1 gives "suliao01" and type 54 gives "qiang09",
    // while 0 and 55 become "0" and "55". Since position is number, an entry put in the middle
    // would renumber all those after it.
    const bool isMember = type >= 1 && type <= static_cast<int32_t>(kMaterialTypes.size());
    return isMember ? std::string(kMaterialTypes[type - 1]) : std::to_string(type);
}

int32_t MaterialTypeNumber(std::string_view name) {
    const auto found = std::ranges::find(kMaterialTypes, name);
    // The way back from MaterialTypeName: "suliao04" is found at index 1 and gives 2.
    if (found != kMaterialTypes.end()) return static_cast<int32_t>(found - kMaterialTypes.begin()) + 1;
    // Reads back the digits that MaterialTypeName keeps for an unknown number, so "55" gives 55
    // again. A name that is neither listed nor a number gives kNone.
    return ParseNumber<int32_t>(name).value_or(kNone);
}

QVMaterialComponent* FindMaterial(int32_t guid, int32_t owner) {
    // Both callers test the result for null: the setter then does nothing and the getter answers
    // kNone.
    return QVMaterialComponent::Of(CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(guid, owner));
}

void SetMaterial(int32_t guid, int32_t type, int32_t owner) {
    if (QVMaterialComponent* material = FindMaterial(guid, owner)) material->Material.Set(MaterialTypeName(type));
}

int32_t GetMaterial(int32_t guid, int32_t owner) {
    const QVMaterialComponent* material = FindMaterial(guid, owner);
    return material ? MaterialTypeNumber(material->Material()) : kNone;
}

/// The material table's rows by the names that its players read, built once the table is there.
const NameTable& MaterialNames() {
    // Built on the first call and never again. The configuration must be loaded before that,
    // because a table built empty would stay empty for the whole run.
    static const NameTable names = [] {
        std::vector<NamedValue> members;
        for (const auto& row : ConfigMgr::GetList<config::MaterialPhysicInfoConfig>()) {
            members.push_back({row.MaterialName, row.ResourceName,
                               fmt::format("number {}, also for `QVMaterial_SetMaterial`", row.Id), row.Id});
        }
        return NameTable("Materials", "The `Material` of a part: its look, and with it its density and friction.",
                         std::move(members));
    }();
    return names;
}

}  // namespace

void BindMaterials(ScriptApi& api) {
    // Without rows the property gets no names, but the two functions are bound all the same, since
    // they work from kMaterialTypes and not from the table.
    if (!MaterialNames().Members().empty()) api.Objects(QVScenePrimitiveIndex).Names("Material", MaterialNames());
    api.Helper()
        .Function("QVMaterial_SetMaterial", &SetMaterial, "guid, materialType, owner")
        .Function("QVMaterial_GetMaterial", &GetMaterial, "guid, owner: -1 for a look that is no material type");
}

}  // namespace qv
