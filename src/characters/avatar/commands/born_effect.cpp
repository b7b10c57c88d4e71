/*
 * Finds a placed object's spawn effect by climbing from its particle systems, then positions it
 * and shows or hides it. An unknown GUID, or an object without such an effect, is passed over.
 */
#include "characters/avatar/commands/born_effect.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/node.h"

namespace qv::CoreFunction {
namespace {

/// The node of the effect's name that holds, itself or below it, the first of the particles below the root.
Node* FindBornEffect(Node& root) {
    for (effects::ParticleSystem* particles :
         root.GetComponentsInChildren<effects::ParticleSystem>(Inactive::Include)) {
        // The climb stops short of the root, so a root that bears the name itself is not taken for
        // its own effect.
        for (Node* node = &particles->GetNode(); node && node != &root; node = node->Parent()) {
            if (node->Name() == kBornEffectName) return node;
        }
    }
    return nullptr;
}

}  // namespace

void PlayBornEffect(int32_t entityGuid, bool play, int32_t owner) {
    const auto* placed = QVEntityManager::GetQVEntityByGuid<QVSceneInfo>(entityGuid, owner);
    Node* node = placed ? placed->GetGameObject() : nullptr;
    Node* effect = node ? FindBornEffect(*node) : nullptr;
    if (!effect) return;
    bool shown = play;
    if (const auto* avatar = placed->As<QVAvatar>()) {
        Vector3 position = effect->LocalPosition();
        // A head scale of 2 gives 1.4 - 0.6 * 2 = 0.2.
        position.x = kBornEffectReach - kBornEffectReachPerHeadScale * avatar->AvatarHeadScale;
        effect->SetLocalPosition(position);
        // Lack of health can only turn a request to show into hiding.
        if (avatar->Humanoid.Health() <= 0) shown = false;
    }
    if (effect->IsActiveSelf() != shown) effect->SetActive(shown);
}

}  // namespace qv::CoreFunction
