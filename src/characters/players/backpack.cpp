/*
 * Finds a player's backpack and fills it with copies from the starter pack. The copying reads the
 * cell count from the pack of the player's own world and stops at whichever runs out first, the
 * cells or the pack's children.
 */
#include "characters/players/backpack.h"

#include "characters/players/player.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"

namespace qv {

QVBackpack* QVBackpack::Of(const QVAvatar& avatar) {
    const QVPlayer* player = QVPlayer::Of(avatar);
    return player ? player->GetBackpack() : nullptr;
}

QVBackpackInitComponent::QVBackpackInitComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVBackpackInitComponent>()) {}

void QVBackpackInitComponent::Describe(Schema<QVBackpackInitComponent>& s) {
    s.Component("BackpackInit", BackpackInitComponentIndex);
    s.Field("BackpackCellCount", Key{0}, &QVBackpackInitComponent::BackpackCellCount)
        .Always()
        .Range(0, 200)
        .Legacy(&legacy::BackpackInitComponent::BackpackCellCount);
}

QVStarterPack* QVStarterPack::Of(int32_t owner) {
    return dynamic_cast<QVStarterPack*>(RootObjService::GetRootEntityByType(FrameWorkType::StarterPack, owner));
}

void CoreFunction::CopyStarterPackToPlayer(const QVPlayer& player) {
    // The player's owner selects the world to search. Without a pack or a backpack nothing is
    // copied.
    const QVStarterPack* pack = QVStarterPack::Of(player.owner);
    const QVBackpack* backpack = player.GetBackpack();
    if (!pack || !backpack) return;
    int32_t cellsLeft = pack->BackpackInit.BackpackCellCount();
    for (const QVEntity* original : pack->GetChildren()) {
        // The count is tested before it is lowered: with 2 cells, the first two children pass and
        // the third finds 0. The backpack is tested again before each copy, since it may be gone
        // by then.
        if (cellsLeft-- <= 0 || backpack->IsDestroyed()) return;
        QVEntity* copy = Clone(*original, nullptr, false);
        if (!copy) return;
        // On the move, a tool blocks its own picking up for a while.
        copy->SetParent(backpack);
    }
}

}  // namespace qv
