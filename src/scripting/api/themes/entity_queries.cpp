/*
 * Gives scripts flat functions to search, change, tag and watch the entity tree. A function
 * typically resolves a GUID in the world `owner` with Find, passes the entity to a shared helper
 * or the engine, and hands back GUIDs instead of pointers. A GUID that finds nothing is an
 * ordinary case, answered with nil, kNone, false or no effect. The Bind functions give these their
 * script names, and BindEntityQueries runs them all for one state.
 */
#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/hierarchy/go_tree_helper.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/tag_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/tables/object_rows.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;
using lua::Defaults;
using GuidList = std::optional<lua::SharedList<int32_t>>;

// May be null. Callers test the result, or pass it on where a pointer is taken, as for the parent
// of a new entity.
QVEntity* Find(int32_t guid, int32_t owner) {
    return QVEntityManager::GetQVEntityByGuid(guid, owner);
}

// Keeps the order of the entities and dereferences each one, so the list must hold no null.
std::vector<int32_t> GuidsOf(const std::vector<QVEntity*>& entities) {
    std::vector<int32_t> guids;
    for (const QVEntity* entity : entities) guids.push_back(entity->GetGuid());
    return guids;
}

/// The stored class alone: a base's index never matches.
QVEntity::Predicate HasClass(int32_t classIndex) {
    // The index is captured by value, because the predicate is used after this function has
    // returned.
    return [classIndex](QVEntity& entity) { return entity.Info.ClassNameIndex() == classIndex; };
}

int32_t FirstLiveChildOfClass(const QVEntity* parent, int32_t classIndex) {
    const auto matches = [&](QVEntity& child) { return child.IsMarkDestroyed() && HasClass(classIndex)(child); };
    return GuidOf(parent ? parent->GetSpecialChild(matches, false) : nullptr);
}

// The first GUID is the supposed ancestor: (10, 20, owner) asks whether 10 lies above 20. Both are
// looked up in the same world, and if either is missing the answer is false.
bool IsAncestorOfForLua(int32_t selfGuid, int32_t otherGuid, int32_t owner) {
    const QVEntity* self = Find(selfGuid, owner);
    const QVEntity* other = Find(otherGuid, owner);
    return self && other && IsAncestorOf(*self, *other);
}

// Nullopt stands only for an entity that was not found; one without children still returns a
// GuidList.
GuidList GetChildrenForLua(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidList({"children", GuidsOf(Shown(entity->GetChildren()))}) : std::nullopt;
}

/// An entity without descendants still empties the list that an earlier call gave, and gives nil.
GuidList GetDescendantsForLua(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    if (!entity) return std::nullopt;
    const std::vector<QVEntity*> all = entity->GetDescendants();
    // Emptiness is judged before Shown is applied. With three descendants of which Shown keeps
    // none, the flag is false and the script gets an empty list, not nil.
    return GuidList({"descendants", GuidsOf(Shown(all)), all.empty()});
}

// `recursive` is handed to the search, which tests each candidate with HasClass; asking for a base
// class therefore does not find objects of the classes derived from it.
int32_t FindFirstChildOfClassForLua(int32_t guid, int32_t classIndex, bool recursive, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(entity->GetSpecialChild(HasClass(classIndex), recursive)) : kNone;
}

int32_t FindFirstChildOfNameForLua(int32_t guid, std::string_view name, bool recursive, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(FindChildNamed(*entity, name, recursive)) : kNone;
}

// Uses the same exact class test as the child search, but walks up from the entity.
int32_t FindFirstAncestorOfClassForLua(int32_t guid, int32_t classIndex, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(entity->GetCurAncestry(HasClass(classIndex))) : kNone;
}

int32_t FindFirstAncestorOfNameForLua(int32_t guid, std::string_view name, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(FindAncestorNamed(*entity, name)) : kNone;
}

int32_t GetParent(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(entity->GetParent()) : kNone;
}

// The name is recorded before the search, so it is kept even if no child is found. After
// GetChildByName(5, "Door", 12, w), a call of GetChildByNameIndex(7, 12, w) looks for "Door" under
// 7, and the script need not pass the string again.
int32_t GetChildByName(int32_t guid, const std::string& name, int32_t index, int32_t luastate) {
    if (index != kNone) LuaScriptManager::Instance().AddLuaString(name, index, luastate);
    return GuidOf(EntityExtension::FindFirstChild(Find(guid, luastate), name));
}

// Passes kNone as the index, since the name has just been read from the record and must not be
// added again.
int32_t GetChildByNameIndex(int32_t guid, int32_t index, int32_t luastate) {
    return GetChildByName(guid, LuaScriptManager::Instance().GetLuaStringByIndex(index, luastate), kNone, luastate);
}

