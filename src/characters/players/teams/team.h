#pragma once

#include "core/object_model/hierarchy/framework_root.h"
#include "engine/base/ordered_map.h"

namespace qv {

class QVTeamChild;

/// The root of a map's teams. Only scripts put players into them.
class QVTeam : public FrameworkRoot<FrameWorkType::Team> {
public:
    static void Describe(ClassSchema& s) { s.Class("Team", QVTeamIndex); }
    /// The world's root, or null.
    static QVTeam* Of(int32_t owner);

    /// For a team that wakes. One that is still called "#TeamChild#" gets a number and a colour.
    void AddTeamChild(QVTeamChild& team);
    /// For a team that sleeps.
    void RemoveTeamChild(const QVTeamChild& team);

    /// Among the teams that are awake, by GUID.
    QVTeamChild* GetTeamChildById(int32_t id) const;
    /// How many teams are awake.
    size_t GetTeamChildCount() const { return teams_.Size(); }

private:
    void GiveDefaults(QVTeamChild& team) const;

    OrderedMap<int32_t, Handle<QVTeamChild>> teams_;
};

}  // namespace qv
