-- The event dispatcher: the scripts' handlers, the framework's observers around them, and signals.

local host = require("host")

describe("the event dispatcher", function()
    local EventManager, Handlers, told, heard

    local function recorder(name)
        return function(...) heard[#heard + 1] = name .. ":" .. table.concat({ ... }, ",") end
    end

    before_each(function()
        told = host.Start()
        EventManager = require("Module.EventManager")
        Handlers = require("Module.Handlers")
        heard = {}
    end)
    after_each(host.Stop)

    it("calls the framework before and after the scripts' handlers, in the order they were added", function()
        EventManager.After(5, recorder("after"))
        EventManager.Before(5, recorder("before"))
        host.RunTask(function()
            EventManager.AddEventHandle(5, recorder("first"))
            EventManager.AddEventHandle(5, recorder("second"))
        end, 1)
        EventManager.CallEvents(5, "a", "b")
        EventManager.CallEvents(6, "nobody")
        assert.are.same({ "before:a,b", "first:a,b", "second:a,b", "after:a,b" }, heard)

        heard = {}
        EventManager.SendLocalEvent(5, "c")
        assert.are.same({ "first:c", "second:c" }, heard)
    end)

    it("hands an event addressed to one id to the handlers under its joined key", function()
        EventManager.Before("Touched", recorder("before"))
        host.RunTask(function()
            EventManager.AddEventHandle(EventManager.ConcatKey("Touched", 7), recorder("seven"))
            EventManager.AddEventHandle(EventManager.ConcatKey("Touched", 8), recorder("eight"))
        end, 1)
        EventManager.CallConcatEvents("Touched", 7, "x")
        assert.are.same({ "before:7,x", "seven:x" }, heard)
    end)

    it("lets one handler fail or wait without holding up the next", function()
        host.RunTask(function()
            EventManager.AddEventHandle("Go", function() error("first fails") end)
            EventManager.AddEventHandle("Go", function() wait() heard[#heard + 1] = "woken" end)
            EventManager.AddEventHandle("Go", recorder("third"))
        end, 1)
        EventManager.CallEvents("Go")
        assert.are.same({ "third:" }, heard)
        assert.matches("first fails", told.errors[1])
        host.Frame()
        assert.are.same({ "third:", "woken" }, heard)
    end)

    it("removes handlers by function, by script and when it ends, also in the middle of a delivery", function()
        local second = recorder("second")
        host.RunTask(function()
            EventManager.AddEventHandle("Go", function()
                heard[#heard + 1] = "first"
                EventManager.RemoveEventHandle("Go", second)
                EventManager.AddEventHandle("Go", recorder("added meanwhile"))
            end)
            EventManager.AddEventHandle("Go", second)
        end, 1)
        host.RunTask(function() EventManager.AddEventHandle("Go", recorder("other script")) end, 2)
        EventManager.CallEvents("Go")
        assert.are.same({ "first", "other script:" }, heard)

        heard = {}
        EventManager.RemoveEventHandleBySign(1)
        EventManager.CallEvents("Go")
        assert.are.same({ "other script:" }, heard)

        heard = {}
        local ended = host.RunTask(function() EventManager.AddEventHandle("Go", recorder("ended")) end, 3)
        ended.alive = false
        host.RunTask(function() EventManager.AddEventHandle("Go", recorder("too late")) end, 3).alive = false
        EventManager.CallEvents("Go")
        assert.are.same({ "other script:" }, heard)
    end)

    it("refuses a handler that is no function", function()
        assert.has_error(function() EventManager.AddEventHandle("Go", "print") end,
            "AddEventHandle takes a key and a function")
        assert.has_error(function() EventManager.AddEventHandle(nil, print) end)
    end)

    it("gives signals that connect, disconnect and wait for the next firing", function()
        local lists = {}
        local signal = Handlers.NewSignal(lists, "key")
        local connection
        host.RunTask(function()
            connection = signal:Connect(recorder("connected"))
            local value = signal.Wait()
            heard[#heard + 1] = "waited for " .. value
        end, 1)
        Handlers.Fire(lists.key, "one")
        assert.are.same({ "connected:one", "waited for one" }, heard)

        connection.Disconnect()
        Handlers.Fire(lists.key, "two")
        assert.are.same({ "connected:one", "waited for one" }, heard)
        assert.is_nil(lists.key)
        assert.has_error(function() signal:Connect() end, "write signal:Connect(function)")
    end)
end)
