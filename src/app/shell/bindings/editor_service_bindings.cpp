#include <optional>
#include <tuple>
#include <vector>

#include "app/shell/bindings/bindings.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/scene/node.h"
#include "scripting/host/lua/binder.h"
#include "world/materials/material_service.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

/// What `MaterialServiceCSharp.New` gives: the functions need no instance, so it carries nothing.
struct MaterialServiceObject {};

/// The modules hold scene objects as their engine objects; an object that is no entity has no names.
std::tuple<std::string, std::string> GetMaterialName(const Node* go) {
    auto [typeName, comment] =
        MaterialServiceCSharp::GetMaterialName(go ? GameObjectExtensions::GetQVEntity(go) : nullptr);
    return {std::move(typeName), std::move(comment)};
}

bool IsSlelectedCorePart(const std::optional<std::vector<Node*>>& selection, int32_t guid) {
    if (!selection) return false;
    const std::vector<const Node*> nodes(selection->begin(), selection->end());
    return ModelServiceCSharp::IsSlelectedCorePart(nodes, guid);
}

}  // namespace

void BindEditorServices(lua::Binder& binder) {
    binder.Class<MaterialServiceObject>("MaterialServiceCSharp", lua::Audience::Application)
        .Function(
            "New", [] { return MaterialServiceObject{}; }, "an instance; the functions are static")
        .Function("GetMaterialName", &GetMaterialName,
                  "go: the localised type name and comment of its material, both empty unless it is a scene primitive");
    binder.Table("ModelServiceCSharp", lua::Audience::Application)
        .Function("IsSlelectedCorePart", &IsSlelectedCorePart,
                  "selection, guid: whether a selected object belongs to a model whose core part is that GUID");
}

}  // namespace qv
