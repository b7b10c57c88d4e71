#pragma once

#include "core/object_model/hierarchy/framework_root.h"

namespace qv {

/// The root of the map's server scripts.
class QVServerLogic : public FrameworkRoot<FrameWorkType::ServerLogic> {
public:
    static void Describe(ClassSchema& s) { s.Class("ServerLogic", QVServerLogicIndex); }
};

/// The root of the local scripts that a client runs first.
class QVClientfirstLogic : public FrameworkRoot<FrameWorkType::ClientfirstLogic> {
public:
    static void Describe(ClassSchema& s) { s.Class("ClientfirstLogic", QVClientfirstLogicIndex); }
};

/// A fixed folder below StarterPlayers. Its children are templates, and never run where they are.
class StarterScripts : public QVEntity {
protected:
    StarterScripts() { IsCannotDestory = IsSecondaryService = true; }
};

/// Its children are copied into each player's QVPlayerScripts.
class QVStarterPlayerScripts : public StarterScripts {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterPlayerScripts", QVStarterPlayerScriptsIndex); }
};

/// Its children are copied into each character.
class QVStarterCharacterScripts : public StarterScripts {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterCharacterScripts", QVStarterCharacterScriptsIndex); }
};

/// One player's script folder. It wakes on coming under the Players root, and on a client then starts its scripts.
class QVPlayerScripts : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("PlayerScripts", QVPlayerScriptIndex); }
    bool IsA(int16_t classIndex) const override { return classIndex == QVFolderIndex || QVEntity::IsA(classIndex); }
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    void Awake() override;
};

}  // namespace qv
