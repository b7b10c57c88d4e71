/*
 * Passes a recorded player to the physics host once, then returns to automatic. Neither row is
 * marked or cloned, so the choice stays with this one object.
 */
#include "core/object_model/components/authority_component.h"

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"

namespace qv {

QVAuthorityComponent::QVAuthorityComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVAuthorityComponent>()) {}

void QVAuthorityComponent::Describe(Schema<QVAuthorityComponent>& s) {
    using Self = QVAuthorityComponent;
    s.Component("Authority", AuthorityComponentIndex);
    s.Field("IsAuto", Key{0}, &Self::IsAuto).Marks(Marking::Never).NoClone();
    s.Field("PlayerId", Key{1}, &Self::PlayerId).Marks(Marking::Never).NoClone();
}

void QVAuthorityComponent::UpdateAuthority() {
    // Returning here skips the reset as well, so a choice made too early waits for a later call.
    if (!Executable() || Owner() != SERVER_OWNER) return;
    PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    // The cast is unchecked: this component may only belong to a QVSceneInfo.
    if (host && !IsAuto()) host->SetNetworkOwner(static_cast<QVSceneInfo&>(Entity()), PlayerId());
    ResetAuthority();
}

void QVAuthorityComponent::ResetAuthority() {
    IsAuto.Set(true);
    PlayerId.Set(kNoPlayer);
}

}  // namespace qv