int32_t GetRootEntityForLua(FrameWorkType type, int32_t owner) {
    return GuidOf(RootObjService::GetRootEntityByType(type, owner));
}

// With the class index as a template argument, each instance is a plain function of the owner,
// whose address can be bound directly. Both folders are looked for under the StarterPlayers root.
template <int16_t kClassIndex>
int32_t GetStarterFolder(int32_t owner) {
    return FirstLiveChildOfClass(RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner),
                                 kClassIndex);
}

// The player comes from the main player service and not from an argument, but the entity is still
// looked up in the world that the script names.
int32_t GetGameUIForLua(int32_t owner) {
    return FirstLiveChildOfClass(Find(QVGameMainPlayerService::sharedInstance().PlayerEntityGuid, owner),
                                 QVGameUIIndex);
}

// These names are what map code calls, so renaming one breaks scripts. Defaults fill the arguments
// left out at the end: GetChildByName(5, "Door") runs as (5, "Door", kNone, SERVER_OWNER), which
// records no name and searches the server's world.
void BindTree(lua::TableBinder helper) {
    helper.Function("IsAncestorOfForLua", &IsAncestorOfForLua, "guid, descendant, owner")
        .Function("IsDescendantOfForLua", &IsAncestorOfForLua, "guid, descendant, owner: the same")
        .Function("GetChildrenForLua", &GetChildrenForLua, "guid, owner: the next call refills the list")
        .Function("GetDescendantsForLua", &GetDescendantsForLua, "guid, owner: likewise; nil without any")
        .Function("FindFirstChildOfClassForLua", &FindFirstChildOfClassForLua, "guid, classIndex, recursive, owner")
        .Function("FindFirstChildOfNameForLua", &FindFirstChildOfNameForLua, "guid, name, recursive, owner")
        .Function("FindFirstAncestorOfClassForLua", &FindFirstAncestorOfClassForLua, "guid, classIndex, owner")
        .Function("FindFirstAncestorOfNameForLua", &FindFirstAncestorOfNameForLua, "guid, name, owner")
        .Function("GetParent", &GetParent, "guid, owner")
        .Function("GetChildByName", &GetChildByName, Defaults(kNone, SERVER_OWNER),
                  "guid, name [, index [, owner]]: records the name under the index, once")
        .Function("GetChildByNameIndex", &GetChildByNameIndex, Defaults(SERVER_OWNER), "guid, index [, owner]")
        .Function("GetRootEntityForLua", &GetRootEntityForLua, "frameworkType, owner")
        .Function("GetStarterCharacterScripsForLua", &GetStarterFolder<QVStarterCharacterScriptsIndex>, "owner")
        .Function("GetStarterPlayerScripsForLua", &GetStarterFolder<QVStarterPlayerScriptsIndex>, "owner")
        .Function("GetGameUIForLua", &GetGameUIForLua, "owner: of the local player");
}

// The owner comes first here and in CloneForLua, unlike in the tree functions, which leaves the
// parent last, where its default applies. A parent that is left out and one that is not found both
// reach Create as null.
int32_t CreateQVEntityFromLua(int32_t owner, int32_t classIndex, int32_t parentGuid) {
    return Create(owner, classIndex, Find(parentGuid, owner)).GetGuid();
}

// Only the source has to exist. The parent is passed to Clone unchecked, so a wrong parent GUID is
// not reported to the script.
int32_t CloneForLua(int32_t owner, int32_t guid, int32_t parentGuid) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? GuidOf(Clone(*entity, Find(parentGuid, owner))) : kNone;
}

// False covers both a missing entity and a Destroy that reports failure.
bool EntityDestroyForLua(int32_t guid, int32_t owner) {
    QVEntity* entity = Find(guid, owner);
    return entity && Destroy(*entity);
}

/// Unlike `EntityDestroyForLua`, this takes children that may not be destroyed one by one too.
void ClearChildrenForLua(int32_t guid, int32_t owner) {
    if (const QVEntity* entity = Find(guid, owner)) {
        for (QVEntity* child : entity->GetChildren()) child->Destroy();
    }
}

// Both ends must be found. A parent GUID that finds nothing leaves the entity where it is, so this
// call cannot be used to detach it.
void SetParentForLua(int32_t guid, int32_t parentGuid, int32_t owner) {
    QVEntity* entity = Find(guid, owner);
    const QVEntity* parent = Find(parentGuid, owner);
    if (entity && parent) Move(*entity, *parent);
}

std::string GetQVEntityName(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity ? entity->Name() : "";
}

