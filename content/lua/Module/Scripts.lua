-- The life of a map's scripts: starting them for the host, loading module scripts, and ending both.

local EventManager = require("Module.EventManager")
local Objects = require("Module.Objects")
local Sandbox = require("Module.Sandbox")
local Tasks = require("Module.Tasks")

local host = __host

local Scripts = {}

local owners = {} -- The running scripts, by GUID.
local modules = {} -- By GUID: { thread, waiters } while loading, then { failure } or { result }.

local function finish(guid)
    local owner = owners[guid]
    if not owner then return end
    EventManager.SendLocalEvent("ScriptDestroyClear_" .. guid)
    owners[guid], modules[guid], owner.alive = nil, nil, false
    EventManager.RemoveEventHandleBySign(guid)
    LuaProfilerHelper.RemoveProfilerInfoFromLua(guid, owner.world)
end

-- The host tells of a script that falls asleep; one that is destroyed is seen only as an object.
EventManager.After(host.ScriptAsleep, finish)
EventManager.After(host.ObjectDestroyed, finish)

local function begin(guid, chunkName)
    finish(guid)
    Tasks.NotePlace(guid, chunkName)
    Objects.WatchDestruction(guid)
    owners[guid] = { alive = true, guid = guid, world = host.World(), path = chunkName:match("^#[^#]*#(.*)%.lua@") }
    return owners[guid]
end

-- Runs a wrapped source up to its first wait, and returns the error if there was one. The wrapper's first statements
-- need these three names, and then give the script its own globals: no text can come before them.
function Scripts.Run(code, chunkName, guid)
    local forWrapper = { setmetatable = setmetatable, setfenv = setfenv, __EvnMetatable = Sandbox.environmentMetatable }
    local chunk, syntaxError = Sandbox.Compile(code, chunkName, forWrapper)
    if not chunk then return syntaxError end

    local owner = begin(guid, chunkName)
    owner.starting = true
    local _, failure = Tasks.Run(owner, chunk)
    return owner.failure or failure
end

-- A module is a script of its own, so what it connects outlives the script that required it first.
local function startModule(script)
    local guid = script.QV___Guid
    local chunkName = ("#%d#%s.lua@"):format(guid, script:GetFullName())
    local source = "local script = ...\n" .. script.LuaCode
    local chunk, syntaxError = Sandbox.Compile(source, chunkName, Sandbox.NewEnvironment())
    local owner = begin(guid, chunkName)
    local module = { waiters = {} }
    modules[guid] = module

    local function settle(succeeded, result)
        local waiters = module.waiters
        module.waiters, module.succeeded, module.result = nil, succeeded, result
        for _, ticket in ipairs(waiters) do
            Tasks.Wake(ticket)
        end
    end

    local _, failure = Tasks.Run(owner, function()
        module.thread = coroutine.running()
        if chunk then settle(pcall(chunk, script)) else settle(false, syntaxError) end
    end)
    if failure and module.waiters then settle(false, failure) end
    return module
end

Sandbox.SetRequire(function(script)
    if type(script) == "string" then
        local library = Sandbox.modules[script]
        if not library then error("module '" .. script .. "' not found", 2) end
        return library
    end
    if type(script) ~= "userdata" or getmetatable(script) ~= "Object" or not script:IsA("LuaModuleScript") then
        error("require takes a module script", 2)
    end

    local module = modules[script.QV___Guid] or startModule(script)
    if module.waiters then
        if coroutine.status(module.thread) ~= "suspended" then error(script.Name .. " requires itself", 2) end
        table.insert(module.waiters, Tasks.Suspend())
        coroutine.yield()
    end
    if not module.succeeded then error(module.result, 0) end
    return module.result
end)

return Scripts
