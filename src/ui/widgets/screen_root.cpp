#include "ui/widgets/screen_root.h"

#include <map>

#include "core/object_model/entity_manager.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"

namespace qv {

Node& UiScreenRoot(int32_t owner) {
    static std::map<int32_t, Handle<Node>> roots;
    Handle<Node>& root = roots[owner];
    if (!root) {
        // A root of the world's scene, since only a root canvas follows the screen.
        Node& node = Node::Create("GameUIRoot", QVEntityManager::GetScene(owner));
        node.AddComponent<ui::Canvas>().SetRenderMode(ui::RenderMode::ScreenOverlay);
        root = &node;
    }
    return *root;
}

}  // namespace qv
