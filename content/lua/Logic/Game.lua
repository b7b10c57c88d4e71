-- The application's flow. There are no menus yet: it plays the game that the command line or the launcher names, and
-- quits when that has ended.

require("Controller.LoadingPanelCtrl")
require("Controller.Panels")

local AppConst = Luvrak.AppConst

local LOCAL_PLAYER_ID = 1

Game = {}

local function PlayLocally(mapName)
    local fileName, md5 = Launch.InstallLocalMap()
    local account = AppConst.UserId
    CoreFunction.SetAppLocalMode(true)
    LoadingPanelCtrl.SetMapName(mapName)
    LuaCallCsharpHelper.ChangeGameStateToLocalGameWorld(LOCAL_PLAYER_ID, account, AppConst.NickName,
        PlayerSuitItem(nil, 0, 0, ""), fileName, mapName, md5, Launch.MapId, AppConst.Icon, account)
end

function Game.OnInitOK()
    GameManager.Instance:initClientSucceed()
end

function Game.Login()
    AppConst.UserId, AppConst.Account, AppConst.NickName = Launch.Account, Launch.Account, Launch.Account
    if Launch.LocalMapName then
        PlayLocally(Launch.LocalMapName)
    else
        Network.RequestRoom(Launch.MapId, Launch.RoomId)
    end
end

Game.AutoLogin = Game.Login

-- The list is the launcher's: user id, token, account, name, sex, map id, and what a loading page would show.
function Game.SortUserLoginData(login)
    AppConst.UserId, AppConst.Token, AppConst.Account, AppConst.NickName = login[0], login[1], login[2], login[3]
    AppConst.playerSex = tonumber(login[4]) or 0
    Network.RequestRoom(AppConst.mapID, AppConst.roomID)
end

-- A host app shows a lobby of its own.
function Game.OpenLobby()
    if not AppConst.isPlatSubmit then
        Launch.Quit()
    end
end

Game.SetLoadMapResProcess = LoadingPanelCtrl.SetProgress
Game.SetTips = LoadingPanelCtrl.SetTips

Game.StartInitStudio = Game.OnInitOK

function Game.LoginStudio()
    Launch.Announce("the editor's host has started")
    -- A further instance of test play goes on in TestLogin.
    if not DebugCmdServices.isDebug then
        LuaCallCsharpHelper.ChangeGameStateToStudioMain()
    end
end

-- A further instance plays as its test player, in the room of the editor that started it.
function Game.TestLogin(token)
    AppConst.Token = token
    local guid = DebugCmdServices.gUid
    AppConst.UserId, AppConst.Account, AppConst.NickName = guid, guid, guid
    CoreFunction.SetAppLocalMode(false)
    LuaCallCsharpHelper.ChangeGameStateToStudioTestRoom()
end
