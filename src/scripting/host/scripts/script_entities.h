#pragma once

#include "core/object_model/components/official_tag_component.h"
#include "core/object_model/entity.h"
#include "scripting/host/scripts/script_component.h"

namespace qv {

/// An entity that holds Lua source. It starts when the run order reaches its root, or when it comes to rest where
/// scripts of its kind run already. Only in the second case is it awake, and so stopped by a move.
class QVBaseLuaScript : public QVEntity {
public:
    QVOfficialTagComponent OfficialTag{*this};
    QVLuaScriptComponent LuaScript;

    void OnEntityDeserializered() override;
    void OnNameChange() override;
    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

protected:
    explicit QVBaseLuaScript(EnumScriptType type) : LuaScript(*this, type) {}

private:
    void SaveScriptToAsset();
    void SaveScriptToAssetForTE();
};

/// Runs on the server, and goes on wherever it is moved.
class QVLuaScript : public QVBaseLuaScript {
public:
    static void Describe(ClassSchema& s) { s.Class("LuaScript", QVLuaScriptIndex); }
    QVLuaScript() : QVBaseLuaScript(EnumScriptType::LuaScript) {}

    bool CheckAsleep(FrameWorkType, FrameWorkType) override { return false; }
};

/// Runs on a client, for its own player.
class QVLuaLocalScript : public QVBaseLuaScript {
public:
    static void Describe(ClassSchema& s) { s.Class("LuaLocalScript", QVLuaLocalScriptIndex); }
    QVLuaLocalScript() : QVBaseLuaScript(EnumScriptType::LuaLocalScript) {}
};

/// Runs when another script requires it.
class QVLuaModuleScript : public QVBaseLuaScript {
public:
    static void Describe(ClassSchema& s) { s.Class("LuaModuleScript", QVLuaModuleScriptIndex); }
    QVLuaModuleScript() : QVBaseLuaScript(EnumScriptType::LuaMoudleScript) {}
};

}  // namespace qv
