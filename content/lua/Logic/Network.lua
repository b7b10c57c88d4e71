-- Asks the match service for a room, and enters it.

local pb = require("pb")
local json = require("cjson.safe")

local AppConst = Luvrak.AppConst

local MATCHED = pb.enum("RESP", "EC_REQUEST_MATCH_OK")
local WAIT = pb.enum("RESP", "EC_REQUEST_MATCH_WAIT")
local RETRY_SECONDS = 0.25
-- The sign-in's answer to an address that has guessed wrong too often.
local TOO_SOON = 3
-- Its answer to a name and password that it does not take.
local REFUSED = 2
-- The longest name that an account may have, of letters, digits, '_', '-' and '.'.
local LONGEST_NAME = 64
local MOST_ATTEMPTS = 120
-- The room manager takes a room for lost once its server has missed heartbeats for ten seconds; until then it may
-- offer the room that the player has just lost, which is asked about again for a little longer than that.
local LOST_ROOM_ATTEMPTS = 60

Network = {}

local requestUrl, attempts
local lostRoom, lostRoomOffers = nil, 0

-- A text as it may stand in an address's query.
function Network.Escape(text)
    return (tostring(text):gsub("[^%w]", function(character)
        return string.format("%%%02X", character:byte())
    end))
end

local Escape = Network.Escape

local function AskForRoom()
    attempts = attempts + 1
    NetworkManager.Instance:wwwRequest(requestUrl, "ResponseRoomID")
end

local function Enter(room, ip, port)
    local account = AppConst.UserId
    local outfit = PlayerSuitItem(room.curUseSuit, room.ItemId, room.ItemSubType, room.RoleTemplate)
    InterfaceForApp.RequestRoomSucceed()
    CoreFunction.SetAppLocalMode(false)
    LoadingPanelCtrl.Show(false)
    LoadingPanelCtrl.SetMapName(room.mapName)
    LuaCallCsharpHelper.ChangeGameStateToGameWorld(ip, port, room.roomId, room.isReconnect, room.matchTimeStamp,
        tostring(room.mapGuid), room.mapName, room.mapFileName, room.mapFileMd5, room.authorAccount, room.nickName,
        room.sex, room.cover, room.AccMd5, account, outfit, room.fileServerAddr, room.forumServerAddr,
        room.dataServerAddr, room.matchServerAddr, room.enCdnAddr, room.cnCdnAddr, account, room.sign, room.gameId)
end

-- The chat's credentials for this login, where the server list names a chat broker; then `andThen`, also when the
-- backend refuses them or does not answer, and the game goes on without chat.
local afterChatLogin
function Network.RequestChatLogin(andThen)
    if AppConst.IMServerUrl == "" then
        return andThen()
    end
    afterChatLogin = andThen
    NetworkManager.Instance:wwwRequest(string.format("%sim/login?account=%s&token=%s", AppConst.GatewayUrl,
        Escape(AppConst.UserId), Escape(AppConst.Token)), "ResponseChatLogin", "ChatLoginFailed")
end

local function GoOnAfterChatLogin()
    local andThen = afterChatLogin
    afterChatLogin = nil
    if andThen then andThen() end
end

function Network.ResponseChatLogin(buffer)
    local decoded, credentials = pcall(json.decode, buffer:ReadProtoBuffer())
    if not decoded then credentials = nil end
    if type(credentials) == "table" then
        AppConst.IMUserId, AppConst.IMClientId = credentials.IMUserId or "", credentials.IMClientId or ""
        AppConst.IMToken = credentials.IMToken or ""
    end
    GoOnAfterChatLogin()
end

-- The credentials of an earlier login go too, which may be another user's: the chat stays away until a login gets
-- some.
function Network.ChatLoginFailed(reason)
    Luvrak.Util.LogWarning("Signed in without chat: the chat's login failed: " .. tostring(reason))
    AppConst.IMUserId, AppConst.IMClientId, AppConst.IMToken = "", "", ""
    GoOnAfterChatLogin()
end

-- Both ids are decimal texts. The room "0" or "" stands for any room of the map.
function Network.RequestRoom(mapId, roomId)
    requestUrl = string.format("%smatch/join?account=%s&token=%s&mapId=%s&roomId=%s", AppConst.GatewayUrl,
        Escape(AppConst.UserId), Escape(AppConst.Token), Escape(mapId), Escape(roomId))
    attempts = 0
    AskForRoom()
end

