-- The application's flow. It plays the game that the command line or the launcher names, and quits when that has
-- ended; or, started for the lobby, it signs in, lists the maps and returns to that list after each game.

require("Controller.LoadingPanelCtrl")
require("Controller.Panels")
require("Controller.FrameworkCtrl")
require("Logic.HeroData")
require("Controller.FrameworkShop")
require("Controller.WriteShopMessages")
require("Controller.Lobby")
require("Controller.MarketExchangePanelCtrl")

local AppConst = Luvrak.AppConst

local LOCAL_PLAYER_ID = 1

Game = {}

local function PlayLocally(mapName)
    local fileName, md5 = Launch.InstallLocalMap()
    local account = AppConst.UserId
    CoreFunction.SetAppLocalMode(true)
    LoadingPanelCtrl.Show(false)
    LoadingPanelCtrl.SetMapName(mapName)
    LuaCallCsharpHelper.ChangeGameStateToLocalGameWorld(LOCAL_PLAYER_ID, account, AppConst.NickName,
        PlayerSuitItem(nil, 0, 0, ""), fileName, mapName, md5, Launch.MapId, AppConst.Icon, account)
end

function Game.OnInitOK()
    GameManager.Instance:initClientSucceed()
end

function Game.Login()
    if Launch.Lobby then
        return AppPanels.ShowLogin(Launch.Account)
    end
    AppConst.UserId, AppConst.Account, AppConst.NickName = Launch.Account, Launch.Account, Launch.Account
    if Launch.Token ~= "" then
        AppConst.Token = Launch.Token
    end
    if Launch.LocalMapName then
        PlayLocally(Launch.LocalMapName)
    else
        Network.RequestChatLogin(function()
            Network.RequestRoom(Launch.MapId, Launch.RoomId)
        end)
    end
end

Game.AutoLogin = Game.Login

-- The list is the launcher's: user id, token, account, name, sex, map id, and what a loading page would show.
function Game.SortUserLoginData(login)
    AppConst.UserId, AppConst.Token, AppConst.Account, AppConst.NickName = login[0], login[1], login[2], login[3]
    AppConst.playerSex = tonumber(login[4]) or 0
    Network.RequestRoom(AppConst.mapID, AppConst.roomID)
end

-- The name and password that the login last offered to make into an account.
local offered

-- The launch's own account comes signed in, with its token, until a log-out retires that. Any other name signs in
-- with its password; a name that nobody has is made with it, but only at a second sign-in with the same name and
-- password, after the login has said so, since a mistyped name would otherwise become an account unseen. The chat's
-- credentials come with the login, so that the games entered from the lobby have the chat, as a game that the command
-- line names has. What is missing is said over the login, which stays.
function Game.SignIn(name, password)
    -- A click while the last one's sign-in is under way waits for its answer, which says how it went.
    if Network.IsSigningIn() then return end
    password = password or ""
    if name == "" then
        return PopupwindowPanelCtrl.ShowMessage(Luvrak.Util.GetStringById(270105))
    end
    local ownAccount = name == Launch.Account and Launch.Token ~= "" and not Network.IsRetired(Launch.Token)
    if password == "" and not ownAccount then
        return PopupwindowPanelCtrl.ShowMessage(string.format(Luvrak.Util.GetStringById(270106), name))
    end
    AppConst.UserId, AppConst.Account, AppConst.NickName = name, name, name
    local function enter()
        Network.RequestChatLogin(function()
            LuaCallCsharpHelper.ChangeGameStateToPlatform()
        end)
    end
    if ownAccount and password == "" then
        AppConst.Token = Launch.Token
        return enter()
    end
    -- A name that can be nobody's goes straight to the backend, at whose refusal the login says what a name may be.
    local possible = #name <= 64 and name:match("^[%w_%.%-]+$") ~= nil
    local confirmed = not possible or (offered ~= nil and offered.name == name and offered.password == password)
    offered = nil
    local function unknown()
        offered = { name = name, password = password }
        PopupwindowPanelCtrl.ShowMessage(string.format(Luvrak.Util.GetStringById(262001), name, name))
    end
    Network.SignIn(name, password, function(token)
        AppConst.Token = token
        enter()
    end, not confirmed and unknown or nil)
end

local openedDressingRoom = false

-- A host app shows a lobby of its own. Started for the dressing room, the first visit goes there instead, and
-- leaving it comes back here.
function Game.OpenLobby()
    FrameworkCtrl.OnLobby()
    if Launch.DressingRoom and not openedDressingRoom then
        openedDressingRoom = true
        DressingRoom.Open()
    elseif Launch.Lobby then
        Lobby.Open()
    elseif not AppConst.isPlatSubmit then
        Launch.Quit()
    end
end

function Game.EnterMap(mapId)
    Network.RequestRoom(mapId, "0")
end

-- A click on an area that closes things closes the map search, when its panel is open, and forgets it.
function Game.CloseSearch()
    Lobby.CloseSearch(true)
end

Game.SetLoadMapResProcess = LoadingPanelCtrl.SetProgress
Game.SetTips = LoadingPanelCtrl.SetTips

Game.StartInitStudio = Game.OnInitOK

-- How far opening the editor has come, from 0 to 1.
function Game.SetDownLoadResProcess(progress)
    LoadingPanelCtrl.SetProgress(progress, Luvrak.Util.GetStringById(270807))
end

function Game.LoginStudio()
    Launch.Announce("the editor's host has started")
    -- A further instance of test play goes on in TestLogin. The editor itself signs in as the launch's account, with
    -- the launch's token, takes the user's items and the suit in use, then brings its library of official resources
    -- up to date with the store, which opens it.
    if not DebugCmdServices.isDebug then
        AppConst.UserId, AppConst.Account, AppConst.NickName = Launch.Account, Launch.Account, Launch.Account
        if Launch.Token ~= "" then
            AppConst.Token = Launch.Token
        end
        Network.RequestUserItem()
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
