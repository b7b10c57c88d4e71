-- Everything that map code can reach. Maps are strangers' code: what is not listed here does not exist for them.
-- Scripts get copies of the libraries, so nothing that they change reaches the framework.

local EventManager = require("Module.EventManager")
local Objects = require("Module.Objects")
local Tasks = require("Module.Tasks")
local cjson = require("cjson")

local host = __host

local GLOBALS = [[
    _VERSION assert error getmetatable ipairs next pairs pcall rawequal rawget rawset select setmetatable tonumber
    tostring type unpack
    wait WaitForFixedUpdate WaitForEndOfFrame
    Vector2 Vector3 Vector4 Quaternion Color Ray Bounds int64 uint64 World QVTween QVTweenService KeyCode
]]

local LIBRARIES = {
    math = [[abs acos asin atan atan2 ceil cos cosh deg exp floor fmod frexp huge ldexp log log10 max min modf pi pow
        rad random randomseed sin sinh sqrt tan tanh]],
    string = "byte char find format gmatch gsub len lower match rep reverse sub upper",
    table = "concat insert maxn remove sort",
    os = "clock date difftime time",
    coroutine = "create resume running start status stop wrap yield",
    UpdateBeat = "Connect Wait",
    FixedUpdateBeat = "Connect Wait",
    LateUpdateBeat = "Connect Wait",
    CoreFunction = "FireServer FireClient FireAllClient",
    TransformHelper = "Server_SyncPosition Server_SyncRotation Server_SyncScale",
}

-- The program's shell offers these; a test that runs scripts without the shell goes without them.
local SHELL_LIBRARIES = {
    AiServiceCSharp = "CalculateNavMesh GetPath AgentMoveToPoint",
    PhysicsHelper = "HumanoidSeatServer GetSpeed",
}
-- And these members of the libraries above.
local SHELL_MEMBERS = {
    CoreFunction = "SeatStateChange WheelStateChange PlayerSeatStateChange ResetCarPosition",
}

-- ScriptApiHelper is allowed as a whole, but for the watchdog's controls.
local HIDDEN_HELPERS = { ScriptPushStep = true, ScriptPopStep = true, SetTimeoutCheckEnable = true }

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

local function pick(source, names)
    local picked = {}
    for name in names:gmatch("%S+") do
        picked[name] = assert(source[name], name)
    end
    return picked
end

local allowed = pick(_G, GLOBALS)
for name, members in pairs(LIBRARIES) do
    allowed[name] = pick(_G[name], members)
end
for name, members in pairs(SHELL_LIBRARIES) do
    if _G[name] then allowed[name] = pick(_G[name], members) end
end
for name, members in pairs(SHELL_MEMBERS) do
    for member in members:gmatch("%S+") do
        allowed[name][member] = _G[name][member]
    end
end
allowed.EventManager =
    pick(EventManager, "AddEventHandle RemoveEventHandle RemoveEventHandleBySign SendLocalEvent ConcatKey")
allowed.___Factory = pick(Objects, "GetLuaObjectWithGuid")
allowed.time = Tasks.Time
allowed._G = {} -- For the scripts of one side to share.

local helper = ScriptApiHelper
allowed.ScriptApiHelper = setmetatable({}, {
    __metatable = "ScriptApiHelper",
    __index = function(cache, name)
        if HIDDEN_HELPERS[name] then return nil end
        local value = helper[name]
        if type(value) == "function" then rawset(cache, name, value) end
        return value
    end,
    __newindex = function(_, name, value)
        if rawget(helper, name) ~= nil then error("ScriptApiHelper." .. tostring(name) .. " is read-only", 2) end
        helper[name] = value
    end,
})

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
    return false, select(2, pcall(handler, (...)))
end
function allowed.xpcall(action, handler, ...)
    return handled(handler, pcall(action, ...))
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

function Sandbox.SetRequire(require)
    allowed.require = require
end

return Sandbox