-- Without a room the program ends, unless a host app started the game: the host hears why, stays in its lobby,
-- and may start a game again. A player who chose the map in our own lobby is told, and stays there.
local function FailToMatch(reason)
    if AppConst.isPlatSubmit then
        InterfaceForApp.RequestRoomFailed(reason)
        AppConst.isMatching = false
    elseif Launch.Lobby then
        Luvrak.Util.LogWarning("The map's game could not be entered: " .. reason)
        PopupwindowPanelCtrl.ShowMessage(Luvrak.Util.GetStringById(270208))
    else
        Launch.FailToMatch(reason)
    end
end

function Network.ResponseRoomID(buffer)
    local decoded, room = pcall(pb.decode, "Match2C_RespMatch", buffer:ReadProtoBuffer())
    if not decoded then
        return FailToMatch("no room: the match service's answer is malformed")
    end
    if room.Result == WAIT and attempts < MOST_ATTEMPTS then
        return GameManager.Instance:Delay(RETRY_SECONDS, AskForRoom)
    end
    if room.Result == MATCHED and tostring(room.roomId) == lostRoom and lostRoomOffers < LOST_ROOM_ATTEMPTS then
        if lostRoomOffers == 0 then
            Luvrak.Util.Log("The match offers the room just lost, " .. lostRoom .. ": asking again")
        end
        lostRoomOffers = lostRoomOffers + 1
        return GameManager.Instance:Delay(RETRY_SECONDS, AskForRoom)
    end
    local ip, port = room.psAddr:match("^(.+):(%d+)$")
    if room.Result ~= MATCHED or not ip then
        return FailToMatch("no room: " .. (pb.enum("RESP", room.Result) or room.Result))
    end
    Enter(room, ip, tonumber(port))
end

-- The room's server has ended under the player: the room is not entered again. `roomId` is decimal text.
function Network.OnRoomLost(roomId)
    lostRoom, lostRoomOffers = roomId, 0
end

-- An invitation that the player accepted: first the map's details, then the room to join.
local invitedMap
function Network.RespSetMapData(buffer)
    local decoded, answer = pcall(pb.decode, "S2C_GetMapDetailInfo", buffer:ReadProtoBuffer())
    invitedMap = decoded and answer.mapInfos or nil
end

-- `origin` tells the match service how the player came: 4 is by following a friend from a game.
function Network.RequestJoinInRoomID(mapGuid, roomId, origin)
    NetworkManager.Instance:wwwRequest(string.format("%smatch/join?account=%s&token=%s&mapId=%s&roomId=%s&origin=%s",
        AppConst.GatewayUrl, Escape(AppConst.UserId), Escape(AppConst.Token), Escape(mapGuid), Escape(roomId),
        Escape(tostring(origin))), "ResponseJoinInRoomID")
end

-- The invitation comes to a player in a game, who moves from that room to the friend's.
function Network.ResponseJoinInRoomID(buffer)
    local decoded, room = pcall(pb.decode, "Match2C_RespMatch", buffer:ReadProtoBuffer())
    local ip, port
    if decoded then ip, port = room.psAddr:match("^(.+):(%d+)$") end
    if not ip then
        return Luvrak.Util.LogError("The invitation's room cannot be joined")
    end
    -- Screen schema 1 is a map played upright.
    local map = invitedMap or {}
    local screen = map.screen == 1 and 1 or 0
    invitedMap = nil
    -- The map's details name neither its creator's nickname nor picture.
    LuaCallCsharpHelper.ChangeScene(ip, tonumber(port), room.roomId, room.matchTimeStamp, tostring(room.mapGuid),
        room.mapName, room.mapFileName, room.mapFileMd5, room.authorAccount, room.fileServerAddr,
        room.forumServerAddr, room.dataServerAddr, room.matchServerAddr, room.enCdnAddr, room.cnCdnAddr, room.sign,
        room.gameId, screen, "", "", map.mapThumb270x153, map.mapName or room.mapName)
end

-- The lobby asked for the list of maps.
function Network.ResponseMapList(buffer)
    Lobby.ShowMaps(buffer)
end

-- The lobby asked for it by itself.
function Network.ResponseMapUpdate(buffer)
    Lobby.ShowMaps(buffer, true)
end

function Network.MapUpdateFailed()
    if AppPanels.IsLobbyShown() then
        Lobby.Open()
    end
end

function Network.SendGameTimeToServer(mapGuid, milliseconds)
    Luvrak.Util.Log(string.format("Played map %s for %s ms", mapGuid, milliseconds))
end

-- The quit dialogue follows, and takes the player out of the room.
function Network.ServerKickPlayer()
    Luvrak.Util.Log("Kicked from the room")
end

