-- The globals of map code, made from Module/AllowList.lua. Scripts get copies of the libraries and views of the
-- program's tables, so nothing that they change reaches the framework.

local AllowList = require("Module.AllowList")
local EventManager = require("Module.EventManager")
local Objects = require("Module.Objects")
local Tasks = require("Module.Tasks")
local cjson = require("cjson")

local host = __host

local MAX_JSON_BYTES = 16 * 1024 * 1024
local MAX_JSON_DEPTH = 100
local JSON_BYTES_PER_VALUE = 64 -- Generous, since the holes of an array are written too.

-- These call back into Lua from native code, and could recurse until the native stack ends. They are changed in the
-- libraries themselves because every string leads to the real `string`.
local checkNativeStack = host.CheckNativeStack
local function checked(native)
    return function(...)
        checkNativeStack()
        return native(...)
    end
end
local wrap = coroutine.wrap
string.gsub, string.format, table.sort = checked(string.gsub), checked(string.format), checked(table.sort)
coroutine.resume = checked(coroutine.resume)
coroutine.wrap = function(action) return checked(wrap(action)) end
getmetatable("").__metatable = "string"

-- Each name is listed once: a second listing, however harmless it looks, is refused with both of its places, so
-- that the list stays the one account of what maps reach.
local listedAt = {}
local function claim(place, owner, name)
    local key = owner and owner .. "." .. name or name
    local first = listedAt[key]
    if first then error("AllowList lists " .. key .. " twice: in " .. first .. " and in " .. place, 0) end
    listedAt[key] = place
end
local function claimAll(place, owner, list)
    for name in (list or ""):gmatch("%S+") do
        claim(place, owner, name)
    end
end
claimAll("globals", nil, AllowList.globals)
for name, members in pairs(AllowList.libraries) do
    claim("libraries", nil, name)
    claimAll("libraries." .. name, name, members)
end
for name, members in pairs(AllowList.helpers) do
    claimAll("helpers." .. name, name, members)
end
for name, members in pairs(AllowList.shell) do
    claimAll("shell." .. name, name, members)
end

local function pick(source, names)
    local picked = {}
    for name in names:gmatch("%S+") do
        picked[name] = assert(source[name], name)
    end
    return picked
end

local function names(list)
    local set = {}
    for name in (list or ""):gmatch("%S+") do
        set[name] = true
    end
    return set
end

-- Shows the listed members of `source` and nothing else. A listed function cannot be replaced, also once it has been
-- read; any other name that a script sets is kept for the scripts of its side.
local function view(name, source, listed)
    local functions, own = {}, {}
    return setmetatable({}, {
        __metatable = name,
        __index = function(_, member)
            local value = functions[member]
            if value ~= nil then return value end
            if not listed[member] then return own[member] end
            value = source[member]
            if type(value) == "function" then functions[member] = value end
            return value
        end,
        __newindex = function(_, member, value)
            if not listed[member] then
                own[member] = value
            elseif functions[member] ~= nil or rawget(source, member) ~= nil then
                error(name .. "." .. tostring(member) .. " is read-only", 2)
            else
                source[member] = value
            end
        end,
    })
end

local allowed = pick(_G, AllowList.globals)
for name, members in pairs(AllowList.libraries) do
    allowed[name] = pick(_G[name], members)
end

-- The members that each helper shows, by the helper's name.
local listings = {}
local function give(name, source)
    local listed, shellMembers = names(AllowList.helpers[name]), AllowList.shell[name] or ""
    for member in shellMembers:gmatch("%S+") do
        listed[member] = true
    end
    listings[name] = listed
    if AllowList.views[name] then
        allowed[name] = view(name, source, listed)
        return
    end
    local copy = pick(source, AllowList.helpers[name] or "")
    for member in shellMembers:gmatch("%S+") do
        copy[member] = source[member]
    end
    allowed[name] = copy
end
for name in pairs(AllowList.helpers) do
    give(name, assert(_G[name], name))
end
for name in pairs(AllowList.shell) do
    if not listings[name] and _G[name] then give(name, _G[name]) end
