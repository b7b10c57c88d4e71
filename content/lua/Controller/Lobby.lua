-- The lobby: the maps that the backend publishes, with how many play each. A click on one enters it; a search keeps
-- the maps whose names hold what was typed, which the title then says, until a search for nothing, a click beside
-- the search's box or a log-out; a drag that ends at the bottom of the list asks for it again. Beside the list, at the
-- bottom right, the way into the dressing room; at the top left, the name signed in and the way back to the login.

local cjson = require("cjson.safe")

local AppConst = Luvrak.AppConst

-- The lobby's texts, in the interface's language.
local function Text(id)
    return Luvrak.Util.GetStringById(id)
end

Lobby = {}

-- The maps of the last answer, and the text that the shown ones must hold.
local maps, query = {}, ""

-- The list, asked as the player signed in: the backend counts nobody who looks at the lobby as playing, also when the
-- room just left has not yet told it so.
local function ListUrl()
    return string.format("%smatch/maps?account=%s&token=%s", AppConst.GatewayUrl, Network.Escape(AppConst.UserId),
        Network.Escape(AppConst.Token))
end

function Lobby.Open()
    NetworkManager.Instance:wwwRequest(ListUrl(), "ResponseMapList")
end

-- An ask from the lobby itself: its repeated one, its refresh button and a drag to the end of its list. Its answer
-- only refreshes a lobby on show: one that a page hid while the answer was on its way stays behind that page. When
-- it fails with the lobby on show, the lobby asks once more as on entering it, whose failure says so and offers to
-- ask again.
function Lobby.Update()
    NetworkManager.Instance:wwwRequest(ListUrl(), "ResponseMapUpdate", "MapUpdateFailed")
end

local function PlayersText(map)
    return string.format(Text(270204), tonumber(map.players) or 0, tonumber(map.maxPlayers) or 0)
end

local function Show()
    local ids, names, players = {}, {}, {}
    local wanted = string.lower(query)
    for _, map in ipairs(maps) do
        local name = tostring(map.name)
        if string.find(string.lower(name), wanted, 1, true) then
            ids[#ids + 1] = tostring(map.mapId)
            names[#names + 1] = name
            players[#players + 1] = PlayersText(map)
        end
    end
    local title, empty = Text(220074), Text(270205)
    if query ~= "" then
        title = string.format(Text(270206), query)
        empty = string.format(Text(270207), query)
    end
    local signedIn = string.format(Luvrak.Util.GetStringById(262002), AppConst.NickName)
    AppPanels.ShowLobby(ids, names, players, title, empty, signedIn)
    local list = AppPanels.LobbyList()
    local cells = list and LoadGameCellSprite.Of(list)
    if cells then
        cells.luaDragFunction = Lobby.Update
    end
end

-- The answer to the request of Open, through Network.ResponseMapList, or of Update (`byItself`), through
-- Network.ResponseMapUpdate.
function Lobby.ShowMaps(buffer, byItself)
    local answer = cjson.decode(buffer:ReadProtoBuffer())
    if type(answer) ~= "table" or type(answer.maps) ~= "table" then
        return Luvrak.Util.Log("The map list is malformed")
    end
    maps = answer.maps
    if byItself and not AppPanels.IsLobbyShown() then
        return Luvrak.Util.Log("The lobby is out of sight: its list waits until it shows")
    end
    Show()
    AppPanels.ShowOverlay("DressingRoomEntry")
end

-- Shows the maps whose names hold `text`, in any case; an empty text shows them all.
function Lobby.Filter(text)
    query = text or ""
    Show()
end

-- Ends the session, whose token stops working, and goes back to the login, which may sign in another name.
function Lobby.LogOut()
    query = ""
    Network.LogOut()
    LobbySceneUtil.LoginOut()
end

function Lobby.OpenSearch()
    PanelManager.CreatePanel("Search", nil)
end

-- Closes the search; given true, the search that was applied goes too and every map shows again.
function Lobby.CloseSearch(forget)
    PanelManager.ClosePanel("Search")
    if forget and query ~= "" then
        Lobby.Filter("")
    end
end

-- The search panel's module: its field keeps the text, its button applies it and closes the panel, and a click
-- beside the box closes it and forgets the search (Game.CloseSearch). The field opens empty, so what its button
-- applies is what it shows: nothing, until something is typed, which shows every map again.
SearchPanel = {}

function SearchPanel.Awake(panel, parts)
    local behaviour = LuaBehaviour.Of(panel)
    local typed = ""
    behaviour:AddInputFieldOnChangeEvent(parts.s_Query, function(_, text)
        typed = text
    end)
    behaviour:AddClick(parts.s_Find, function()
        Lobby.Filter(typed)
        Lobby.CloseSearch(false)
    end)
end
