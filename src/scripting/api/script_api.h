#pragma once

#include <memory>

#include "scripting/api/objects/object_binder.h"

namespace qv {

/// What a theme binds its functions to, once for each map state.
///
///     void BindDoors(ScriptApi& api) {
///         api.Helper().Function("OpenDoor", &OpenDoorByGuid, "guid, owner");
///         api.Objects(QVDoorIndex).Method("Open", &QVDoor::Open).Event("Opened", QVEventType::DoorOpened, "self");
///     }
///
/// A folder binds its functions in the `scripts` function of its module (core/object_model/module.h).
class ScriptApi {
public:
    /// Gives the state its scene objects.
    explicit ScriptApi(lua::Binder& binder);

    /// The flat functions, which take GUIDs and a world. Map code sees each once content/lua/Module/AllowList.lua
    /// lists its name.
    lua::TableBinder Helper() const { return Table("ScriptApiHelper"); }
    /// Another global table. Map code sees it once content/lua/Module/AllowList.lua lists it.
    lua::TableBinder Table(const char* name) const { return binder_.Table(name, lua::Audience::Maps); }
    /// The members of the objects of a class and of those derived from it; QVObjectIndex is every class.
    ObjectBinder Objects(int16_t classIndex) const { return {binder_.GetState(), *members_, classIndex}; }

    /// For classes and enumerations.
    lua::Binder& GetBinder() const { return binder_; }
    /// Bound functions may keep this pointer.
    lua::State* GetState() const { return &binder_.GetState(); }
    /// The members that objects have been given so far, for the reference.
    const ObjectMembers& Members() const { return *members_; }

private:
    lua::Binder& binder_;
    std::shared_ptr<ObjectMembers> members_ = std::make_shared<ObjectMembers>();
};

}  // namespace qv
