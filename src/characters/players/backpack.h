#pragma once

#include "core/object_model/hierarchy/framework_root.h"

namespace qv {

class QVAvatar;
class QVPlayer;

/// Under a player, it holds the tools that they carry. Those sleep while they are in it.
class QVBackpack : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Backpack", QVBackpackIndex); }
    /// That of the avatar's player, or null.
    static QVBackpack* Of(const QVAvatar& avatar);
};

class QVBackpackInitComponent : public QVComponent {
public:
    explicit QVBackpackInitComponent(QVEntity& entity);
    static void Describe(Schema<QVBackpackInitComponent>& s);

    /// How many tools a player starts with at most, and may have picked up. The one in the hand counts.
    Property<int32_t> BackpackCellCount{this};
};

/// The root of the tools that a player gets with each new avatar.
class QVStarterPack : public FrameworkRoot<FrameWorkType::StarterPack> {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterPack", QVStarterPackIndex); }
    /// The world's root, or null.
    static QVStarterPack* Of(int32_t owner);

    QVBackpackInitComponent BackpackInit{*this};
};

namespace CoreFunction {

/// Copies the first of the starter pack's children into the player's backpack, one for each cell.
void CopyStarterPackToPlayer(const QVPlayer& player);

}  // namespace CoreFunction
}  // namespace qv
