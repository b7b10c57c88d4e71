-- The lobby: the maps that the backend publishes, with how many play each. A click on one enters it.

local cjson = require("cjson.safe")

local AppConst = Luvrak.AppConst

Lobby = {}

function Lobby.Open()
    NetworkManager.Instance:wwwRequest(AppConst.GatewayUrl .. "match/maps", "ResponseMapList")
end

local function PlayersText(map)
    return string.format("%d / %d playing", tonumber(map.players) or 0, tonumber(map.maxPlayers) or 0)
end

-- The answer to the request of Open, through Network.ResponseMapList.
function Lobby.ShowMaps(buffer)
    local answer = cjson.decode(buffer:ReadProtoBuffer())
    if type(answer) ~= "table" or type(answer.maps) ~= "table" then
        return Luvrak.Util.Log("The map list is malformed")
    end
    local ids, names, players = {}, {}, {}
    for _, map in ipairs(answer.maps) do
        ids[#ids + 1] = tostring(map.mapId)
        names[#names + 1] = tostring(map.name)
        players[#players + 1] = PlayersText(map)
    end
    AppPanels.ShowLobby(ids, names, players)
    AppPanels.ShowOverlay("DressingRoomEntry")
end
