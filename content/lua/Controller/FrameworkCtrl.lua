-- The frame of a host app's lobby. The host chooses the room and starts the game, asks whether the program has
-- finished starting, and signs the user out; a desktop without a host never calls these.

local pb = require("pb")

local AppConst = Luvrak.AppConst

local function NothingToShow() end

FrameworkCtrl = { Close = NothingToShow, changeScreen = NothingToShow, ChangeScreenDirection = NothingToShow }

-- Whether the lobby has been reached once, which is when the program's own resources are ready.
local started = false
-- The host's room data of the game that it will start. The program has taken the map id and the room's name from it.
local chosenRoom

-- The lobby has opened: the start-up is over, and any game that the host started has ended, so it may start another.
function FrameworkCtrl.OnLobby()
    started = true
    AppConst.isMatching = false
end

function FrameworkCtrl.gainGameRoomInfo(roomData)
    chosenRoom = roomData
    Launch.Announce("the host app chose map " .. AppConst.mapID)
end

-- The host starts the game it chose: the program asks the match service for a room of that map, as its own lobby
-- does. The program marks the start as under way once this returns; without a chosen room nothing starts, and the
-- mark is lifted on the next frame so that the host can try again.
function FrameworkCtrl.StartGame()
    if not chosenRoom or AppConst.mapID == "" then
        InterfaceForApp.RequestRoomFailed("no room was chosen")
        return GameManager.Instance:Delay(0, function()
            AppConst.isMatching = false
        end)
    end
    chosenRoom = nil
    Launch.Announce("the host app starts map " .. AppConst.mapID)
    Network.RequestChatLogin(function()
        Network.RequestRoom(AppConst.mapID, "0")
    end)
end

-- The host asks whether the program may be shown.
function FrameworkCtrl.QueryResourceInitOk()
    if started then
        InterfaceForApp.toAppForResourcesIsReadyOK()
    else
        InterfaceForApp.toAppForResourcesIsReadyFalse()
    end
end

-- The host app has signed the user out: the program forgets who it was until the host signs someone in again.
function FrameworkCtrl.logOutforPlat()
    AppConst.UserId, AppConst.Account, AppConst.NickName, AppConst.Token = "", "", "", ""
    HeroData.Forget()
    Launch.Announce("signed out by the host app")
end

-- A match service's answer, as its record's bytes, that the program hands over itself rather than the host.
function FrameworkCtrl.ResponseRoomInfo(packet)
    local decoded, room = pcall(pb.decode, "Match2C_RespMatch", packet)
    if not decoded then
        return Luvrak.Util.LogError("The room's answer cannot be read")
    end
    Launch.Announce("the match service names room " .. tostring(room.roomId) .. " of map " .. tostring(room.mapGuid))
end
