#pragma once

#include "world/parts/base_part.h"

namespace qv {

class QVSpawnComponent : public QVComponent {
public:
    explicit QVSpawnComponent(QVEntity& entity);
    static void Describe(Schema<QVSpawnComponent>& s);

    /// The seconds for which a character that starts here is protected.
    Property<float> ForceFiledDuration{this, 3.0f};
    Property<bool> IsOpen{this, true};
};

/// A part on which characters appear.
class QVSpawn : public QVBasePart {
public:
    static void Describe(ClassSchema& s) { s.Class("Spawn", QVSpawnIndex); }
    /// Of those that can be used, in either world, the one that woke first; null without one.
    static QVSpawn* GetFirstSpawn();

    QVSpawnComponent Spawn{*this};

    void Awake() override;
    void Asleep() override;
    bool IsConnectTarget() const override { return true; }

    bool CanBeUsed() const { return Spawn.IsOpen() && GetGameObject(); }
};

}  // namespace qv
