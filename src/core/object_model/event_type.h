#pragma once

#include <cstdint>

namespace qv {

enum EventType : int32_t {
    // Editor and entity events, delivered in Studio only.
    EventTypeGoTreeChangeEvent = 0,
    EventTypeNameChange = 1,
    EventTypePlay = 2,
    EventTypeSaveLuaScript = 3,
    EventTypeLuaScriptChangeName = 4,
    EventTypeSaveALLLuaScriptToEntity = 5,
    EventTypeSvaeLuaFileToEntity = 6,
    EventTypeCreateQVEntity = 7,
    EventTypeDestroyQVEntity = 8,
    EventTypeCreateGameObject = 9,
    EventTypeDestroyGameObject = 10,
    EventTypeMarkDestroyedBeforeChanged = 11,
    EventTypeMarkDestroyedChanged = 12,
    /// Carries a PropertyParams.
    EventTypePropertyValueChanged = 13,
    EventTypeMapLoaded = 14,
    EventTypeEditorUpdate = 15,
    EventTypeCreateRootService = 16,
    EventTypeServiceTypeChanged = 17,
    EventTypeEditorLateUpdate = 18,
    EventTypeQVEntityAwaked = 19,
    EventTypeQVEntityAwakeEnd = 20,
    EventTypeQVEntityAsleep = 21,
    EventTypeQVEntitySceneChanged = 22,
    EventTypeClassNameChange = 23,
    EventTypeTeamEditSync = 24,
    EventTypeSaveScriptToAsset = 25,
    EventTypeSaveScriptToAssetForTE = 26,

    // Game events.
    EventTypeAddPlayer = 1000,
    EventTypeRemovePlayer = 1001,
    EventTypeUnionMeshResetGuid = 1002,
    /// Carries the new game state: 0 login, 1 lobby, 2 in game.
    EventTypeGameState = 1003,
    EventTypeUnionMeshDataManager = 1004,
    EventTypeUpdate = 1005,
    EventTypeFixedUpdate = 1006,
    EventTypeLateUpdate = 1007,
    EventTypeCheckAndDestroyParent = 1008,
    EventTypeEditorFinalUpdate = 1009,
    EventTypeFinalUpdate = 1010,
    EventTypeSurfaceGuiTarget = 1011,
    EventTypeBillBoardPosition = 1012,
    EventTypeOtherPlayerSeatDown = 1013,
};

/// One past the last editor event and one past the last game event: a new type at the end of either moves its mark.
inline constexpr int32_t kEditorEventEnd = EventTypeSaveScriptToAssetForTE + 1;
inline constexpr int32_t kGameEventEnd = EventTypeOtherPlayerSeatDown + 1;

}  // namespace qv
