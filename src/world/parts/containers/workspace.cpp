/*
 * Passes the map's camera on to whoever listens to the part hooks. The camera is named when the
 * root wakes or CurCamera is applied, and reported as shown when the scene changes to this root's
 * world.
 */
#include "world/parts/containers/workspace.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/environment_records.h"
#include "world/parts/part_hooks.h"

namespace qv {

QVMapCameraComponent::QVMapCameraComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVMapCameraComponent>()) {}

void QVMapCameraComponent::Describe(Schema<QVMapCameraComponent>& s) {
    s.Component("MapCamera", MapCameraComponentIndex);
    s.Field("CurCamera", Key{2}, &QVMapCameraComponent::CurCamera).Apply(&QVMapCameraComponent::Awake);
    // An older record is accepted, but nothing is taken from it.
    s.Legacy<legacy::MapCamereComponent>([](auto&, const auto&) {});
}

void QVMapCameraComponent::Awake() {
    PartHooks::Get().currentCameraNamed.Emit(CurCamera());
}

void QVWorkSpace::Awake() {
    QVBasePrimitive::Awake();
    MapCamera.Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { OnSceneChanged(); });
}

// Worlds that are not the current scene stay silent, as does one whose camera GUID is not valid.
void QVWorkSpace::OnSceneChanged() {
    if (owner == QVEntityManager::CurSceneType() && GuidHelper::IsGuidValid(MapCamera.CurCamera())) {
        PartHooks::Get().currentCameraShown.Emit(MapCamera.CurCamera(), owner);
    }
}

}  // namespace qv
