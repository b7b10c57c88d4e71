-- What the program binds for the framework, as far as the framework's own tests need it, and a fresh start of the
-- framework's modules for each test. The modules read these globals when they load.

local host = {}
local told

-- The program runs its Lua with the compiler off.
jit.off()

local MODULES = { "Module.AllowList", "Module.EventManager", "Module.Framework", "Module.Handlers", "Module.Objects",
    "Module.Remote", "Module.Sandbox", "Module.Scripts", "Module.Tasks" }

local original = {
    gsub = string.gsub, format = string.format, sort = table.sort, resume = coroutine.resume, wrap = coroutine.wrap,
}
local GLOBALS = { "__host", "ScriptApiHelper", "PhysicsHelper", "LuaProfilerHelper", "CoreFunction", "TransformHelper",
    "GoTreeHelper", "QVTweenService", "World", "QVTween", "KeyCode", "Vector2", "Vector3", "Vector4", "Quaternion",
    "Color", "Ray",
    "Bounds", "int64", "uint64", "Curve", "ColorGradient", "G11NUtils", "LanguageTableData", "TargetLanguageData",
    "TrailWidth", "ParticleFourValueSwitch", "ParticleFourVector3Switch", "ParticleMinorityValueSwitch",
    "ParticleNoLableMinorityVector3Switch", "ValueStream", "HitResult", "wait",
    "WaitForSeconds", "WaitForFixedUpdate",
    "WaitForEndOfFrame", "Yield", "StopCoroutine",
    "UpdateBeat", "FixedUpdateBeat", "LateUpdateBeat", "Update", "FixedUpdate", "LateUpdate", "EventManager",
    "___Factory", "__EvnMetatable", "__RunScript" }

local function class(name)
    return setmetatable({ New = function(...) return { ... } end }, { __metatable = name })
end

-- Installs the stand-ins, loads Support.lua as every state does first, and returns what the host has been told.
-- `globals` adds to or replaces the stand-ins.
function host.Start(globals)
    for _, name in ipairs(MODULES) do
        package.loaded[name] = nil
    end
    told = { errors = {}, printed = {}, nativeChecks = 0, steps = 0, now = 0,
        wanted = { update = true, fixed = true, late = true } }
    _G.__host = {
        ScriptAsleep = "asleep", ObjectDestroyed = "destroyed",
        World = function() return 1 end,
        FindObject = function(guid) return told.objects and told.objects[guid] end,
        CheckNativeStack = function() told.nativeChecks = told.nativeChecks + 1 end,
        WantBeats = function(update, fixed, late) told.wanted = { update = update, fixed = fixed, late = late } end,
        Now = function() return told.now end,
        ReportError = function(text) told.errors[#told.errors + 1] = text end,
        Print = function(isWarning, text, guid, path, line)
            local printed = { warning = isWarning, text = text, guid = guid, path = path, line = line }
            told.printed[#told.printed + 1] = printed
        end,
    }
    _G.ScriptApiHelper = {
        ScriptPushStep = function() told.steps = told.steps + 1 end,
        ScriptPopStep = function() told.steps = told.steps - 1 end,
        SetTimeoutCheckEnable = function() end,
        GetObjectIndex = function() return 0 end,
    }
    _G.PhysicsHelper = {}
    _G.LuaProfilerHelper = { profilerOpen = false, RemoveProfilerInfoFromLua = function() end }
    _G.CoreFunction = { FireServer = print, FireClient = print, FireAllClient = print }
    _G.TransformHelper = { Server_SyncPosition = print, Server_SyncRotation = print, Server_SyncScale = print }
    _G.GoTreeHelper = { IsGoTreeValid = print, GetObjectConfig = print, GetAllObjList = print, UpdateCorePart = print }
    -- A variable of a bound table lives outside it, behind its metatable.
    local variables = { tweenID = 7 }
    _G.QVTweenService = setmetatable({ CreateTween = print, Delay = print }, {
        __index = variables,
        __newindex = function(_, name, value) variables[name] = value end,
    })
    _G.World = { Owner = 1 }
    for _, name in ipairs({ "QVTween", "KeyCode", "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Ray",
        "Bounds", "int64", "uint64", "Curve", "ColorGradient", "G11NUtils", "LanguageTableData",
        "TargetLanguageData", "TrailWidth", "ParticleFourValueSwitch", "ParticleFourVector3Switch",
        "ParticleMinorityValueSwitch", "ParticleNoLableMinorityVector3Switch", "ValueStream", "HitResult" }) do
        _G[name] = class(name)
    end
    for name, value in pairs(globals or {}) do
        _G[name] = value
    end
    dofile("content/lua/Support.lua")
    return told
end

-- Puts back what the framework changes in the libraries, which the test runner shares.
function host.Stop()
    string.gsub, string.format, table.sort = original.gsub, original.format, original.sort
    coroutine.resume, coroutine.wrap = original.resume, original.wrap
    coroutine.start, coroutine.stop = nil, nil
    debug.getmetatable("").__metatable = nil
    for _, name in ipairs(GLOBALS) do
        _G[name] = nil
    end
end

-- Runs `action` as a task of a new owner, the way the host runs a script, and returns the owner.
function host.RunTask(action, guid)
    local Tasks = require("Module.Tasks")
    local owner = { alive = true, guid = guid, path = guid and "Workspace.Script" }
    Tasks.Spawn(owner, action)
    return owner
end

-- The update beat of a frame of `seconds`, which the host keeps the time of whether it calls the beat or not. With
-- `heeds`, it calls it only while the framework says that something waits for it.
function host.Update(seconds, heeds)
    told.now = told.now + seconds
    if told.wanted.update or not heeds then Update(seconds, seconds) end
end

-- One frame of the host: the update, the fixed step and the late update, each only while the framework says that
-- something waits for it.
function host.Frame(seconds)
    host.Update(seconds or 1 / 60, true)
    if told.wanted.fixed then FixedUpdate(1 / 48) end
    if told.wanted.late then LateUpdate() end
end

return host
