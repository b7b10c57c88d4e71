-- Everything that map code can reach, by name. Maps are strangers' code: what is not listed here does not exist for
-- them, however the program binds it, so a new function is given to maps by adding its name here and nowhere else.
-- Module/Sandbox.lua builds the maps' globals from these lists.

local AllowList = {}

-- Given as they are. The classes among them bring the members that their declarations give them.
AllowList.globals = [[
    _VERSION assert error getmetatable ipairs next pairs pcall rawequal rawget rawset select setmetatable tonumber
    tostring type unpack
    wait WaitForFixedUpdate WaitForEndOfFrame
    Vector2 Vector3 Vector4 Quaternion Color Ray Bounds int64 uint64 World QVTween KeyCode Curve ColorGradient
    G11NUtils LanguageTableData TargetLanguageData
    TrailWidth ParticleFourValueSwitch ParticleFourVector3Switch ParticleMinorityValueSwitch
    ParticleNoLableMinorityVector3Switch ValueStream HitResult
]]

-- Lua's own libraries and the framework's beats, of which scripts get copies with these members.
AllowList.libraries = {
    math = [[abs acos asin atan atan2 ceil cos cosh deg exp floor fmod frexp huge ldexp log log10 max min modf pi pow
        rad random randomseed sin sinh sqrt tan tanh]],
    string = "byte char find format gmatch gsub len lower match rep reverse sub upper",
    table = "concat insert maxn remove sort",
    os = "clock date difftime time",
    coroutine = "create resume running start status stop wrap yield",
    UpdateBeat = "Connect Wait",
    FixedUpdateBeat = "Connect Wait",
    LateUpdateBeat = "Connect Wait",
}

