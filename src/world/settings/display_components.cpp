/*
 * Registers the stored fields of four components and copies the values of three into the
 * process-wide `map`, for code that has no settings object at hand. A field reaches `map` through
 * the handler that its Describe names; the loading picture and the mini map are also copied by
 * Awake, which QVGameSetting calls when it wakes. The dance and emoji switches have no handler and
 * stay on their component. The mini map also raises a Lua event, which tells scripts whether it is
 * shown.
 */
#include "world/settings/display_components.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/setting_events.h"

namespace qv {

using QVGameSettingService::map;

QVLoadingComponent::QVLoadingComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVLoadingComponent>()) {}

void QVLoadingComponent::Describe(Schema<QVLoadingComponent>& s) {
    using Self = QVLoadingComponent;
    s.Component("Loading", LoadingComponentIndex);
    // Awake doubles as the field's handler, so waking and a new value take the same path into
    // `map`.
    s.Field("LoadingBigImageFileName", Key{0}, &Self::LoadingBigImageFileName)
        .Apply(&Self::Awake)
        .ReadOnly()
        .Legacy(&legacy::LoadingComponent::LoadingBigImageFileName);
    // Key 1 stays taken by a whole-number field that the class no longer has; a new field needs
    // another key.
    s.Dropped<int64_t>("GoodsID_LoadingBigImageFileName", Key{1});
}

void QVLoadingComponent::Awake() {
    map.LoadingBigImageName = LoadingBigImageFileName();
}

QVIntegralPlateComponent::QVIntegralPlateComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVIntegralPlateComponent>()) {}

void QVIntegralPlateComponent::Describe(Schema<QVIntegralPlateComponent>& s) {
    using Self = QVIntegralPlateComponent;
    using Old = legacy::IntegralPlateComponent;
    s.Component("IntegralPlate", IntegralPlateComponentIndex);
    s.Field("IsShowIntegralPlate", Key{0}, &Self::IsShowIntegralPlate)
        .OnChange([](Self& plate) { map.isShowIntegralPlate = plate.IsShowIntegralPlate(); })
        .Legacy(&Old::isShow);
    s.Field("IsTeamShow", Key{1}, &Self::IsTeamShow)
        .OnChange([](Self& plate) { map.isShowForTeam = plate.IsTeamShow(); })
        .Legacy(&Old::isTeamShow);
}

QVMiniMapComponent::QVMiniMapComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVMiniMapComponent>()) {}

void QVMiniMapComponent::Describe(Schema<QVMiniMapComponent>& s) {
    using Self = QVMiniMapComponent;
    using Old = legacy::MiniMapComponent;
    s.Component("MiniMap", MiniMapComponentIndex);
    s.Field("IsMiniMapShow", Key{0}, &Self::IsMiniMapShow).Apply(&Self::OnIsShow).Legacy(&Old::isShow);
    s.Field("Distance", Key{1}, &Self::Distance).Apply(&Self::PublishSizes).Range(1, 99).Legacy(&Old::distance);
    s.Field("Size", Key{2}, &Self::Size).Apply(&Self::PublishSizes).Range(0, 1024).Legacy(&Old::Size);
    s.Field("FileName", Key{3}, &Self::FileName).Apply(&Self::OnFileName).Legacy(&Old::FileName);
    s.Field("MapSize", Key{4}, &Self::MapSize).Apply(&Self::PublishSizes).Legacy(&Old::mapSize);
}

// Brings all five values into `map` at once. The shown event is raised before the sizes and the
// picture are copied.
void QVMiniMapComponent::Awake() {
    OnIsShow();
    PublishSizes();
    OnFileName();
}

// `map` is written before the event, so a script that handles it finds the flag up to date. Hiding
// is told by the same event, with false as its argument.
void QVMiniMapComponent::OnIsShow() {
    map.isShowMiniMap = IsMiniMapShow();
    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kMiniMapShown, IsMiniMapShow());
}

void QVMiniMapComponent::OnFileName() {
    map.MinimapFileName = FileName();
}

// Serves three fields, and a change to one copies all three again. With the defaults, setting Size
// to 256 writes 20, 256 and 128; the two unchanged values are simply written over with themselves.
void QVMiniMapComponent::PublishSizes() {
    map.minimapDistance = Distance();
    map.MinmapSize = Size();
    map.MapSize = MapSize();
}

QVDanceAnimationSettingComponent::QVDanceAnimationSettingComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVDanceAnimationSettingComponent>()) {}

void QVDanceAnimationSettingComponent::Describe(Schema<QVDanceAnimationSettingComponent>& s) {
    using Self = QVDanceAnimationSettingComponent;
    using Old = legacy::DanceAnimationSettingComponent;
    s.Component("DanceAnimationSetting", DanceAnimationSettingComponentIndex);
    // MapSettings has no member for these two, so a reader has to ask the component itself.
    s.Field("IsDanceOpen", Key{0}, &Self::IsDanceOpen).Always().Legacy(&Old::isOpen);
    s.Field("IsEmojiOpen", Key{1}, &Self::IsEmojiOpen).Always().Legacy(&Old::isEmojiOpen);
}

}  // namespace qv
