-- The globals of map code: what the allow list gives, how, and the functions that the sandbox puts in place.

local host = require("host")

describe("the sandbox", function()
    local told

    local function sandbox(list)
        if list then package.loaded["Module.AllowList"] = list end
        return require("Module.Sandbox")
    end

    -- The real allow list with other helpers.
    local function listing(helpers)
        local list = {}
        for key, value in pairs(require("Module.AllowList")) do
            list[key] = value
        end
        list.helpers = helpers
        package.loaded["Module.AllowList"] = nil
        return list
    end

    local function run(environment, source, chunkName)
        local chunk = assert(require("Module.Sandbox").Compile(source, chunkName or "test", environment))
        return chunk()
    end

    before_each(function() told = host.Start() end)
    after_each(host.Stop)

    it("gives maps what is listed and nothing else", function()
        local environment = sandbox().NewEnvironment()
        for _, name in ipairs({ "io", "debug", "package", "jit", "getfenv", "setfenv", "load", "dofile", "loadfile",
            "collectgarbage", "module", "newproxy", "__host", "LuaProfilerHelper", "Update", "StopCoroutine" }) do
            assert.is_nil(environment[name], name)
        end
        assert.is_nil(environment.os.execute)
        assert.is_nil(environment.string.dump)
        assert.is_nil(environment.coroutine.close)
        for _, name in ipairs({ "print", "warn", "pairs", "wait", "Vector3", "World", "EventManager", "time" }) do
            assert.is_not_nil(environment[name], name)
        end
        assert.are.equal(math.floor, environment.math.floor)
        assert.are.equal(string.upper, environment.string.upper)
        assert.are.equal("string", getmetatable(""))
    end)

    it("gives each side copies of the libraries, whose changes stay in the maps' copy", function()
        local environment = sandbox().NewEnvironment()
        run(environment, "string.upper, math.pi, CoreFunction.FireServer = nil, 3, nil x = 1 _G.shared = 2")
        assert.are.equal("A", ("a"):upper())
        assert.is_near(3.14159, math.pi, 1e-5)
        assert.are.equal(print, CoreFunction.FireServer)
        assert.is_nil(rawget(_G, "x"))
        assert.are.equal(1, environment.x)
        local other = sandbox().NewEnvironment()
        assert.is_nil(other.x)
        assert.are.equal(2, other._G.shared)
        assert.are.equal(3, other.math.pi)
    end)

    it("refuses a name that the list gives twice, naming both places", function()
        for _, helpers in ipairs({
            { ScriptApiHelper = "Listed Other Listed" },
            { ScriptApiHelper = "Listed", CoreFunction = "FireServer" },
        }) do
            host.Stop()
            told = host.Start()
            ScriptApiHelper.Listed = function() end
            local list = listing(helpers)
            list.shell = { ScriptApiHelper = helpers.CoreFunction and "Listed" or "" }
            local ok, message = pcall(sandbox, list)
            assert.is_false(ok)
            assert.matches("ScriptApiHelper.Listed twice: in helpers.ScriptApiHelper and in "
                .. (helpers.CoreFunction and "shell" or "helpers") .. ".ScriptApiHelper", message, 1, true)
        end
    end)

    it("keeps a helper out of reach until it is listed, and then lets nobody replace it", function()
        ScriptApiHelper.Listed = function() return "listed" end
        ScriptApiHelper.Unlisted = function() return "unlisted" end
        local list = listing({ ScriptApiHelper = "Listed Later", CoreFunction = "FireServer" })
        local environment = sandbox(list).NewEnvironment()
        local helper = environment.ScriptApiHelper
        assert.are.equal("listed", helper.Listed())
        assert.is_nil(helper.Unlisted)
        assert.is_nil(helper.ScriptPushStep)
        assert.is_nil(environment.TransformHelper)
        assert.are.equal("ScriptApiHelper", getmetatable(helper))

        assert.has_error(function() run(environment, "ScriptApiHelper.Listed = print") end)
        assert.are.equal("listed", ScriptApiHelper.Listed())
        run(environment, "ScriptApiHelper.Unlisted = 5")
        assert.are.equal(5, helper.Unlisted)
        assert.are.equal("unlisted", ScriptApiHelper.Unlisted())

        -- A listed name that is bound later is seen from then on.
        assert.is_nil(helper.Later)
        ScriptApiHelper.Later = function() return "later" end
        assert.are.equal("later", helper.Later())
    end)

    it("shows a viewed table's variables as they are now, and sets them there", function()
        local tweens = sandbox().NewEnvironment().QVTweenService
        assert.are.equal(7, tweens.tweenID)
        QVTweenService.tweenID = 8
        assert.are.equal(8, tweens.tweenID)
        tweens.tweenID = 9
        assert.are.equal(9, QVTweenService.tweenID)
    end)

    it("gives the members that only the shell binds where it does", function()
        assert.is_nil(sandbox().NewEnvironment().AiServiceCSharp)
        host.Stop()
        host.Start({
            AiServiceCSharp = { GetPath = print, CalculateNavMesh = print, AgentMoveToPoint = print, Other = print },
            CoreFunction = { FireServer = print, FireClient = print, FireAllClient = print, SeatStateChange = print,
                DestoryGameAllEntity = print },
        })
        local environment = sandbox().NewEnvironment()
        assert.are.equal(print, environment.AiServiceCSharp.GetPath)
        assert.is_nil(environment.AiServiceCSharp.Other)
        assert.are.equal(print, environment.CoreFunction.SeatStateChange)
        assert.is_nil(environment.CoreFunction.DestoryGameAllEntity)
    end)

    it("compiles loadstring's text into a new environment of its own", function()
        local environment = sandbox().NewEnvironment()
        environment.secret = 1
        local chunk = environment.loadstring("shared = 2 return secret, io, ...")
        assert.are.same({ nil, nil, "argument" }, { chunk("argument") })
        assert.is_nil(environment.shared)
        local missing, failure = environment.loadstring("return +")
        assert.is_nil(missing)
        assert.matches("unexpected symbol", failure)
        assert.has_error(function() environment.loadstring(print) end, "loadstring takes a text")
    end)

    it("runs xpcall's handler after the failing call has unwound", function()
        local environment = sandbox().NewEnvironment()
        local depth
        local function handler(message)
            depth = debug.traceback():gsub("[^\n]", ""):len()
            return "handled " .. message
        end
        assert.are.same({ false, "handled x" }, { environment.xpcall(function() error("x", 0) end, handler) })
        local shallow = depth
        assert.are.same({ true, 1, 2 }, { environment.xpcall(function(a, b) return a, b end, handler, 1, 2) })
        assert.are.same({ false, "nil" }, { environment.xpcall(error, tostring) })
        local function deep(n)
            if n == 0 then error("x", 0) end
            deep(n - 1)
        end
        environment.xpcall(deep, handler, 20)
        assert.are.equal(shallow, depth)
    end)

    it("prints with the script and line that the author sees", function()
        local environment = sandbox().NewEnvironment()
        run(environment, "\nprint('a', nil, 3) warn(true)", "#12#Workspace.Door.lua@")
        run(environment, "print()")
        assert.are.same({
            { warning = false, text = "a\tnil\t3", guid = 12, path = "Workspace.Door.lua", line = 1 },
            { warning = true, text = "true", guid = 12, path = "Workspace.Door.lua", line = 1 },
            { warning = false, text = "", guid = -1, path = nil, line = 0 },
        }, told.printed)
    end)

    it("measures what JSON is asked to encode, and the safe module answers with nil and the error", function()
        local modules = sandbox().modules
        assert.are.equal('{"a":[1,2]}', modules.cjson.encode({ a = { 1, 2 } }))
        local deep = {}
        for _ = 1, 101 do deep = { deep } end
        assert.has_error(function() modules.cjson.encode(deep) end, "the value is too large or too deep to encode")
        local wide = {}
        for _ = 1, 20 do wide = { wide, wide } end
        assert.are.same({ nil, "the value is too large or too deep to encode" }, { modules["cjson.safe"].encode(wide) })
        assert.are.same({ 1, 2 }, modules["cjson.safe"].decode("[1,2]"))
        local nothing, failure = modules["cjson.safe"].decode("[1,")
        assert.is_nil(nothing)
        assert.is_string(failure)
    end)

    it("checks the native stack before each function that calls back into Lua", function()
        sandbox()
        local before = told.nativeChecks
        string.gsub("ab", ".", function() end)
        string.format("%s", "x")
        table.sort({ 2, 1 }, function(a, b) return a < b end)
        coroutine.resume(coroutine.create(function() end))
        coroutine.wrap(function() end)()
        assert.are.equal(before + 5, told.nativeChecks)
    end)
end)