// Any other kind of entity is answered as if it had not been found, so this is no general
// replacement for GetQVEntityName.
std::string GetEntityName(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity && entity->IsKindOf(QVAnimationIndex) ? entity->Name() : "";
}

bool SetEntityNameForLua(int32_t guid, const std::string& name, int32_t owner) {
    QVEntity* entity = Find(guid, owner);
    return entity && Rename(*entity, name);
}

bool IsFindByName(int32_t guid, std::string_view className, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity && IsA(*entity, className);
}

bool IsFindByIndex(int32_t guid, int16_t classIndex, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    // NoEntityIndex is turned down before the class test, so it gives false for every entity.
    return entity && classIndex != NoEntityIndex && entity->IsA(classIndex);
}

// `IsFind` is bound twice on purpose: the two forms differ in the second parameter, a class name
// or a class index, and both must stay under the one name.
void BindLife(lua::TableBinder helper) {
    helper.Function("CreateQVEntityFromLua", &CreateQVEntityFromLua, Defaults(kNone), "owner, classIndex [, parent]")
        .Function("CloneForLua", &CloneForLua, Defaults(kNone), "owner, guid [, parent]")
        .Function("EntityDestroyForLua", &EntityDestroyForLua, "guid, owner")
        .Function("ClearChildrenForLua", &ClearChildrenForLua, "guid, owner")
        .Function("SetParentForLua", &SetParentForLua, "guid, parent, owner")
        .Function("GetQVEntityName", &GetQVEntityName, "guid, owner")
        .Function("GetEntityName", &GetEntityName, "guid, owner: of an animation only")
        .Function("SetEntityNameForLua", &SetEntityNameForLua, "guid, name, owner")
        .Function("IsFind", &IsFindByName, "guid, className, owner: whether it is of that class")
        .Function("IsFind", &IsFindByIndex, "guid, classIndex, owner");
}

/// A member function for tags, as a function of GUID, tag and world.
auto ByGuid(auto method) {
    // The member pointer is copied into the closure, which the binding keeps after ByGuid has
    // returned. False may mean that the entity is missing or that the method itself said no.
    return [method](int32_t guid, const std::string& tag, int32_t owner) {
        QVEntity* entity = Find(guid, owner);
        return entity && (entity->*method)(tag);
    };
}

// An entity without tags gives nil just as a missing one does, so scripts must test for nil before
// they loop. The tags are returned as a copy.
std::optional<std::vector<std::string>> GetAllTags(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    return entity && !entity->GetTags().empty() ? std::optional(entity->GetTags()) : std::nullopt;
}

// The tag service is not told the world; `owner` comes in only when Existing looks up the GUIDs. A
// tag that the service knows, but whose GUIDs give no entity in this world, therefore returns an
// empty list and not nil.
std::optional<std::vector<int32_t>> GetAllTagEntity(const std::string& tag, int32_t owner) {
    const auto guids = QVTagService::GetGuidByTag(tag);
    return guids ? std::optional(GuidsOf(Existing(*guids, owner))) : std::nullopt;
}

void BindTags(lua::TableBinder helper) {
    helper.Function("AddTag", ByGuid(&QVEntity::AddTag), "guid, tag, owner")
        .Function("RemoveTag", ByGuid(&QVEntity::RemoveTag), "guid, tag, owner: false without any tags")
        .Function("HasTag", ByGuid(&QVEntity::HasTag), "guid, tag, owner")
        .Function("GetAllTags", &GetAllTags, "guid, owner")
        .Function("GetAllTagEntity", &GetAllTagEntity, "tag, owner: nil for a tag that was never used");
}

int32_t GetObjectIndex(int32_t guid, int32_t owner) {
    const QVEntity* entity = Find(guid, owner);
    if (!entity) return kNone;
    // Reading the class also signs the world up for this entity's clear-reference event. Without
    // this line the function would still return the right index, but scripts would no longer hear
    // of the destruction through it. A missing entity has returned by now and signs up for
    // nothing.
    QVEntityManager::AddDestoryEvent(QV_EVENT_CLEAR_REFERENCE, guid, owner);
    return entity->Info.ClassNameIndex();
}

void AddDestoryEvent(int32_t kind, int32_t guid, int32_t owner) {
    // Checked before the cast, as the number comes straight from a script. Both ends are accepted,
    // and the test relies on the order of the enumeration: a new kind placed outside these two
    // would be ignored here.
    if (kind < QV_EVENT_OnObjChildAdded || kind > QV_EVENT_CLEAR_REFERENCE) return;
    QVEntityManager::AddDestoryEvent(static_cast<ScriptInterest>(kind), guid, owner);
}

void ListenEntityGotreeChangeForLua(int32_t guid, bool enable, int32_t owner) {
    if (QVEntity* entity = Find(guid, owner)) entity->isListenEntityGotreeChange = enable;
}