-- The program's tables of functions. Scripts get copies of those that AllowList.views does not name, and read the
-- others through a view that shows these members only and lets nothing of the program's be replaced.
AllowList.helpers = {
    CoreFunction = "FireServer FireClient FireAllClient",
    TransformHelper = "Server_SyncPosition Server_SyncRotation Server_SyncScale",
    GoTreeHelper = "IsGoTreeValid GetObjectConfig GetAllObjList UpdateCorePart",
    QVTweenService = "CreateTween Delay tweenID CurTweenLis",
    ScriptApiHelper = [[
        New GetFilterText FilterTxtIndex FilterTxtNeedIndex EnableVoice ServerMuteAllUsers ServerMuteUserByPlayerUid
        ServerBlockPlayerVoicetoAnother
        GetCurrentChannelId JoinChannel ExitChannel MuteRemoteAudioForLua MuteLocalAudioForLua DataStoreSet DataStoreGet
        DataStoreRemove
        DataStoreUpdateRequestOldValue DataStoreUpdate DataStoreIncrement RankDataStoreSet RankDataStoreGet
        RankDataStoreRemove RankDataStoreUpdateRequestOldValue RankDataStoreUpdate RankDataStoreIncrement
        RankDataStoreGetRank FindDataStore FindRankDataStore CheckMapDataStoreAvailable GetGameRankData
        GetMyGameRankData GetStoreValueByAccount GetProductsInfo GetSubscriptionsInfo GetCommodityInfo
        CheckBuyCommodity CheckReceiptInfo AcquireProduct CheckPlayerOwnsAsset CheckUserOwnsSubscription
        SetConfirmGoods BuyPanelShow GetGoodsInfo GetServerGoodsInfo ClearPcAllTestDataStoreAndMarketExchangeData
        GetPlayerProductInfo AcquireGoods QVGameRun_GetIsServer
        IsLocalModeForLua GetPropertyFromLua SetPropertyFromLua
        SetNoEntityClassPropertiesForLua IsAncestorOfForLua IsDescendantOfForLua GetChildrenForLua
        GetDescendantsForLua FindFirstChildOfClassForLua FindFirstChildOfNameForLua FindFirstAncestorOfClassForLua
        FindFirstAncestorOfNameForLua GetParent GetChildByName GetChildByNameIndex GetRootEntityForLua
        GetStarterCharacterScripsForLua GetStarterPlayerScripsForLua GetGameUIForLua CreateQVEntityFromLua CloneForLua
        EntityDestroyForLua ClearChildrenForLua SetParentForLua GetQVEntityName GetEntityName SetEntityNameForLua
        IsFind AddTag RemoveTag HasTag GetAllTags GetAllTagEntity GetObjectIndex AddDestoryEvent
        ListenEntityGotreeChangeForLua SetNeedSendCollisionLuaEventForLua SetWorldPositon GetWorldPositon
        SetWorldRotation GetWorldRotation Move MoveAt Rotate RotateAt LookAt Lerp ToLocalPosition ToWorldPosition
        ToLocalRotation ToWorldRotation SetLocalTransform Euler QVModel_MoveTo QVModel_TranslateBy QVModel_RotationTo
        QVModel_ScaleTo QVModel_GetExtentsSize QVModel_GetCorePartForLua QVModel_SetCorePartForLua
        QVModel_GetUploadAssetId QVModel_MakeJoints QVModel_GetObjectByAssetId QVMaterial_SetMaterial
        QVMaterial_GetMaterial QVPart_CreateSpecialMesh QVMesh_UnionOperationForLua QVMesh_NegateOperationForLua
        ResetCarPosition GetColloderBoundsSize SortRayCastHits QVWorkSpace_FindPartOnRay
        QVWorkSpace_FindPartOnRayInWhiteList QVWorkSpace_FindPartInRegion QVWorkSpace_RaycastHit
        QVWorkSpace_RaycastBool PhysicsHelper_RaycastAllEntitys PhysicsHelper_RaycastAllEntitysByDistance
        PhysicsHelper_RaycastAllObscuring QVWorkSpace_GetGravity QVWorkSpace_GetMiniMapImageByteForLua
        SetMiniMapImageForLua GetBatteryLevel QVInput_SetInputServiceEvent QVInput_GetLastInputType
        QVInput_GetMouseDelta QVInput_IsPointerUi QVInput_SetObjGuiEventValid QVUI_SetUIDropDownOption
        QVUI_SetUIDropDownOptionSprite QVMouse_EnterMouseLockMode QVMouse_LeaveMouseLockMode
        QVMouse_EnterMouseLockModeQueue QVMouse_LeaveMouseLockModeQueue QVMouse_IsMouseInGameView QVMouse_SetMouseIcon
        QVMouse_GetMouseIcon QVMouse_SetFilter QVMouse_AddFilter QVMouse_RemoveFilter QVMouse_GetTargetFilterInstance
        QVMouse_GetMouseHit ContextService_BindAction ContextService_UnbindAction ContextService_UnbindFunction
        ContextService_UnbindAllAction ContextService_GetAllBoundActionInfo ContextService_GetBoundActionInfo
        ContextService_GetFunctionNameByActionName ContextService_GetAllFunctionName GetUserInputServiceForLua
        SetUserInputServiceForLua GetNoEntityClassPropertiesForLua QVInput_IsKeyDown QVInput_IsKeyPress
        QVInput_IsKeyUp QVInput_IsMouseButtonPress QVInput_GetKeyPressed QVInput_GetMousePressed QVInput_GetBtn_Jump
        QVInput_GetAxis QVInput_GetAxisRaw QVInput_GetGravity QVInput_GetDeviceRotation QVInput_GetTouch
        QVInput_GetTouchByIndex QVMouse_SetCursor QVMouse_SetCursorPos OnCursorlockStateChange QVMouse_GetSurface
        QVWorkSpace_GetCurrentCamera CameraUtility_ScreenPointToRay CameraUtility_ViewportPointToRay
        CameraUtility_WorldToScreenPoint CameraUtility_WorldToViewportPoint GetLargerstDistanceForLua
        Share QuickTakePhoto DeleteQuickShot
        QVAvatar_GetFloorMaterial QVAvatar_GetMoveDirection QVAvatar_GetSubjectSeat QVAvatar_GetAccessories
        QVAvatar_GetCurrentState QVAvatar_GetCurrentEquip QVAvatar_GetStateEnabled QVAvatar_GetPlayerId
        QVAvatar_GetNetWorkOwner QVAvatar_GetNetworkOwnershipAuto QVAvatar_Move QVAvatar_Jump QVAvatar_StopMove
        QVAvatar_AddAccessory QVAvatar_EquipTool QVAvatar_RemoveAccessories QVAvatar_UnEquipTool QVAvatar_Heal
        QVAvatar_BeKilled QVAvatar_BuildRigByAttachment QVAvatar_SetStateEnabled QVAvatar_EnterLostControl
        QVAvatar_ExitLostControl QVAvatar_SetNetWorkOwner QVAvatar_SetNetworkOwnershipAuto SetBoneAdditionalTransform
        QVAvatar_Sit QVAnimation_AdjustSpeed QVAnimation_AdjustWeight QVAnimation_AdjustPriority
        QVAnimation_PlayAnimation QVAnimation_StopAnimation QVAnimation_AdjustPlayAnimation
        QVAnimation_AdjustStopAnimation QVAnimation_AdjustAnimationTimePosition QVAvatar_LoadAnimation
        QVAvatar_LoadDanceAnimation InitQVDanceAnimationService QVFrameEmoji_Play QVFrameEmoji_Stop
        QVAvatar_ReleaseAnimation QVAvatar_GetPlayingAnimation StopPlayerAnimationByPlayer ClearAvatarAppearance
        LoadCharacter PlayerJump PlayerMove BreakClientAutoLogicByPlayer RemoveAvatar KickPlayer GetPlayersForLua
        GetPlayerByAccountForLua GetPlayerByPlayerUidForLua GetLocalPlayerForLua getMainPlayerIdForLua
        GetPlatformAvatarGuidForLua JoinTeam LeaveTeam TeamChildAddPlayer TeamChildRemovePlayer GetTeamPlayersForLua
        GetTeamGuidForLua GetAvatarAppearance GetPlayerHeadPhizData GetEmoji StartRoutine CreateJoint GetAllLinkedJoint
        DeleteLinkedJoints
        GetConnectedParts GetTriggeringPart GetAttachmentPos GetHookByTool GetConnectedPart GetNetworkOwner
        SetNetworkOwner GetNetworkOwnershipAuto SetNetworkOwnershipAuto Teleport TeleportTo GetPlayerCurrentLocation
        GetTeleportData DelTeleportData SetTemporaryData GetTemporaryData AudioSourceFuncPlay AudioSourceFuncPause
        AudioSourceFuncStop TextAudioFuncPlay TextAudioFuncStop TextAudioFuncPause PlayAnimationSound GetAssetSize
        GetPreLoadSize LoadedSize AssetPreLoadr ObjectPreLoad SettingButtonShowOrNot SettingPanelShowOrNot
        SettingPanelRebornVisible
        ObjectListPreLoad IsLoaded GetNowMillisecond SetParticleEffectCurve AddParticleEffectCurveKey
        RemoveParticleEffectCurveKey GetParticleEffectCurveKey GetParticleEffectCurve SetParticleEffectSeparateCurve
        AddParticleEffectSeparateCurveKey RemoveParticleEffectSeparateCurveKey GetParticleEffectSeparateCurveKey
        GetParticleEffectSeparateCurve SetParticleEffectConstant SetParticleEffectSeparateConstant SetModuleEnable
        SetColor SetColorType AddColorKey AddAlphaKey QVLine_SetColor QVLine_SetAnimationCurve
        QVLine_SetAnimationConstant QVLine_GetColor QVLine_GetAnimationCurve QVTrail_SetColor
        QVTrail_SetAnimationCurve QVTrail_SetAnimationConstant QVTrail_GetColor QVTrail_GetAnimationCurve
        CreateParticleBuffer ResetParticleBuffer GetParticleBuffer GradientSerialize GradientDeSerialize_V2
        GradientDeSerialize GradientDeSerialize_V4 AnimationCurveSerialize AnimationCurveDeSerialize_V2
        AnimationCurveDeSerialize AnimationCurveDeSerialize_V4 TrailWidthSerialize TrailWidthDeSerialize_V2
        TrailWidthDeSerialize TrailWidthDeSerialize_V4 FourValueSwitch_Serialize FourValueSwitch_DeSerialize_V2
        FourValueSwitch_DeSerialize FourValueSwitch_DeSerialize_V4 FourVector3Switch_Serialize
        FourVector3Switch_DeSerialize_V2 FourVector3Switch_DeSerialize FourVector3Switch_DeSerialize_V4
        ParticleMinorityValueSwitch_Serialize ParticleMinorityValueSwitch_DeSerialize_V2
        ParticleMinorityValueSwitch_DeSerialize ParticleMinorityValueSwitch_DeSerialize_V4
        ParticleNoLableMinorityVector3Switch_Serialize ParticleNoLableMinorityVector3Switch_DeSerialize_V2
        ParticleNoLableMinorityVector3Switch_DeSerialize ParticleNoLableMinorityVector3Switch_DeSerialize_V4
        GetItems GetItemByKey GetItemByText DeleteLanguageTableData GetLanguageId GetSystemId GetLanguageSubScript
        QVUI_ActiveInputFiled GetTextPreferredWidth GetInputFieldText GetCurrentPlatform GetAccountByStudioForLua
        GetNickNameByStudioForLua GetNameByUid GetPlayerIconByUid CheckAssetAvailable openConsole CloseConsole
        CheckDeveloper GetTerminals JoinChannelForLua LeaveChannelForLua SetRemoteVolumeByPlayerUidForLua OpenLocalMic
        LocalMuteUserByPlayerCode LocalMuteUserByPlayerUid LocalMuteAllUsers QueryRecordLimit
    ]],
    PhysicsHelper = [[
        RaycastAll RaycastHit RaycastBool BoxCastAll OverlapBox RaycastEntity RaycastAllEntitys RaycastNearEntity
        IsHumanoidBodyPart FindRelateToPhysBone GetHumanRagDollPart GetHumanRagDollPartRigidbody
        GetHumanRagDollPartColliders GetVaildRigidBody GetSplitTreeEntity FindParentAvatar InverseTransformPoint
        InitRigidBodyPhysicsProperty SortInsert PhysicsBoneColliderStateChange CreatRagdoll CheckSeat TryHumanoidSeat
        HumanoidSeatServer SendHumanoidSeatMsg HumanoidSeat CleanSeatState FindHoldVehicleSeat
        UpdatePlayerSeatStateData InitVehicleCenter GetSpeed GetNetworkOwner GetNetworkOwnershipAuto
        CheckOwnerShipBelongSelf GetRelateToJoint RelateToJoint SetNetworkOwner SetNetworkOwnershipAuto
        SetNetworkOwnershipLocked CheckBodyJointRecord DestroyAllJoint IgnoreCollisions IsSplit
    ]],
}
AllowList.views = { QVTweenService = true, ScriptApiHelper = true, PhysicsHelper = true }

