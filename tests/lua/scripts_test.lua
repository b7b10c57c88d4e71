-- A map's scripts as the host starts them: wrapped, in environments of their own, as tasks that end with the script,
-- and the module scripts that they require.

local host = require("host")

describe("a script", function()
    local Scripts, EventManager, told, shared

    -- As the host wraps a script: its first statements give it its own globals and start its body as a task.
    local function wrap(code)
        return "local tEnv = {} setmetatable(tEnv, __EvnMetatable) setfenv(1, tEnv) coroutine.start(function()\n" ..
            code .. "\nend)"
    end

    local function start(guid, code)
        return Scripts.Run(wrap(code), ("#%d#Workspace.Script%d.lua@"):format(guid, guid), guid)
    end

    local function printed()
        local texts = {}
        for index, line in ipairs(told.printed) do
            texts[index] = line.text
        end
        told.printed = {}
        return table.concat(texts, "|")
    end

    local function moduleScript(guid, code)
        local object = newproxy(true)
        local metatable = getmetatable(object)
        metatable.__metatable = "Object"
        metatable.__index = {
            QV___Guid = guid, LuaCode = code, Name = "Module" .. guid,
            IsA = function(_, class) return class == "LuaModuleScript" end,
            GetFullName = function() return "Workspace.Module" .. guid end,
        }
        return object
    end

    before_each(function()
        told = host.Start()
        Scripts = require("Module.Scripts")
        EventManager = require("Module.EventManager")
        shared = require("Module.Sandbox").environmentMetatable.__index._G
    end)
    after_each(host.Stop)

    it("has globals of its own and nothing of the wrapper's", function()
        assert.is_nil(start(1, "x = 'one' wait() print(x, setfenv, __EvnMetatable, tEnv == nil)"))
        assert.is_nil(start(2, "print(x) _G.seen = 'by both'"))
        host.Frame()
        assert.are.equal("nil|one\tnil\tnil\tfalse", printed())
        assert.are.equal("by both", shared.seen)
    end)

    it("returns its syntax error and the error of its body before the first wait; a later one is reported", function()
        assert.matches("Script1.lua@\"%]:2: unexpected symbol", start(1, "x = = 1"))
        assert.matches('^%[string "#2#Workspace.Script2.lua@"%]:3: early', start(2, "\nerror('early')"))
        assert.is_nil(start(3, "wait() error('late')"))
        host.Frame()
        assert.matches("Script3.lua@\"%]:2: late", told.errors[1])
    end)

    it("ends with its handlers and tasks when it falls asleep, and may be started again", function()
        start(1, "EventManager.AddEventHandle('Go', function() print('handled') end) wait() print('woken')")
        EventManager.CallEvents("Go")
        assert.are.equal("handled", printed())
        EventManager.CallEvents(__host.ScriptAsleep, 1)
        EventManager.CallEvents("Go")
        host.Frame()
        assert.are.equal("", printed())

        start(1, "EventManager.AddEventHandle('Go', function() print('again') end)")
        EventManager.CallEvents("Go")
        assert.are.equal("again", printed())
    end)

    it("runs a callback that the host keeps as a task of the script that gave it, while that lives", function()
        local adapt, heard = nil, {}
        __host.SetCallbackAdapter = function(adapter) adapt = adapter end
        require("Module.Framework").Start()
        local callback
        local owner = host.RunTask(function()
            callback = adapt(function(value)
                heard[#heard + 1] = value
                wait()
                heard[#heard + 1] = "after " .. value
            end)
        end, 5)
        callback("first")
        assert.are.same({ "first" }, heard)
        host.Frame()
        assert.are.same({ "first", "after first" }, heard)
        owner.alive = false
        callback("second")
        assert.are.same({ "first", "after first" }, heard)
    end)

    it("requires a module script once, and waits while it loads", function()
        shared.slow = moduleScript(10, "print('loading') wait() return { answer = 42 }")
        start(1, "print('first', require(_G.slow).answer)")
        start(2, "print('second', require(_G.slow).answer)")
        assert.are.equal("loading", printed())
        host.Frame()
        assert.are.equal("first\t42|second\t42", printed())
        start(3, "print('third', require(_G.slow).answer)")
        assert.are.equal("third\t42", printed())
    end)

    it("hands the requirer a module's error, and refuses a module that requires itself or what is no module", function()
        shared.broken = moduleScript(10, "error('broken module', 0)")
        shared.itself = moduleScript(11, "wait() return require(script)")
        start(1, "print(pcall(require, _G.broken))")
        start(2, "print(select(2, pcall(require, _G.itself)))")
        start(3, "print(select(2, pcall(require, 'Module.Tasks')), select(2, pcall(require, {})))")
        start(4, "print(require('cjson.safe').decode('[1'))")
        host.Frame()
        local lines = printed()
        assert.matches("false\tbroken module", lines)
        assert.matches("Module11 requires itself", lines)
        assert.matches("module 'Module.Tasks' not found.*require takes a module script", lines)
        assert.matches("nil\tExpected", lines)
    end)
end)
