#include "app/ui_kit/lua_panels/lua_handles.h"

#include "engine/scene/node.h"
#include "engine/ui/ui_prefab.h"
#include "resources/store/local_resources.h"

namespace qv {

Node* UiTemplate::Instantiate(Node* parent) const {
    if (!description) return nullptr;
    return ui::BuildUiPrefab(AsText(*description), name, parent);
}

Node* LuaNodeTemplate::Instantiate(Node* parent) const {
    const Node* original = QVLocalResourceService::LoadNodeTemplate(path);
    if (!original) return nullptr;
    // The template is kept inactive; its copy is shown as its own nodes say.
    Node& copy = original->Clone(parent);
    copy.SetActive(true);
    return &copy;
}

}  // namespace qv
