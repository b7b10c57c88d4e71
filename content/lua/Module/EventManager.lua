-- Receives every event of the host. A key is an event's number or a name.

local Handlers = require("Module.Handlers")

local EventManager = {}

local handlers = {}
local before, after = {}, {}

local function notify(observers, ...)
    for index = 1, observers and #observers or 0 do
        observers[index](...)
    end
end

local function observe(observers, key, observer)
    observers[key] = observers[key] or {}
    table.insert(observers[key], observer)
end

-- For the framework: `observer` gets all the values of an event, before or after the scripts' handlers.
function EventManager.Before(key, observer)
    observe(before, key, observer)
end

function EventManager.After(key, observer)
    observe(after, key, observer)
end

-- The key under which an event that is addressed to one GUID or other id is handled.
function EventManager.ConcatKey(key, id)
    return tostring(key) .. "_" .. tostring(id)
end

-- Events that the host raises by their number alone, though they are about one object: the position of its GUID
-- among the values. Handlers under the keyed form hear them too.
local addressed = { [58] = 2 }

function EventManager.CallEvents(key, ...)
    notify(before[key], ...)
    Handlers.Fire(handlers[key], ...)
    local position = addressed[key]
    if position and handlers[EventManager.ConcatKey(key, (select(position, ...)))] then
        Handlers.Fire(handlers[EventManager.ConcatKey(key, (select(position, ...)))], ...)
    end
    notify(after[key], ...)
end

function EventManager.CallConcatEvents(key, id, ...)
    notify(before[key], id, ...)
    Handlers.Fire(handlers[EventManager.ConcatKey(key, id)], ...)
    notify(after[key], id, ...)
end

-- Both families deliver at once: the objects that an event names may be gone a moment later.
EventManager.ProcessEvents = EventManager.CallEvents
EventManager.ProcessConcatEvents = EventManager.CallConcatEvents

-- Reaches the scripts' handlers only, so no script can pass its own event off as the host's to the framework.
function EventManager.SendLocalEvent(key, ...)
    Handlers.Fire(handlers[key], ...)
end

-- A text from the other side; on the server, the sender's user id follows it.
function EventManager.ReciveEvent(text, sender)
    EventManager.CallEvents("ReciveEvent", text, sender)
end

function EventManager.AddEventHandle(key, action)
    if key == nil or type(action) ~= "function" then error("AddEventHandle takes a key and a function", 2) end
    Handlers.Add(handlers, key, action)
end

function EventManager.RemoveEventHandle(key, action)
    if action then Handlers.RemoveFrom(handlers[key], action) end
end

EventManager.RemoveEventHandleBySign = Handlers.RemoveBySign

return EventManager
