/*
 * Carries an entity through its life in one world: given its class and name, registered under its
 * GUID, woken and put to sleep as it moves in the tree, and at last destroyed. Property lookups
 * use places that the entity's class remembers, checked against this entity's own components
 * before they count. Initialize has to come first, since until then the class pointer is the
 * base's. Tags and event callbacks share one block made on first use, so reading them must allow
 * for its absence.
 */
#include "core/object_model/entity.h"

#include <algorithm>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/hierarchy/tree_events.h"
#include "core/object_model/map_budget.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/select_obj_service.h"
#include "core/object_model/tag_service.h"
#include "core/object_model/validity_watch.h"
#include "core/runtime/app_service.h"

namespace qv {

using QVEventService::SendOut;

QVEntity::QVEntity() = default;
QVEntity::~QVEntity() = default;

void QVEntity::Initialize(EntityClass& entityClass, int32_t world) {
    // Every component that is a member has joined by now, and each entity of the class has them at the same places.
    if (const std::vector<EntityComponentPlace>* layout = entityClass.ComponentLayout(components_))
        components_.Share(*layout);
    // Set before the calls below, so that OnConstructed already sees the real class and world.
    class_ = &entityClass;
    owner = world;
    CurEntityVersion = EntityVersion;
    if (const auto name = QVEntitySerializerHelper::GetClassNameByEntityIndex(entityClass.Index())) {
        Info.ClassNameIndex.Set(entityClass.Index());
        SetName(std::string(*name));
    }
    QVSelectObjService::AddQVEntity(*this);
    OnConstructed();
}

bool QVEntity::IsA(int16_t classIndex) const {
    return classIndex == Info.ClassNameIndex() || IsKindOf(classIndex);
}

QVEntity* QVEntity::ResolveGuid(int32_t guid) const {
    return GuidHelper::IsGuidValid(guid) ? QVEntityManager::GetQVEntityByGuid(guid, owner) : nullptr;
}

QVComponent* QVEntity::FindComponent(int32_t componentIndex) const {
    // The entities of a class nearly always have their components at the same places, and a load asks for several
    // in each, so the class remembers where the last one was found; the place is checked before it counts.
    const size_t hint = class_->ComponentPlaceHint(componentIndex);
    // The size is tested first because the hint may come from an entity with more components. With
    // a hint of 5 and four components here, the search below runs instead.
    if (hint < components_.size() && components_.SchemaAt(hint).index == componentIndex) return components_[hint];
    const size_t place = components_.Find(componentIndex);
    if (place == components_.size()) return nullptr;
    class_->NoteComponentPlace(componentIndex, place);
    return components_[place];
}

void QVEntity::ClearPropertyTag() {
    for (size_t index = 0; index < components_.size(); ++index) {
        // A slot whose component is not made yet shows null here. It has no marks to forget, and
        // reading the entry avoids making it.
        if (QVComponent* component = components_.EntryAt(index).component) component->ClearPropertyTag();
    }
}

BoundProperty QVEntity::FindProperty(int32_t componentIndex, int32_t propertyIndex) const {
    // A component that waits to be made is made only for a row that it has.
    const size_t place = components_.Find(componentIndex);
    if (place == components_.size()) return {};
    const PropertyInfo* row = components_.SchemaAt(place).FindByScriptIndex(propertyIndex);
    return {row ? components_[place] : nullptr, row};
}

BoundProperty QVEntity::FindProperty(std::string_view name) const {
    // Scripts name properties all the time, and every entity of a class has the same components; until it is
    // initialised an entity has the base's class, which others share.
    NameMemo<PropertyPlace>* places = class_ == &ClassOf<QVEntity>() ? nullptr : &class_->PropertyPlaces();
    // A remembered miss counts too: a place without a row answers at once, provided that this
    // entity has as many components as the one that was searched. For a hit, PropertyAt compares
    // the schema as well.
    if (const PropertyPlace* place = places ? places->Find(name) : nullptr;
        place && place->components == components_.size()) {
        if (!place->row) return {};
        if (const BoundProperty property = PropertyAt(*place)) return property;
    }
    const PropertyPlace found = ScanForProperty(name);
    if (places) places->Keep(name, found);
    return found.row ? BoundProperty{components_[found.component], found.row} : BoundProperty{};
}

PropertyPlace QVEntity::PlaceOfProperty(std::string_view name) const {
    if (class_ == &ClassOf<QVEntity>()) return {};
    NameMemo<PropertyPlace>& places = class_->PropertyPlaces();
    const PropertyPlace* place = places.Find(name);
    // Compares schemas by address instead of calling PropertyAt, which might make a waiting
    // component just to check its place.
    const bool fits = place && place->components == components_.size() &&
                      (!place->row || &components_.SchemaAt(static_cast<size_t>(place->component)) == place->schema);
    if (fits) return *place;
    return places.Keep(name, ScanForProperty(name));
}

PropertyPlace QVEntity::ScanForProperty(std::string_view name) const {
    PropertyPlace found{.components = static_cast<uint32_t>(components_.size())};
    // Goes from the last component to the first, so that a later one's row wins. With three
    // components the index runs 2, 1, 0; with none the body is not entered.
    for (size_t index = components_.size(); index-- > 0;) {
        const ComponentSchema& schema = components_.SchemaAt(index);
        const PropertyInfo* row = schema.FindByName(name);
        // A row without a script index is passed over and the search goes on, so it cannot hide an
        // earlier component's row.
        if (row && row->scriptIndex) {
            found.component = static_cast<int32_t>(index);
            found.schema = &schema;
            found.row = row;
            break;
        }
    }
    return found;
}

PropertyValue QVEntity::GetValueForLua(int32_t componentIndex, int32_t propertyIndex) const {
    const BoundProperty property = FindProperty(componentIndex, propertyIndex);
    return property ? property.info->GetScriptValue(*property.component) : PropertyValue();
}

void QVEntity::SetValueForLua(int32_t componentIndex, int32_t propertyIndex, const PropertyValue& value) {
    if (const BoundProperty property = FindProperty(componentIndex, propertyIndex)) {
        property.info->SetScriptValue(*property.component, value);
    }
}

void QVEntity::OnEntityDeserializered() {
    if (IsServerEntity()) IsCreateByServer = IsCreateByClient = true;
    // The list entry of an entity that this one replaces would lead here from then on.
    if (QVEntity* replaced = ResolveGuid(GetGuid()); replaced && replaced != this) replaced->GoTree.LeaveChildList();
    QVEntityManager::AddQVEntity(GetGuid(), *this);
    if (Tags.Tags()) {
        for (const std::string& tag : *Tags.Tags()) AddTag(tag);
    }
    Guid.SetPropertyTag(QVGuidComponent::kGuidKey);
    // Set before the events go out, so that a listener that destroys the entity gets the announced
    // removal, not the silent one of a blank.
    IsDeserialized = true;
    if (RootObjService::CheckIsService(*this)) SendOut(EventTypeCreateRootService, *this);
    SendOut(EventTypeCreateQVEntity, *this);
}

void QVEntity::Awake() {
    ValidityWatch::Notify(*this, true);
    IsActive = true;
    QVSelectObjService::AddQVEntity(*this);
    SendOut(EventTypeQVEntityAwaked, *this);
}

void QVEntity::Asleep() {
    ValidityWatch::Notify(*this, false);
    IsActive = false;
    QVSelectObjService::RemoveQVEntity(*this);
    ObjectHooks::Get().entityLeaving.Emit(*this);
    SendOut(EventTypeQVEntityAsleep, *this);
    // Last, so the entity's own callbacks are still registered while the event above goes out.
    // Awake does not bring them back.
    ClearRegistEvents();
}

void QVEntity::AncestryChanged(const QVEntity& moved, const QVEntity* parent) {
    const FrameWorkType oldType = GoTree.ServiceType();
    FrameWorkType newType = oldType;
    if (parent && oldType != parent->GoTree.ServiceType()) {
        // The moved entity takes its new parent's type, and one below it takes the type of
        // `moved`, which must therefore have been handled first. When a subtree goes from type A
        // to type B, its top becomes B and its descendants then read B from it.
        newType = (this == &moved ? *parent : moved).GoTree.ServiceType();
        GoTree.SetServiceType(newType);
    }
    if (IsActive && CheckAsleep(oldType, newType)) Asleep();
    // IsActive is not asked here: with the base's CheckAwake, which answers true, Awake runs again
    // on an entity that is already awake, so overrides must bear repeated calls.
    if (!destroyed_ && CheckAwake(oldType, newType)) {
        Awake();
        SendOut(EventTypeQVEntityAwakeEnd, *this);
    }
}

void QVEntity::Destroy() {
    if (destroyed_) return;
    // Set before anything else runs, so that a hook or listener that calls Destroy again returns
    // at once.
    destroyed_ = true;
    // A blank was never announced, and the GUID and parent that it has read may be another entity's.
    const bool announce = IsDeserialized && !CoreFunction::IsDestroyAlling;
    if (announce) {
        QVEntity* parent = GetParent();
        DestroyChildren();
        AnnounceRemoval(parent);
    }
    RemoveAllTag();
    QVSelectObjService::RemoveQVEntity(*this);
    ObjectHooks::Get().entityLeaving.Emit(*this);
    if (announce) GoTree.LeaveChildList();
    if (IsActive) Asleep();
    SendOut(EventTypeDestroyQVEntity, *this);
    OnRemove();
    if (announce) TreeEvents::ClearReference(*this);
    ClearPropertyTag();
    ExpireHandles();
    QVEntityManager::Retire(*this);
}

void QVEntity::DestroyChildren() {
    // Scripts may add children meanwhile.
    while (const std::optional<int32_t> guid = GoTree.FirstChild()) {
        if (QVEntity* child = Resolve(*guid); child && !child->destroyed_) {
            child->destroyedByParent_ = true;
            child->Destroy();
        }
        // A child that is still first was not taken off the list by its own Destroy, and without
        // this the loop would not end. With children 7 and 9 and no entity for 7, this drops 7 and
        // the next round destroys 9.
        if (GoTree.FirstChild() == guid) GoTree.RemoveChild(*guid);
    }
}

void QVEntity::AnnounceRemoval(QVEntity* parent) {
    // One deletion stands for the whole subtree: destroying an entity with three children emits
    // this for the entity alone, as the children carry the mark that DestroyChildren set.
    if (!destroyedByParent_ && !IsKindOf(QVSplitParentIndex)) ObjectHooks::Get().syncDelete.Emit(*this);
    if (parent) TreeEvents::Destroyed(*this, *parent);
}

void QVEntity::SetIsMarkDestroyed(bool live) {
    if (live != live_) ValidityWatch::Notify(*this, live);
    // The exchange returns the old flag, so a call with the same value sends neither event, though
    // the tree step still runs. Both events find live_ already changed; one goes out before the
    // tree step, the other after it.
    const bool changed = std::exchange(live_, live) != live;
    if (changed) SendOut(EventTypeMarkDestroyedBeforeChanged, *this);
    live ? GoTree.OnEditDestroyResume() : GoTree.OnEditDestroy();
    if (changed) SendOut(EventTypeMarkDestroyedChanged, *this);
}

void QVEntity::AddEventRegist(EventType type, QVEntityEvent callback) {
    if (TakesEvent(type)) KeepEvent(type, QVEventService::RegisterCallBack(owner, type, std::move(callback)));
}

bool QVEntity::TakesEvent(EventType type) const {
    if (destroyed_ || !QVEventService::IsDelivered(type)) return false;
    return !extras_ ||
           std::ranges::none_of(extras_->registeredEvents, [&](const auto& entry) { return entry.first == type; });
}

void QVEntity::KeepEvent(EventType type, QVEventService::Registration registration) {
    TakeExtras().registeredEvents.emplace_back(type, std::move(registration));
}

void QVEntity::SetEventAwake(EventType type, bool awake) {
    if (!extras_) return;
    for (auto& [registered, registration] : extras_->registeredEvents) {
        if (registered != type) continue;
        registration.subscriptions.server.SetAwake(awake);
        registration.subscriptions.client.SetAwake(awake);
        return;
    }
}

void QVEntity::ClearRegistEvents() {
    if (extras_) extras_->registeredEvents.clear();
}

QVEntity::Extras& QVEntity::TakeExtras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

// The reference is to the live list, so a caller that adds or removes tags while walking it needs
// a copy.
const std::vector<std::string>& QVEntity::GetTags() const {
    static const std::vector<std::string> none;
    return extras_ ? extras_->tags : none;
}

bool QVEntity::AddTag(const std::string& tag) {
    if (!HasTag(tag)) {
        MapBudget::AddTag(*this, tag);
        TakeExtras().tags.push_back(tag);
    }
    // Outside the test, so the tag service is told even of a tag that the entity already has; the
    // budget is not.
    QVTagService::AddTag(GetGuid(), tag);
    return true;
}

bool QVEntity::RemoveTag(const std::string& tag) {
    if (!extras_ || extras_->tags.empty()) return false;
    const std::string removed = tag;  // `tag` may be the element itself.
    std::erase(extras_->tags, removed);
    QVTagService::RemoveTag(GetGuid(), removed);
    MapBudget::RemoveTag(*this, removed);
    return true;
}

bool QVEntity::HasTag(std::string_view tag) const {
    const std::vector<std::string>& tags = GetTags();
    return std::ranges::find(tags, tag) != tags.end();
}

void QVEntity::RemoveAllTag() {
    if (!extras_) return;
    // The list is taken out first, so the entity has no tags by the time the service is told, and
    // the loop walks a list that nothing else can change.
    for (const std::string& tag : std::exchange(extras_->tags, {})) QVTagService::RemoveTag(GetGuid(), tag);
}

Bounds QVEntity::GetBounds() {
    return BoundsUtils::UpdateGameEntityGoTreeBounds(this);
}

}  // namespace qv
