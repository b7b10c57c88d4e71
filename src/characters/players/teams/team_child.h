#pragma once

#include <string>
#include <vector>

#include "core/object_model/entity.h"
#include "engine/base/ordered_map.h"

namespace qv {

class QVPlayer;

class QVTeamChildComponent : public QVComponent {
public:
    explicit QVTeamChildComponent(QVEntity& entity);
    static void Describe(Schema<QVTeamChildComponent>& s);

    /// For scripts: how its players stand toward each other, and toward other teams.
    Property<bool> InternalRalations{this};
    Property<bool> ExternalRalations{this};
    /// A player who joins takes these two: the colour, and the GUID of a spawn point.
    Property<Vector3> TeamColor{this};
    Property<int32_t> StartSpawnRelation{this};
    Property<int32_t> TeamNumber{this, 1};
};

/// One team. It knows its players only in the world in which they joined it.
class QVTeamChild : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("TeamChild", QVTeamChildIndex); }
    QVTeamChildComponent TeamChild{*this};

    /// The player leaves their present team first.
    void AddPlayer(QVPlayer& player);
    /// Does nothing for a player of another team.
    void RemovePlayer(QVPlayer& player);
    /// In the order in which they joined.
    std::vector<QVPlayer*> GetPlayers() const;

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

private:
    /// By account.
    OrderedMap<std::string, Handle<QVPlayer>> players_;
};

}  // namespace qv