end

allowed.EventManager =
    pick(EventManager, "AddEventHandle RemoveEventHandle RemoveEventHandleBySign SendLocalEvent ConcatKey")

-- The events that carry the user's friends and messages are the framework's: a map's handler never hears them.
local private = {}
for _, key in ipairs(AllowList.privateEvents or {}) do
    private[tostring(key)] = true
end
local function IsPrivate(key)
    local text = tostring(key)
    return private[text] or private[text:match("^([^_]+)_") or ""]
end
function allowed.EventManager.AddEventHandle(key, action)
    if IsPrivate(key) then error("the event " .. tostring(key) .. " is not for maps", 2) end
    return EventManager.AddEventHandle(key, action)
end
allowed.___Factory = pick(Objects, "GetLuaObjectWithGuid")
allowed.time = Tasks.Time
allowed._G = {} -- For the scripts of one side to share.

local Sandbox = { environmentMetatable = { __index = allowed, __metatable = "globals" } }

function Sandbox.NewEnvironment()
    return setmetatable({}, Sandbox.environmentMetatable)
end

-- Compiles text, never bytecode, into a function that sees only `environment`. Nil and the error if that fails.
function Sandbox.Compile(source, chunkName, environment)
    local chunk, failure = loadstring(source, chunkName)
    return chunk and setfenv(chunk, environment), failure
end

function allowed.loadstring(source)
    if type(source) ~= "string" then error("loadstring takes a text", 2) end
    return Sandbox.Compile(source, "loadstring", Sandbox.NewEnvironment())
end

-- The handler runs after the stack has unwound. The real one would run it inside the watchdog's hook, out of its reach.
local function handled(handler, succeeded, ...)
    if succeeded then return true, ... end
    return false, select(2, pcall(handler, Tasks.ForAuthor((...))))
end
function allowed.xpcall(action, handler, ...)
    return handled(handler, pcall(action, ...))
end

local function caught(succeeded, ...)
    if succeeded then return true, ... end
    return false, Tasks.ForAuthor((...))
end
function allowed.pcall(action, ...)
    return caught(pcall(action, ...))
end

local function printer(isWarning)
    return function(...)
        local texts = { ... }
        for index = 1, select("#", ...) do
            texts[index] = tostring(texts[index])
        end
        local caller = debug.getinfo(2, "Sl")
        local guid, path = (caller and caller.source or ""):match("^#(%-?%d+)#([^@]*)")
        local line = guid and caller.currentline - 1 or 0 -- One line of ours comes before the author's code.
        host.Print(isWarning, table.concat(texts, "\t"), tonumber(guid) or -1, path, line)
    end
end
allowed.print, allowed.warn = printer(false), printer(true)

-- The encoder builds its text outside the memory cap and cannot be interrupted, so the value is measured first.
local function measure(value, left, depth)
    left = left - JSON_BYTES_PER_VALUE - (type(value) == "string" and #value or 0)
    if left < 0 or depth > MAX_JSON_DEPTH then error("the value is too large or too deep to encode", 0) end
    if type(value) == "table" then
        for key, item in next, value do
            left = measure(item, measure(key, left, depth), depth + 1)
        end
    end
    return left
end

local function encode(value)
    measure(value, MAX_JSON_BYTES, 0)
    return cjson.encode(value)
end

local function safe(action)
    return function(value)
        local succeeded, result = pcall(action, value)
        if succeeded then return result end
        return nil, result
    end
end

-- What `require` gives for a name.
Sandbox.modules = {
    ["cjson"] = { encode = encode, decode = cjson.decode, null = cjson.null },
    ["cjson.safe"] = { encode = safe(encode), decode = safe(cjson.decode), null = cjson.null },
}

-- Gives maps one more member of a viewed table, as if it were listed: for the program's tests, which bind helpers of
-- their own. Map code cannot reach the sandbox.
function Sandbox.Allow(name, member)
    listings[name][member] = true
end

function Sandbox.SetRequire(require)
    allowed.require = require
end

return Sandbox
