#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/object_model/components/go_tree_bounds.h"
#include "core/object_model/components/good_info_component.h"
#include "core/object_model/components/guid_component.h"
#include "core/object_model/components/info_component.h"
#include "core/object_model/components/tag_component.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_components.h"
#include "core/object_model/entity_template.h"
#include "core/object_model/event_service.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/go_tree_component.h"
#include "core/object_model/properties/property_value.h"
#include "engine/base/chunk_memory.h"
#include "engine/scene/handle.h"

namespace qv {

struct PropertyInfo;

namespace QVSelectObjService {
void AddQVEntity(QVEntity& entity);
void RemoveQVEntity(const QVEntity& entity);
}  // namespace QVSelectObjService

/// A row of a schema, together with the component that has it. False when there is no such row.
struct BoundProperty {
    QVComponent* component = nullptr;
    const PropertyInfo* info = nullptr;

    explicit operator bool() const { return info != nullptr; }
};

/// A node of a world's scene tree, and the base of every scene object.
///
/// Made by MakeEntity, it is first a blank whose setters only mark keys. Deserialize or EnterWorld registers it under
/// its GUID. It wakes and sleeps as it moves in the tree. Destroy ends it at once and expires its handles, but the
/// memory lasts until the end of the frame.
class QVEntity : public Tracked {
    // Before the components, which enter themselves here.
    EntityComponents components_;

public:
    using Visitor = std::function<void(QVEntity&)>;
    using Predicate = std::function<bool(QVEntity&)>;

    QVEntity();
    QVEntity(const QVEntity&) = delete;
    QVEntity& operator=(const QVEntity&) = delete;
    virtual ~QVEntity();

