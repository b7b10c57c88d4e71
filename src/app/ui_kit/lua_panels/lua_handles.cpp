#include "app/ui_kit/lua_panels/lua_handles.h"

#include "engine/ui/ui_prefab.h"

namespace qv {

Node* UiTemplate::Instantiate(Node* parent) const {
    if (!description) return nullptr;
    return ui::BuildUiPrefab(AsText(*description), name, parent);
}

}  // namespace qv