-- The lobby speaks to the backend over HTTP alone: the login takes a name and the map list and the rooms are web
-- requests, so no socket message is expected. A lobby server with a socket of its own would answer here.
-- What the push server announces unasked, by the id of its frame: each hands the fields of its record to the program.
local pushes = {
    [pb.enum("MSGID", "P2C_Notify_User")] = { "PC2P_NotifyUserInfo", function(notice)
        local user = notice.userNotifyInfo
        if user then
            NetworkManager.WWWOnShopNotify(notice.nType, user.nickName, user.oType, user.oSubType, user.className,
                user.operateTime)
        else
            local system = notice.systemNotifyInfo
            NetworkManager.WWWOnSystemNotify(system and system.notifyInfo or "")
        end
    end },
    [pb.enum("MSGID", "P2C_Notify_Currency")] = { "PC2P_UserMoneyMessage", function(notice)
        NetworkManager.WWWOnShopNotifyCurrency(notice.account, notice.nType, notice.nValue)
    end },
    [pb.enum("MSGID", "P2C_Notify_Message")] = { "PC2P_UserMessage", function(notice)
        NetworkManager.WWWOnSystemNotify(notice.message)
    end },
    [pb.enum("MSGID", "P2C_Notify_Bind")] = { "PC2P_BindThird", function(notice)
        NetworkManager.WWWOnNotifyBind(notice.account, notice.isBind)
    end },
    [pb.enum("MSGID", "P2C_Notify_Publicity")] = { "PC2P_PublicityInfo", function(notice)
        NetworkManager.WWWOnPublicityNotify(notice.Content, notice.RepeatTime)
    end },
}

function Network.OnSocket(id, buffer)
    local push = pushes[id]
    if not push then
        return Luvrak.Util.LogWarning("The lobby has no use for the socket message " .. tostring(id))
    end
    local decoded, notice = pcall(pb.decode, push[1], buffer:ReadProtoBuffer())
    if not decoded then
        return Luvrak.Util.LogError("The push server's " .. push[1] .. " cannot be read")
    end
    push[2](notice)
end

-- Signs in with the password, or makes the account with it when nobody has the name; `andThen` gets the token.
-- A sign-in that fails calls nothing: the login page stays, with a message over it, and takes the name again.
local signingIn
-- Whether a sign-in is under way, up to the chat's credentials that follow it. Its answers name no attempt, so one
-- begun meanwhile would take them for its own: a new name would be refused by the first attempt's sign-in while its
-- sign-up made the account.
function Network.IsSigningIn()
    return signingIn ~= nil or afterChatLogin ~= nil
end

-- Signs in, and calls andThen with the token. A name and password that the backend does not know are made into an
-- account, unless `unknown` is given: then it is called instead, and nothing is made.
function Network.SignIn(account, password, andThen, unknown)
    signingIn = { account = account, password = password, andThen = andThen, unknown = unknown,
        route = "account/signIn" }
    Network.PostSignIn()
end

function Network.PostSignIn()
    local body = json.encode({ account = signingIn.account, password = signingIn.password })
    NetworkManager.Instance:wwwPost(AppConst.GatewayUrl .. signingIn.route, body, "ResponseSignIn", "SignInFailed")
end

-- Why the backend refused a sign-in or sign-up, from what its answer and the attempt say, or nil where they say nothing
-- more than the refusal.
local function Refusal(attempt, answer)
    if type(answer) ~= "table" then return nil end
    if answer.code == TOO_SOON then
        local seconds = tonumber(answer.retryAfter)
        if not seconds or seconds < 1 or seconds ~= seconds then return nil end
        return string.format(Luvrak.Util.GetStringById(262003), math.ceil(math.min(seconds, 1e9)))
    end
    if answer.code ~= REFUSED or attempt.route ~= "account/signUp" then return nil end
    local account = attempt.account
    if #account == 0 or #account > LONGEST_NAME or account:find("[^%w_%.%-]") then
        return string.format(Luvrak.Util.GetStringById(262004), LONGEST_NAME)
    end
    if attempt.password == "" then return Luvrak.Util.GetStringById(262005) end
    return Luvrak.Util.GetStringById(262006)
end

local function FailToSignIn(message)
    signingIn = nil
    PopupwindowPanelCtrl.ShowMessage(message)
end

-- The backend is away or answered with an error status; an answer that comes after all finds no sign-in waiting.
function Network.SignInFailed(reason)
    local attempt = signingIn
    if not attempt then return end
    FailToSignIn(string.format(Luvrak.Util.GetStringById(270107), attempt.account, tostring(reason)))
end

