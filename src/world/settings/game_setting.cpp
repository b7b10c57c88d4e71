/*
 * Loads the settings root and puts its components to work. Reading, in either format, notes
 * whether the map stored a choice of templates; OnRootEntered relies on that note, so it must come
 * after reading. It switches the templates off where no choice was made, then wakes the
 * components.
 */
#include "world/settings/game_setting.h"

#include "core/scene_format/legacy/setting_records.h"

namespace qv {

QVGameSetting* QVGameSetting::Of(int32_t owner) {
    return dynamic_cast<QVGameSetting*>(RootObjService::GetRootEntityByType(FrameWorkType::GameSetting, owner));
}

bool QVGameSetting::OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) {
    // Called per component, so the flag is accumulated: a plain assignment would let the next
    // component clear it.
    hasOfficialProcess_ |= componentIndex == InnerProcessComponentIndex;
    return FrameworkRoot::OnDeserialize(componentIndex, reader, tag);
}

bool QVGameSetting::IComponentToQVComponent(const legacy::Record& record) {
    hasOfficialProcess_ |= record.As<legacy::InnerProcessComponent>() != nullptr;
    return FrameworkRoot::IComponentToQVComponent(record);
}

void QVGameSetting::OnRootEntered() {
    // A marked key is a choice too: that of whoever is making the object.
    if (!hasOfficialProcess_ && InnerProcess.Tag() == 0) InnerProcess.SetInnerProcessFalse();
    Awake();
}

void QVGameSetting::Awake() {
    FrameworkRoot::Awake();
    GameSetting.Awake();
    MiniMap.Awake();
    Loading.Awake();
    NavMeshBuildSetting.Awake();
}

void QVGameSetting::Asleep() {
    GameSetting.Asleep();
    FrameworkRoot::Asleep();
    NavMeshBuildSetting.Asleep();
}

}  // namespace qv
