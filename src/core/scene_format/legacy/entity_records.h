#pragma once

#include "core/scene_format/enums/object_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/message_records.h"

namespace qv::legacy {

struct InfoComponent : Record {
    OptionalString Name;
    OptionalString ClassName;  ///< Selects the class of the entity.

    QV_FIELDS(Name, ClassName)
};

struct GuidComponent : Record {
    int32_t Guid = 0;
    int32_t PlayerId = -1;

    QV_FIELDS(Guid, PlayerId)
};

struct GoTreeComponent : Record {
    int32_t TempOldGoTreeId = 0;  ///< The entity's GUID, in files from before GuidComponent.
    int32_t ParentId = 0;
    OptionalList<int32_t> ChildIds{std::in_place};

    // Not stored.
    int32_t OldParentId = 0;
    bool IsAllChildCacheDirty = true;
    FrameWorkType ServiceType = FrameWorkType::INVALID;

    QV_FIELDS(TempOldGoTreeId, ParentId, ChildIds)
};

struct GoTreeEventComponent : Record {
    int32_t ParentId = 0;
    int32_t OldParentId = 0;

    QV_FIELDS(ParentId, OldParentId)
};

struct GotreeWatcherEventComponent : Record {
    // Not stored.
    SharedList<ChangedEntity> ChangedEntityGuid = NewList<ChangedEntity>();

    QV_FIELDS()
};

struct TagComponent : Record {
    /// A nil among the tags stays absent, and is written back as nil.
    OptionalList<OptionalString> Tags;

    QV_FIELDS(Tags)
};

struct GoodInfoComponent : Record {
    int64_t GoodID = 0;
    OptionalString AccountId;
    bool IsTrial = false;
    int64_t resGuid = 0;

    QV_FIELDS(GoodID, AccountId, IsTrial, resGuid)
};

struct InfoGoodsIDComponent : Record {
    int64_t GoodsId = 0;

    QV_FIELDS(GoodsId)
};

struct OfficialTagComponent : Record {
    OfficialTagType type{};
    bool IsDownLoaded = false;

    QV_FIELDS(type, IsDownLoaded)
};

struct FrameWorkTypeComponent : Record {
    bool IsFrameworkNode = false;
    FrameWorkType Type{};
    bool IsSecondaryService = false;

    QV_FIELDS(IsFrameworkNode, Type, IsSecondaryService)
};

struct ServerFolderComponent : Record {
    qv::ServerFolderType ServerFolderType{};

    QV_FIELDS(ServerFolderType)
};

struct ServerFolderTagComponent : Record {
    qv::ServerFolderType ServerFolderType{};

    QV_FIELDS(ServerFolderType)
};

struct AuthorityComponent : Record {
    bool IsAuto = false;
    int16_t playerId = -1;

    // Not stored.
    bool isValid = false;

    QV_FIELDS(IsAuto, playerId)
};

struct ActiveComponent : Record {
    bool Active = false;

    QV_FIELDS(Active)
};

struct EditorOperateComponent : Record {
    bool IsLock = false;

    // Not stored.
    bool isExpander = false;

    QV_FIELDS(IsLock)
};

struct CannotDestoryComponent : Record {
    QV_FIELDS()
};

struct DynamicFlagComponent : Record {
    QV_FIELDS()
};

struct GroupComponent : Record {
    QV_FIELDS()
};

struct NoSyncPositionComponent : Record {
    QV_FIELDS()
};

struct RemoteMessageEventComponent : Record {
    QV_FIELDS()
};

/// The kind that files name by the union key that an explosion field would have, which has no key of its own. It
/// stores nothing: whatever array is stored under the key is passed over.
struct None : Record {
    QV_FIELDS()
};

}  // namespace qv::legacy
