-- The Lua half of the scene objects: their signals, and the functions that wait. The objects themselves, with their
-- properties and the declarations of their events, come from src/scripting/api.

local EventManager = require("Module.EventManager")
local Handlers = require("Module.Handlers")
local Tasks = require("Module.Tasks")

local host = __host
local findObject = host.FindObject

local Objects = { GetLuaObjectWithGuid = findObject, methods = {} }

local routes = {} -- From an event's declaration to its handlers by GUID.

-- Returns the GUID that the values are about, and the handlers' arguments; nothing for another kind of event.
local function readPayload(roles, ...)
    local values, arguments, subject, count = { ... }, {}, nil, 0
    for index, role in ipairs(roles) do
        local value = values[index]
        if role == "self" then
            subject = value
        elseif role == "object" then
            count = count + 1
            arguments[count] = type(value) == "number" and findObject(value) or nil
        elseif role == "value" then
            count = count + 1
            arguments[count] = value
        elseif role == "selfuid" then
            subject = host.PlayerOfUid and host.PlayerOfUid(value)
        elseif role ~= "_" and not ("|" .. role .. "|"):find("|" .. tostring(value) .. "|", 1, true) then
            return nil
        end
    end
    return subject, arguments, count
end

local function addRoute(event)
    local lists, roles = {}, {}
    for word in event.payload:gmatch("%S+") do
        roles[#roles + 1] = word:match("[^:]*$")
    end
    EventManager.Before(event.key, function(...)
        if not next(lists) then return end
        local subject, arguments, count = readPayload(roles, ...)
        if lists[subject] then Handlers.Fire(lists[subject], unpack(arguments, 1, count)) end
    end)
    routes[event] = lists
    return lists
end

-- The host reports an object's end only when it has been asked to.
function Objects.WatchDestruction(guid)
    ScriptApiHelper.GetObjectIndex(guid, host.World())
end

-- The host calls this when a script reads an event of an object.
function Objects.GetSignal(object, event)
    local guid = object.QV___Guid
    local release = event.unsubscribe and function()
        if object.Exists then pcall(event.unsubscribe, object) end
    end
    return Handlers.NewSignal(routes[event] or addRoute(event), guid, function()
        Objects.WatchDestruction(guid)
        if event.subscribe then event.subscribe(object) end
    end, release)
end

-- Runs the handlers of the events with that key on one object, with these arguments as they are.
function Objects.Fire(key, guid, ...)
    for event, lists in pairs(routes) do
        if event.key == key then return Handlers.Fire(lists[guid], ...) end
    end
end

EventManager.After(host.ObjectDestroyed, function(guid)
    for _, lists in pairs(routes) do
        if lists[guid] then Handlers.RemoveFrom(lists[guid]) end
    end
end)

-- A signal of one property's changes, made from the signal of them all.
function Objects.methods.GetPropertyChangedSignal(object, name)
    if type(name) ~= "string" then error("GetPropertyChangedSignal takes the name of a property", 2) end
    local names = ScriptApiHelper.GetChangingProperties(object.QV___Guid, host.World())
    local known = false
    for _, property in ipairs(names) do
        known = known or property == name
    end
    if not known then
        error(string.format('%s has no property named "%s" whose changes it reports; the properties are %s',
            object.ClassName, name, table.concat(names, ", ")), 2)
    end
    local changed = object.Changed
    local signal = {}
    function signal.Connect(_, action)
        if type(action) ~= "function" then error("write signal:Connect(function)", 2) end
        return changed:Connect(function(property)
            if property == name then action() end
        end)
    end
    function signal.Wait()
        repeat
            local property = changed:Wait()
        until property == name
    end
    return signal
end

-- The player whose client simulates it, or nil while the server does.
function Objects.methods.GetNetworkOwner(object)
    local uid = ScriptApiHelper.GetNetworkOwner(object.QV___Guid, host.World())
    return uid > 0 and host.PlayerOfUid and findObject(host.PlayerOfUid(uid)) or nil
end

function Objects.methods.SetNetworkOwner(object, player)
    ScriptApiHelper.SetNetworkOwner(object.QV___Guid, player and player.PlayerUid or 0, host.World())
end

function Objects.methods.WaitForChild(object, name, timeout)
    local deadline = Tasks.Time() + (timeout or math.huge)
    while true do
        local child = object:FindChild(name)
        if child or Tasks.Time() >= deadline then return child end
        Tasks.Wait()
    end
end

return Objects
