/*
 * Gives a scene object its node and takes it away again. A new node starts under the world's root
 * and, for a local entity, then moves under the nearest ancestor that has a node.
 */
#include "core/object_model/placed/game_object_component.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

Node* NodeOf(QVEntity* entity) {
    const auto* object = dynamic_cast<QVSceneInfo*>(entity);
    return object ? object->GetGameObject() : nullptr;
}

}  // namespace

QVGameObjectComponent::QVGameObjectComponent(QVSceneInfo& object) : QVComponent(object) {}

QVGameObjectComponent::~QVGameObjectComponent() {
    // Only a node that was made without the object being awake is left by now.
    if (Go) Go->Destroy();
}

QVSceneInfo& QVGameObjectComponent::Object() const {
    // Holds because the constructor accepts nothing but a QVSceneInfo.
    return static_cast<QVSceneInfo&>(Entity());
}

void QVGameObjectComponent::TryAddGameObject() {
    if (Go || Entity().IsDestroyed()) return;
    Go = EngineObjectFactory::CreateGo(Entity());
    // Listeners run while the node still hangs under the root; HangUnderHolder tests Go again
    // afterwards.
    QVEventService::SendOut(EventTypeCreateGameObject, Entity());
    HangUnderHolder();
}

// Does what TryAddGameObject does, but sends no event.
void QVGameObjectComponent::MakeNode() {
    if (Go || Entity().IsDestroyed()) return;
    Go = EngineObjectFactory::CreateGo(Entity());
    HangUnderHolder();
}

void QVGameObjectComponent::HangUnderHolder() {
    if (!Go || !EntityExtension::IsLocal(&Entity())) return;
    // Ancestors without a node are passed over; if none has one, the node stays under the root.
    if (Node* holder =
            NodeOf(Entity().GetCurAncestry([](QVEntity& ancestor) { return NodeOf(&ancestor) != nullptr; }))) {
        Go->SetParent(holder);
    }
}

void QVGameObjectComponent::TryDeleteGameObject() {
    EngineObjectFactory::DestroyAllGameObject(Object());
}

}  // namespace qv
