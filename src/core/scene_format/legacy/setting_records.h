/*
 * Declares the records that hold the settings of a whole game, from gravity to the mini map. Each
 * is plain data whose QV_FIELDS list gives the order of its values in the stored array, so the
 * list is the file format and the order of the members is not. Fields left out of the list live in
 * memory only. GameSettingComponent alone also corrects itself after reading.
 */
#pragma once

#include "core/scene_format/enums/object_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct GameSettingComponent : Record {
    int32_t minNum = 0;
    int32_t maxNum = 0;
    int32_t FalenPartsDestroyHeight = 0;
    Vector3 Gravity;
    // The initial false is also what a stored array that ends before this field gives, which is
    // why older files need the hook below.
    bool IsReconnect = false;
    bool IsBatteryShow = false;
    bool IsInternetShow = false;

    /// Up to file version 6 every game allowed reconnecting.
    void OnAfterDeserialize();

    QV_FIELDS(minNum, maxNum, FalenPartsDestroyHeight, Gravity, IsReconnect, IsBatteryShow, IsInternetShow)
};

/// Which built-in UI templates a game uses.
struct InnerProcessComponent : Record {
    bool UseUIDefaultTemplate = false;
    bool MiniMapTemplate = false;
    bool JoystickTemplate = false;
    bool BackpackTemplate = false;
    bool ChatTemplate = false;
    bool JumpTemplate = false;
    bool ScoreTemplate = false;
    bool TeamTemplate = false;
    // The one text among the flags, at position 8; CameraTemplate and FirstPersonTemplate follow
    // at 9 and 10, so it can't be moved to the end of the list.
    OptionalString DownloadTemplateToLocal;
    bool CameraTemplate = false;
    bool FirstPersonTemplate = false;

    QV_FIELDS(UseUIDefaultTemplate, MiniMapTemplate, JoystickTemplate, BackpackTemplate, ChatTemplate, JumpTemplate,
              ScoreTemplate, TeamTemplate, DownloadTemplateToLocal, CameraTemplate, FirstPersonTemplate)
};

/// Whether the score board is shown, and shown by team.
struct IntegralPlateComponent : Record {
    bool isShow = false;
    bool isTeamShow = false;

    QV_FIELDS(isShow, isTeamShow)
};

struct LoadingComponent : Record {
    OptionalString LoadingBigImageFileName;
    // A second reference to the image, stored beside the file name; the record does not tie the
    // two together.
    int64_t GoodsID_LoadingBigImageFileName = 0;

    QV_FIELDS(LoadingBigImageFileName, GoodsID_LoadingBigImageFileName)
};

struct MiniMapComponent : Record {
    bool isShow = false;
    int32_t distance = 0;
    int32_t Size = 0;
    OptionalString FileName;
    int32_t mapSize = 0;

    QV_FIELDS(isShow, distance, Size, FileName, mapSize)
};

// Only the switch is stored. BuildTask starts afresh in each record that is read.
struct NavMeshBuildSettingComponent : Record {
    bool NavMeshOpen = false;

    // Not stored.
    RuntimeObject BuildTask;

    QV_FIELDS(NavMeshOpen)
};

struct DanceAnimationSettingComponent : Record {
    bool isOpen = false;
    bool isEmojiOpen = false;

    QV_FIELDS(isOpen, isEmojiOpen)
};

struct TimeSettingComponent : Record {
    int32_t dayTime = 0;
    int32_t timeScale = 0;
    int32_t startTime = 0;

    QV_FIELDS(dayTime, timeScale, startTime)
};

// Its field list is empty, so CurCamera is lost on saving and starts at 0 after reading.
struct WorkSpaceSettingComponent : Record {
    // Not stored.
    int32_t CurCamera = 0;

    QV_FIELDS()
};

// Keeps its place among the records so that its one value can still be read and written.
struct UnuseLanguageType : Record {
    LanguageType languageType{};

    QV_FIELDS(languageType)
};

}  // namespace qv::legacy
