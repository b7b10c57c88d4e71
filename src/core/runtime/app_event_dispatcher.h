#pragma once

#include <any>
#include <cstdint>
#include <map>

#include "engine/scene/signal.h"

namespace qv {

enum class AppEventID : int32_t {
    START = 0,
    MoneyInfoChange = 1,
    OnJointActive = 2,
    RefreshViewAnchor = 3,
    OnCursorlockStateChange = 4,
    SetStudioJoinBattleRoomStoreData = 5,
    LogFromLogService = 6,      ///< Carries a StudioLogLine.
    SetHealthImageVisable = 7,  ///< Carries a bool.
    ShowPopupWindowWith3String = 8,
    ShowHintFromQVLightComponent = 9,
    AddComponentFromQVAudioSourceComponent = 10,
    LoadTerrainFromQVTerrain = 11,
    SetAuthorIDToMapManager = 12,
    TakeSanpShot_Call = 13,
    HierarchyWindowRemoveSelectedItems = 14,
    HierarchyWindowSetSelectedItems = 15,
    CreateIEntityByTemplate = 16,
    ReceiveNotifyUserInfo = 17,
    NotifyBind = 18,
    UploadManyResourceShowImportError = 19,
    UploadManyResourceOpenUpload = 20,
    WebviewRecordPointForJudgePlat = 21,
    GameManagerSetBrowserUrl = 22,
    QuitStudioPlayMode = 23,
    SwitchGridMaterialType = 24,
    SwitchSimulationPlatform = 25,
    ReceivePublicityNotify = 26,
    SetSceneSizeState = 27,
    EditorKickUser = 28,
};

struct EventData {
    AppEventID id = AppEventID::START;
    std::any data;  ///< Its type is set by the raiser of the event.
};

/// The bus of the events that belong to no world. Main thread only.
class AppEventDispatcher {
public:
    using EventAction = std::function<void(const EventData&)>;

    /// The one of the process.
    static AppEventDispatcher& instance();

    /// The action listens for as long as the subscription lives.
    Subscription Add(AppEventID id, EventAction action);
    /// Forgets every listener of that event.
    void RemoveAll(AppEventID id) { listeners_.erase(id); }
    void Reset() { listeners_.clear(); }

    /// Whether anyone has listened to the event since the last RemoveAll or Reset.
    bool Exist(AppEventID id) const { return listeners_.contains(id); }

    /// Calls the listeners at once, in the order in which they were added. An exception from one reaches the caller.
    /// A listener added during the delivery is first called by the next one. There is no deferred queue: this is
    /// `DispatchNow`.
    void Dispatch(AppEventID id, std::any data = {}) const { DispatchNow(id, std::move(data)); }
    void DispatchNow(AppEventID id, std::any data = {}) const;

    /// The per-frame hook of the bus; with no deferred queue there is nothing to deliver.
    void UpdateFrame() {}

private:
    std::map<AppEventID, Signal<const EventData&>> listeners_;
};

}  // namespace qv
