#pragma once

#include <vector>

#include "core/object_model/event_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "ui/widgets/screen_root.h"

namespace qv {

class QVEntity;
class Scene;

/// The behaviour on the object that carries a scene's screen interface. Its child "GameUIRoot" holds the map's
/// widgets; the application's own panels hang beside it.
class UIGameObjectHandle final : public Component {
public:
    /// The handle made last, or null once its object is gone. It is never cleared otherwise. The editor's scene
    /// brings none, so outside test play it is made on demand on the screen interface of the world on view.
    static UIGameObjectHandle* Instance();

    /// The child "GameUIRoot", found on first use; null without one.
    Node* UIRoot();

    /// Makes the object of a scene's screen interface: a screen canvas "UIRoot" with this handle and its stretched
    /// child "GameUIRoot", scaled as `small` says on a small screen.
    static UIGameObjectHandle& CreateIn(Scene& scene, SmallScreen small = SmallScreen::KeepTextsReadable);

    /// In the editor the game's interface shows only while the client's world is on screen.
    void OnQVEntitySceneChanged();

    /// Wakes, in list order, those entities of the workspace or of a game or player interface that are layouts, or
    /// placed objects that have no engine object yet.
    static void CreateUIByEntities(const std::vector<QVEntity*>& entities);

private:
    void OnCreate() override;
    void OnDestroy() override;

    static inline Handle<UIGameObjectHandle> instance_;
    Handle<Node> uiRoot_;
    QVEventService::Registration sceneChanged_;
};

}  // namespace qv
