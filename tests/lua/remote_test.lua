-- Event objects: what crosses between client and server scripts as text, and what a forged text does.

local host = require("host")

describe("an event object", function()
    local Objects, EventManager, methods, sent

    local door = { QV___Guid = 31 }

    -- The handlers of one of the door's events, as a script connects them.
    local function listen(key)
        local heard = {}
        host.RunTask(function()
            Objects.GetSignal(door, { key = key, payload = "self" }):Connect(function(...)
                heard[#heard + 1] = { n = select("#", ...), ... }
            end)
        end, 1)
        return heard
    end

    before_each(function()
        sent = {}
        host.Start({
            CoreFunction = {
                FireServer = function(text) sent[#sent + 1] = text end,
                FireClient = function(uid, text) sent[#sent + 1] = uid .. ":" .. text end,
                FireAllClient = function(text) sent[#sent + 1] = text end,
            },
        })
        EventManager = require("Module.EventManager")
        Objects = require("Module.Objects")
        require("Module.Remote")
        methods = Objects.methods
    end)
    after_each(host.Stop)

    it("hands the server's handlers the client's values as they were", function()
        local heard = listen("FromClient")
        local values = { 0.1, -0, 1 / 0, -1 / 0, "text", true, false, { 1, { deep = "x" }, [5] = "hole" } }
        methods.FireServer(door, unpack(values))
        assert.matches('^QV%[31,', sent[1])
        EventManager.CallEvents("ReciveEvent", sent[1], 7)
        assert.are.equal(1, #heard)
        assert.are.same({ n = 9, 7, unpack(values) }, heard[1])
    end)

    it("keeps the place of a nil among the arguments", function()
        local heard = listen("FromServer")
        methods.FireAllClients(door, nil, 2, nil)
        EventManager.CallEvents("ReciveEvent", sent[1])
        assert.are.same({ n = 3, nil, 2, nil }, heard[1])
    end)

    it("refuses to send what is too large or cannot travel", function()
        local big = {}
        for index = 1, 5000 do big[index] = index end
        assert.has_error(function() methods.FireServer(door, big) end, "the arguments are too large")
        local deep = {}
        for _ = 1, 20 do deep = { deep } end
        assert.has_error(function() methods.FireServer(door, deep) end, "the arguments are too large")
        assert.has_error(function() methods.FireClient(door, 2, print) end, "a function cannot be sent")
        assert.are.same({}, sent)
    end)

    it("ignores a text that it cannot have written", function()
        local heard = listen("FromServer")
        for _, forged in ipairs({ "QV", "QV[", 'QV["31"]', 'QV[31,["nothing"]]', 'QV[31,["number","x"]]',
            "QV[31," .. ("["):rep(30) .. ("]"):rep(30) .. "]", "plain text", 5 }) do
            EventManager.CallEvents("ReciveEvent", forged)
        end
        assert.are.same({}, heard)
    end)
end)