-- Events that the program raises for the framework alone, with the user's friends, profiles and messages. Map code
-- cannot handle them, by number or name, nor in their keyed forms.
AllowList.privateEvents = {
    -- GetPlayerInfo to OnCloseFriendApplyPanel, and GetAllFriendStatus to NewFriendInfo.
    32, 33, 34, 35, 36, 37, 38, 45, 46, 47,
    "GetPlayerInfo", "OnOldChatMessage", "OnNewChatMessage", "OnFriendListReflesh", "OnFriendStatusReflesh",
    "OnDelAgree", "OnCloseFriendApplyPanel", "GetAllFriendStatus", "RefleshJumpView", "NewFriendInfo",
    "OnFriendApplyListReflesh", "OnNewChatFriendApplyMessage",
}

-- Members of the helpers that only the program's shell binds. A test that runs scripts without the shell goes without
-- them, and a table of which none is bound is left out.
AllowList.shell = {
    AiServiceCSharp = "CalculateNavMesh GetPath AgentMoveToPoint",
    -- Lookups and queries, helpers of the map's own world, and the commands that go where an avatar is simulated.
    -- Not for maps: the copies, creations and moves of entities that skip the checks of ScriptApiHelper's own, the
    -- handlers of the room's commands, whatever acts for another player, and the program's values, loads, downloads
    -- and teardown.
    CoreFunction = [[
        SeatStateChange WheelStateChange PlayerSeatStateChange ResetCarPosition Move MoveTo NavigateTo Jump
        GetQVEntityByGuid GetWorkSpaceEntity GetTeamsEntity GetTeamEntities GetChildByName FindFirstChildOfClass
        GetCurrentCamera GetCameraRealtimeDistance GetCameraFollowPoint GetLargerstBlockDistance
        GetMainPlayerForwardPosition GetPlayerEntityGuid GetPlayerAccountId GetMapSize SetMapSize PlayBornEffect
        CalcPlayerMass SetupMaterialParam GetStringList GetLine SetKeyframeTangent
    ]],
    ScriptApiHelper = "GetLogs GetLogsCount ClearByType ClearAllLogs",
}

return AllowList