    /// Entities of one size lie together: see ChunkMemory.
    static void* operator new(size_t bytes) { return ChunkMemory::Allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { ChunkMemory::Free(block, bytes); }

    // The order of the components, these and a subclass's, is their order in files and messages.
    QVGuidComponent Guid{*this};
    QVInfoComponent Info{*this};
    QVGoTreeComponent GoTree{*this};
    QVTagComponent Tags{*this};
    QVGoodInfoComponent GoodInfo{*this};
    /// Not a component: nothing of it is stored or sent.
    QVGoTreeBounds GoTreeBounds;

    /// The world. It must not change once the entity is deserialised.
    int32_t owner = SERVER_OWNER;
    /// The only player to whom the entity is replicated, or -1 for all.
    int32_t SyncFlagPlayerId = -1;
    /// The version of the records that this class writes; its constructor sets it.
    int16_t EntityVersion = 0;
    /// The version of the record that is being read.
    int16_t CurEntityVersion = 0;

    /// Registered in its world. Until then a change is only marked.
    bool IsDeserialized = false;
    /// Awake.
    bool IsActive = false;
    /// Its world's root of one framework type, such as the workspace; scripts may not rename it.
    bool IsRootService = false;
    /// A fixed service object below a root.
    bool IsSecondaryService = false;
    /// Scripts may not destroy it.
    bool IsCannotDestory = false;
    /// A script listens to changes of its subtree: GetAncestry(true) counts only such ancestors.
    bool isListenEntityGotreeChange = false;
    /// Both are set for every entity of the server world; replication reads and clears them.
    bool IsCreateByServer = false;
    bool IsCreateByClient = false;
    /// Physics synchronisation skips the entity while this is false.
    bool IsCreateFinish = true;
    /// A part's transform is read and written in its local frame.
    bool isSerializeLocal = false;
    /// A client is applying a property message to it.
    bool IsServerSyncProperty = false;
    /// Whether its changes are reported for replication and team editing.
    bool CanSync = true;

    // Identity.

    int32_t GetGuid() const { return Guid.Guid(); }
    const std::string& Name() const { return Info.Name(); }
    void SetName(const std::string& name) { Info.Name.Set(name); }
    bool IsServerEntity() const { return owner == SERVER_OWNER; }
    bool IsClientEntity() const { return owner == CLIENT_OWNER; }
    bool GetShowByEditorTree() const { return Info.IsShowByEditorTree(); }
    void SetShowByEditorTree(bool shown) { Info.IsShowByEditorTree.Set(shown); }

    const EntityClass& Class() const { return *class_; }
    /// Whether the C++ class is, or derives from, the one registered under that index. Not for use in a constructor.
    bool IsKindOf(int16_t classIndex) const { return class_->IsKindOf(classIndex); }
    /// What scripts ask: IsKindOf, or the index in Info, which they can change.
    virtual bool IsA(int16_t classIndex) const;

    /// This entity as a T, or null.
    template <class T>
    T* As() {
        return EntityCast<T>(this);
    }
    template <class T>
    const T* As() const {
        return EntityCast<const T>(const_cast<QVEntity*>(this));
    }

    /// The entity with that GUID in this entity's world; null when there is none or it is not a T.
    template <class T = QVEntity>
    T* Resolve(int32_t guid) const {
        return EntityCast<T>(ResolveGuid(guid));
    }

    // Components and properties.

    /// In construction order.
    const EntityComponents& QvComponents() const { return components_; }
    /// The component of that index, made first if it waits in a slot; null when the entity has none.
    QVComponent* FindComponent(int32_t componentIndex) const;
    /// Forgets every component's marked changes, as after they have been sent.
    void ClearPropertyTag();

    /// The row that scripts reach by these two numbers.
    virtual BoundProperty FindProperty(int32_t componentIndex, int32_t propertyIndex) const;
    /// The row of that name that scripts can reach. Of several, a later component's hides an earlier one's. An
    /// override may add rows that the entity's own components lack, but not hide theirs: see PlaceOfProperty.
    virtual BoundProperty FindProperty(std::string_view name) const;
    /// Where the entities of this class find the row of that name among their own components, which is where
    /// FindProperty looks first. A caller that keeps it for the class, as the script objects do, reaches the row by
    /// PropertyAt without naming it again. Empty for an entity that is not yet initialised.
    PropertyPlace PlaceOfProperty(std::string_view name) const;
    /// The row at a place that PlaceOfProperty gave for an entity of this class. None where the place holds no row or
    /// this entity's components lie otherwise: FindProperty answers for those, and an override may find more.
    BoundProperty PropertyAt(const PropertyPlace& place) const {
        if (!place.row || place.components != components_.size()) return {};
        const auto index = static_cast<size_t>(place.component);
        // Inline for the members, which nearly every script's property is; a slot may have to make its component.
        QVComponent* component = components_.MemberAt(index);
        if (!component) {
            component = components_.MatchAt(index, *place.schema);
        } else if (&component->GetSchema() != place.schema) {
            component = nullptr;
        }
        return {component, component ? place.row : nullptr};
    }
    /// The value in its script form; empty without such a row.
    PropertyValue GetValueForLua(int32_t componentIndex, int32_t propertyIndex) const;
    /// A script's write; nothing without such a row. Throws PropertyTypeError for a value of another kind.
    void SetValueForLua(int32_t componentIndex, int32_t propertyIndex, const PropertyValue& value);

    // Storing, sending and copying.

    /// The stored record; without components when the entity is deleted in the editor or its class has no index.
    QVEntitySerializerTemplate SerializerTemplate(bool isServerSync = false) const;
    /// Fills the entity and registers it, with a fresh GUID when a map is given. The parent is only noted: see
    /// ExceGotreeLogic. Throws DecodeError, after which the caller destroys the entity.
    void Deserialize(const QVEntitySerializerTemplate& record, GuidMap* resetGuids = nullptr);
    /// Registers the entity as it is.
    void EnterWorld();

    /// Appends the replication layout: for each synced component its index, its mask and the marked values.
    void SerializerTemplateByStream(Bytes& message) const;
    /// Appends one entry of that layout, with the values that `tag` selects.
    void SerializeComponentByStream(int32_t componentIndex, int64_t tag, Bytes& message) const;
    /// Applies entries of that layout to the end of the bytes. Throws DecodeError; earlier entries stay applied.
    /// With `refuseHierarchy` an entry of the hierarchy is logged and read past: the message that made the entity names
    /// its parent.
    void DeserializeByStream(ByteView layout, bool refuseHierarchy = false);

    /// Writes the values of one component that `tag` selects; nothing when the entity has no such component.
    virtual void OnSerializerTemplate(int32_t componentIndex, int64_t tag, msgpack::Writer& writer) const;
    /// False when the entity has no use for that index.
    virtual bool OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag);
    /// Offers a record of the older format to each component in turn. False when none knows it.
    virtual bool IComponentToQVComponent(const legacy::Record& record);
    /// The last step of Deserialize: registers and announces the entity.
    virtual void OnEntityDeserializered();

    /// A blank of the same class, in the same world, with this entity's properties and a GUID of its own.
    /// CoreFunction::Clone copies a whole subtree.
    QVEntity& Clone() const;
    /// Copies each component to the one of its kind that `target` has.
    virtual void CopyTo(QVEntity& target) const;
    virtual bool IsCloneable() const { return Info.Cloneable(); }