function Network.ResponseSignIn(buffer)
    local decoded, answer = pcall(json.decode, buffer:ReadProtoBuffer())
    if not decoded then answer = nil end
    local attempt = signingIn
    if not attempt then return end
    if type(answer) == "table" and answer.code == 1 and type(answer.token) == "string" then
        signingIn = nil
        return attempt.andThen(answer.token)
    end
    -- Only a name that the password does not fit may be new; an address that has guessed too often waits instead.
    if attempt.route == "account/signIn" and not (type(answer) == "table" and answer.code == TOO_SOON) then
        if attempt.unknown then
            signingIn = nil
            return attempt.unknown()
        end
        attempt.route = "account/signUp"
        return Network.PostSignIn()
    end
    -- Why, in the player's language: the backend's own message is English.
    local why = Refusal(attempt, answer)
    if why then
        return FailToSignIn(string.format(Luvrak.Util.GetStringById(270109), attempt.account, why))
    end
    FailToSignIn(string.format(Luvrak.Util.GetStringById(270108), attempt.account))
end

-- The tokens that this program has retired, which the launch's own token may be among.
local retired = {}

-- Retires the token of this login at the backend, which refuses it from then on, and forgets it here with the
-- chat's credentials that came with it. Nothing waits for the answer: the login comes back at once.
function Network.LogOut()
    if AppConst.Token ~= "" and AppConst.GatewayUrl ~= "" then
        retired[AppConst.Token] = true
        local body = json.encode({ account = AppConst.UserId, token = AppConst.Token })
        NetworkManager.Instance:wwwPost(AppConst.GatewayUrl .. "account/logOut", body, "ResponseLogOut", "LogOutFailed")
    end
    AppConst.Token = ""
    AppConst.IMUserId, AppConst.IMClientId, AppConst.IMToken = "", "", ""
end

function Network.ResponseLogOut()
end

function Network.IsRetired(token)
    return retired[token] == true
end

function Network.LogOutFailed(reason)
    Luvrak.Util.LogWarning("The backend did not hear of the log-out: " .. tostring(reason))
end

-- The editor's user: the items and the suit in use, which the program keeps before it brings the editor's library of
-- official resources up to date.
function Network.RequestUserItem()
    NetworkManager.Instance:wwwRequest(string.format("%soutfit/userItem?account=%s&token=%s", AppConst.GatewayUrl,
        Escape(AppConst.UserId), Escape(AppConst.Token)), "RespUserItem", "UserItemFailed")
end

function Network.RespUserItem(buffer)
    local items = buffer:ReadProtoBuffer()
    if not pcall(pb.decode, "M2C_RespUserItem", items) then
        return Network.UserItemFailed("the answer holds no items")
    end
    Luvrak.Util.StudioStartDownLoadResources(items)
end

-- Without the items the editor opens all the same, and its avatar wears the default body.
function Network.UserItemFailed(reason)
    Luvrak.Util.LogWarning("The user's items were not fetched: " .. tostring(reason))
    ResourceLocal.StartDownLoadRes()
end

-- A game played alone may have kept its save on this machine; it goes to the main server when the game is left.
-- The 64-bit numbers go as decimal text, which the encoder reads without the rounding of a Lua number.
function Network.ReqSaveGameData(account, token, mapId, sign, data, rankParam)
    local request = pb.encode("C2M_ReqSaveGameData", { Account = account, Token = token, MapId = tostring(mapId),
        Sign = sign, StoreData = data, RankParam = tostring(rankParam) })
    NetworkManager.Instance:wwwPost(AppConst.GatewayUrl .. "main/saveGameData", request, "RespSaveGameData")
end

function Network.RespSaveGameData(buffer)
    local decoded, answer = pcall(pb.decode, "M2C_RespSaveGameDatea", buffer:ReadProtoBuffer())
    if not decoded or answer.Result ~= pb.enum("RESP", "EC_REQ_SAVEGAMEDATA_OK") then
        return Luvrak.Util.LogError("The save of a map was not taken; it stays on this machine")
    end
    Luvrak.Util.Log("The save of map " .. tostring(answer.MapId) .. " is kept by the main server")
end

-- Requests for the host's user information that wait for its answer, by the name that the host was given.
local hostAnswers = {}

-- Asks the host app for the user's profile; `andThen` runs once HeroData holds it.
function Network.AskHostUserInfo(name, andThen)
    hostAnswers[name] = andThen
    ScriptApiHelper.engineUserInfo(name)
end

-- The host has answered, under the name that it was given, and HeroData holds what it said. Only a name that was
-- asked for runs anything: the host cannot choose a function of its own.
function Network.CallBackFunc(name)
    local andThen = hostAnswers[name]
    if not andThen then
        return Luvrak.Util.LogWarning("The host app answered a question that was not asked: " .. tostring(name))
    end
    hostAnswers[name] = nil
    andThen()
end

function Network.Unload()
    requestUrl, afterChatLogin, invitedMap, signingIn = nil, nil, nil, nil
    hostAnswers = {}
end