void SetNeedSendCollisionLuaEventForLua(int32_t guid, bool enable, int32_t owner) {
    if (QVEntity* entity = Find(guid, owner)) entity->SetNeedSendCollisionLuaEvent(enable);
}

/// The names of the properties whose changes an object's `Changed` reports, in the order its components declare them.
lua::Array<std::string> GetChangingProperties(int32_t guid, int32_t owner) {
    std::vector<std::string> names;
    if (const QVEntity* entity = Find(guid, owner)) {
        for (const QVComponent* component : entity->QvComponents()) {
            for (const PropertyInfo& row : component->GetSchema().properties) {
                // A property without a script index is left out, and a name is listed once, where
                // it first appears. If one component declares Name and Size and the next Size and
                // Color, all with an index, the result is Name, Size, Color.
                if (row.scriptIndex && std::ranges::find(names, row.name) == names.end()) names.emplace_back(row.name);
            }
        }
    }
    // A missing entity gets here with no names, so the script receives an empty array and can loop
    // without a test.
    return {std::move(names)};
}

void BindSubscriptions(lua::TableBinder helper) {
    helper.Function("GetObjectIndex", &GetObjectIndex, "guid, owner: its class; asks to hear of its destruction")
        .Function("AddDestoryEvent", &AddDestoryEvent, Defaults(SERVER_OWNER),
                  "kind, guid [, owner]: asks for a tree event")
        .Function("ListenEntityGotreeChangeForLua", &ListenEntityGotreeChangeForLua, "guid, enable, owner")
        .Function("SetNeedSendCollisionLuaEventForLua", &SetNeedSendCollisionLuaEventForLua, "guid, enable, owner")
        .Function("GetChangingProperties", &GetChangingProperties, "guid, owner: the properties that Changed reports");
}

// The row is copied into the optional, so the caller never holds a pointer into the table. An
// entity that was not found is passed on as null.
std::optional<config::ObjectRelationConfig> GetObjectConfig(int32_t guid, int32_t owner) {
    const config::ObjectRelationConfig* row = GoTreeHelper::GetObjectConfig(Find(guid, owner));
    return row ? std::optional(*row) : std::nullopt;
}

/// What the editor knows of each class: the rows of the object-relation table, as copies.
void BindObjectRelations(ScriptApi& api) {
    using Row = config::ObjectRelationConfig;
    // Rows reach scripts through GetObjectConfig and GetAllObjList below, and these fields are
    // what map code can read of them; the strings are the script names and have to stay stable.
    api.GetBinder()
        .Class<Row>("ObjectRelationConfig", lua::Audience::Maps)
        .Field("Id", &Row::Id)
        .Field("ObjectComment", &Row::ObjectComment)
        .Field("ObjectName", &Row::ObjectName)
        .Field("ObjectIndex", &Row::ObjectIndex)
        .Field("IconPath", &Row::IconPath)
        .Field("ObjectType", &Row::ObjectType)
        .Field("ObjectOrder", &Row::ObjectOrder)
        .Field("ObjectNotShow", &Row::ObjectNotShow)
        .Field("ChildrenObjects", &Row::ChildrenObjects)
        .Field("ObjectWorkOrder", &Row::ObjectWorkOrder)
        .Field("Name2", &Row::Name2)
        .Field("Components", &Row::Components)
        .Field("ButtonTipsID", &Row::ButtonTipsID);
    // ProcessGoTreeIDAfterLoad is not bound: it clears the parent of whatever it is given without the tree's own
    // processing, so a script could leave an entity listed by a parent that it no longer names.
    api.Table("GoTreeHelper")
        .Function(
            "IsGoTreeValid", [](int32_t guid) { return GoTreeHelper::IsGoTreeValid(guid); },
            "guid: whether a parent id names a parent, as every number but 0 does")
        .Function("GetObjectConfig", &GetObjectConfig, "guid, owner: the row of its class; nil without one")
        .Function(
            "GetAllObjList", [] { return GoTreeHelper::GetAllObjList(); }, "the rows, in the order of the table")
        .Function(
            "UpdateCorePart", [](int32_t, bool) {}, "guid, isLoop: does nothing");
}

}  // namespace

// The first four groups fill the same ScriptApiHelper table, so a name used in one is taken for
// the others. The last gets the whole api, because it also binds a class and a table of its own.
void BindEntityQueries(ScriptApi& api) {
    BindTree(api.Helper());
    BindLife(api.Helper());
    BindTags(api.Helper());
    BindSubscriptions(api.Helper());
    BindObjectRelations(api);
}

}  // namespace qv