    // Life.

    /// Overrides call the base first.
    virtual void Awake();
    virtual void Asleep();
    /// Asked after every move of the entity or an ancestor, with its framework type before and after.
    virtual bool CheckAwake(FrameWorkType /*oldType*/, FrameWorkType /*newType*/) { return true; }
    /// The same question for falling asleep, asked first; an awake entity stays awake by default.
    virtual bool CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType /*newType*/) { return false; }
    /// `moved`, which is this entity or an ancestor, now hangs under `parent`.
    void AncestryChanged(const QVEntity& moved, const QVEntity* parent);

    /// Destroys the entity and its subtree for good. A second call does nothing.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    /// Destroyed with its parent's subtree rather than on its own.
    bool IsAutoDestoryByParent() const { return destroyedByParent_; }

    /// Despite its name, true while the entity is live and false while it lies in the editor's delete folder.
    bool IsMarkDestroyed() const { return live_; }
    /// False moves the entity to the delete folder, true brings it back.
    void SetIsMarkDestroyed(bool live);

    /// Listens in this entity's world until it sleeps or is removed. The first callback of a type stays.
    void AddEventRegist(EventType type, QVEntityEvent callback);
    /// The same for a callback that takes nothing. It is kept as it is: a small one, such as a lambda of `this`, lies
    /// in its listener's own slot, and a delivery calls it with nothing between.
    template <std::invocable Callback>
    void AddEventRegist(EventType type, Callback callback) {
        if (!TakesEvent(type)) return;
        KeepEvent(type, QVEventService::RegisterCallBack(
                            owner, type,
                            [callback = std::move(callback)](QVEntity*, const std::any&) mutable { callback(); }));
    }
    /// A callback that sleeps keeps its place among the event's listeners but is not called until it wakes.
    void SetEventAwake(EventType type, bool awake);
    /// Drops every callback that AddEventRegist kept.
    void ClearRegistEvents();

    // Tags. These are the running set; what is saved is the list in the Tags component.

    /// Adds the tag to the running set once and tells the tag service; always true.
    bool AddTag(const std::string& tag);
    /// False only when the entity has no tags at all.
    bool RemoveTag(const std::string& tag);
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& GetTags() const;
    void RemoveAllTag();

    // The tree. Walks go depth first, each entity before its children, and their actions may change the tree.

    QVEntity* GetParent() const;
    /// The previous parent while a move is being processed.
    QVEntity* GetOldParent() const;
    /// Null does nothing.
    void SetParent(const QVEntity* parent);
    void SetParentId(int32_t parentGuid) { GoTree.SetParentId(parentGuid); }
    /// Links the entity under the parent that it was given before it was deserialised.
    void ExceGotreeLogic() { GoTree.OnParentIdChanged(); }

    /// The children that are not deleted in the editor.
    std::vector<QVEntity*> GetChildren() const;
    /// The descendants, without the subtrees that are deleted in the editor unless a team is editing.
    std::vector<QVEntity*> GetDescendants() const;
    /// Nearest first; when asked, only those that listen to tree changes from scripts.
    std::vector<QVEntity*> GetAncestry(bool usingForListeningLuaEvent = false) const;
    /// The nearest ancestor that matches.
    QVEntity* GetCurAncestry(const Predicate& matches) const;
    /// Every ancestor, nearest first.
    void WalkAncestry(const Visitor& action) const;
    /// Includes what is deleted in the editor, as do the searches below.
    void WalkDescendant(const Visitor& action) const;
    /// The first child that matches, or with `recursive` the first descendant, depth first; null when none does.
    QVEntity* GetSpecialChild(const Predicate& matches, bool recursive) const;
    QVEntity* MatchDescendant(const Predicate& matches) const { return GetSpecialChild(matches, true); }

    template <class T, class Action>
    void WalkDescendant(Action action) const {
        WalkDescendant([&](QVEntity& entity) {
            if (T* typed = entity.As<T>()) action(*typed);
        });
    }
    template <class T, class Matches>
    T* MatchChild(Matches matches, bool recursive) const {
        return static_cast<T*>(
            GetSpecialChild([&](QVEntity& entity) { return entity.As<T>() && matches(*entity.As<T>()); }, recursive));
    }
    /// The first child that is a T.
    template <class T>
    T* GetChild() const {
        return MatchChild<T>([](T&) { return true; }, false);
    }
    /// The nearest ancestor that is a T.
    template <class T>
    T* GetAncestor() const {
        return static_cast<T*>(GetCurAncestry([](QVEntity& entity) { return entity.As<T>() != nullptr; }));
    }

