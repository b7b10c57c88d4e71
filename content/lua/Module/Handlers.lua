-- Lists of handlers, and the signals through which scripts add to them. A list is `lists[key]`, and nil while empty.

local Tasks = require("Module.Tasks")

local Handlers = {}

local bySign = {} -- From a script's GUID to the set of its handlers.

function Handlers.Add(lists, key, action)
    local owner = Tasks.Owner()
    local handler = { action = action, owner = owner, lists = lists, key = key, connected = owner.alive }
    if not owner.alive then return handler end

    local list = lists[key] or {}
    lists[key] = list
    list[#list + 1] = handler
    if owner.guid then
        bySign[owner.guid] = bySign[owner.guid] or {}
        bySign[owner.guid][handler] = true
    end
    return handler
end

-- A delivery may be walking a list, so it is replaced and not changed. Each list is rebuilt once.
local function removeAll(handlers)
    for handler in pairs(handlers) do
        handler.connected = false
        local signed = bySign[handler.owner.guid]
        if signed then signed[handler] = nil end
    end
    local rebuilt = {}
    for handler in pairs(handlers) do
        local list = handler.lists[handler.key]
        if list and not rebuilt[list] then
            local others = {}
            for _, other in ipairs(list) do
                if other.connected then others[#others + 1] = other end
            end
            handler.lists[handler.key] = others[1] and others or nil
            rebuilt[others] = true
            if not others[1] and handler.release then handler.release() end
        end
    end
end

function Handlers.RemoveBySign(guid)
    local signed = bySign[guid]
    if not signed then return end
    bySign[guid] = nil
    removeAll(signed)
end

-- Removes the handlers of a list that run `action`, or all of them.
function Handlers.RemoveFrom(list, action)
    local matching = {}
    for _, handler in ipairs(list or matching) do
        if action == nil or handler.action == action then matching[handler] = true end
    end
    removeAll(matching)
end

-- Each handler runs as a task of its own, so neither its error nor its waiting holds up the others. One that the
-- watchdog had to stop would hold up the program again at every delivery, so it is disconnected, and the log says so.
function Handlers.Fire(list, ...)
    for index = 1, list and #list or 0 do
        local handler = list[index]
        if handler.connected and handler.owner.alive then
            local _, failure = Tasks.Run(handler.owner, handler.action, ...)
            Tasks.Report(failure)
            if Tasks.IsTimeout(failure) then
                removeAll({ [handler] = true })
                Tasks.Report((failure:gsub("__script_timeout__", "the handler ran too long and is disconnected")))
            end
        end
    end
end

-- `prepare`, if given, is called before each connection, and `release` once the last one of the key has gone.
function Handlers.NewSignal(lists, key, prepare, release)
    local function connect(_, action)
        if type(action) ~= "function" then error("write signal:Connect(function)", 2) end
        if prepare then prepare() end
        local handler = Handlers.Add(lists, key, action)
        handler.release = release
        if not handler.connected and release and not lists[key] then release() end
        return { Disconnect = function() removeAll({ [handler] = true }) end }
    end

    local function waitForNext()
        local ticket = Tasks.Suspend()
        local connection
        connection = connect(nil, function(...)
            connection:Disconnect()
            Tasks.Wake(ticket, ...)
        end)
        return coroutine.yield()
    end

    return { Connect = connect, Wait = waitForNext }
end

return Handlers