    /// What the subtree renders, in this entity's local space.
    Bounds GetBounds();

    // Hooks.

    /// The second phase of construction: the class index and the name are set, and virtual calls work.
    virtual void OnConstructed() {}
    virtual void OnNameChange() {}
    /// Before the subtree wakes or sleeps.
    virtual void OnParentChanged(QVEntity* /*parent*/, QVEntity* /*oldParent*/) {}
    /// After all else that a move causes; not under a parent that lies outside every root.
    virtual void AfterParentChange(QVEntity* /*parent*/, QVEntity* /*oldParent*/) {}
    virtual void OnAddChild(QVEntity& /*child*/) {}
    virtual void OnRemoveChild(QVEntity& /*child*/) {}
    /// Once for each entity of the subtree that `moved` brings in, `moved` first.
    virtual void DoDescendantAdded(QVEntity& /*moved*/, QVEntity& /*descendant*/) {}
    /// Once for each entity of a subtree that leaves, the moved one included.
    virtual void DoDescendantRemoved(QVEntity& /*moved*/, QVEntity& /*descendant*/) {}
    /// During destruction, after the entity has fallen asleep. Overrides call the base.
    virtual void OnRemove() { ClearRegistEvents(); }
    /// Whether the entity's contacts are raised to scripts; nothing for an entity without a body.
    virtual void SetNeedSendCollisionLuaEvent(bool /*enable*/) {}

    /// Whether a joint may aim at this entity.
    virtual bool IsConnectTarget() const { return false; }
    /// 1 when this entity may be connected to the target.
    virtual int32_t CanConnectTarget(const QVEntity* target) const { return target && target->IsConnectTarget(); }
    /// What a joint that aims at this entity really connects to.
    virtual QVEntity* GetConnectTarget() { return this; }

private:
    friend class DeferredSlot;
    friend class EntityClass;
    friend class OwnedEntities;
    friend class QVComponent;
    friend void QVSelectObjService::AddQVEntity(QVEntity& entity);
    friend void QVSelectObjService::RemoveQVEntity(const QVEntity& entity);

    static constexpr uint32_t kNoRegistrySlot = UINT32_MAX;

    void Initialize(EntityClass& entityClass, int32_t world);
    QVEntity* ResolveGuid(int32_t guid) const;
    void DestroyChildren();
    void AnnounceRemoval(QVEntity* parent);

    bool live_ = true;
    bool destroyed_ = false;
    bool destroyedByParent_ : 1 = false;
    /// Whether the list of its kind holds it, so that a wake after the making finds that without a search. It shares
    /// a byte, since a part is made many thousand times.
    mutable bool listedByKind_ : 1 = false;

protected:
    /// A placed object's node was put away after its wake, to be made again when something asks for it
    /// (QVSceneInfo::PutNodeAwayUntilUsed). Here because it costs nothing beside the flags above.
    bool nodeWaits_ = false;

private:
    /// Where the entity manager keeps the entity when it owns it.
    uint32_t registrySlot_ = kNoRegistrySlot;
    EntityClass* class_ = &ClassOf<QVEntity>();
    /// What few entities have, made on first use.
    struct Extras {
        std::vector<std::string> tags;
        std::vector<std::pair<EventType, QVEventService::Registration>> registeredEvents;
    };

    Extras& TakeExtras();
    /// Whether AddEventRegist registers a callback of the type: the entity lives, the type is delivered here, and it
    /// has none of the type yet.
    bool TakesEvent(EventType type) const;
    void KeepEvent(EventType type, QVEventService::Registration registration);
    /// Where this entity's own components have the row, looked for in all of them.
    PropertyPlace ScanForProperty(std::string_view name) const;

    std::unique_ptr<Extras> extras_;
};

/// The entity as a T, or null: by the class tree for a class of entities, by dynamic_cast for an interface.
template <class T>
T* EntityCast(QVEntity* entity) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, QVEntity>) {
        return entity;
    } else if constexpr (requires(QVEntity* base) { static_cast<Plain*>(base); }) {
        return entity && entity->Class().Holds<Plain>(*entity) ? static_cast<Plain*>(entity) : nullptr;
    } else {
        return dynamic_cast<Plain*>(entity);
    }
}

}  // namespace qv
