-- Tasks: waiting for time and for the beats of a frame, stopping, and the end of an owner.

local host = require("host")

describe("a task", function()
    local Tasks, told

    before_each(function()
        told = host.Start()
        Tasks = require("Module.Tasks")
    end)
    after_each(host.Stop)

    it("sleeps until its time has passed, and hears how long it slept", function()
        local woken = {}
        host.RunTask(function()
            woken[#woken + 1] = wait(0.25)
            woken[#woken + 1] = wait()
        end)
        assert.are.same({}, woken)
        host.Frame(0.1)
        host.Frame(0.1)
        assert.are.same({}, woken)
        host.Frame(0.1)
        assert.are.equal(1, #woken)
        assert.is_near(0.3, woken[1], 1e-9)
        host.Frame(0.5)
        assert.is_near(0.5, woken[2], 1e-9)
        assert.are.equal(0.8, Tasks.Time())
    end)

    it("waits for the beat that it names, in the order of a frame", function()
        local heard = {}
        for _, beat in ipairs({ "WaitForEndOfFrame", "WaitForFixedUpdate", "wait" }) do
            host.RunTask(function()
                _G[beat]()
                heard[#heard + 1] = beat
            end)
        end
        host.Frame()
        assert.are.same({ "wait", "WaitForFixedUpdate", "WaitForEndOfFrame" }, heard)
    end)

    it("that falls asleep while others wake waits for the next beat", function()
        local rounds = 0
        host.RunTask(function()
            wait()
            host.RunTask(function()
                wait()
                rounds = rounds + 1
            end)
        end)
        host.Frame()
        assert.are.equal(0, rounds)
        host.Frame()
        assert.are.equal(1, rounds)
    end)

    it("is never woken once stopped or once its owner has ended", function()
        local woken = 0
        local stopped = host.RunTask(function()
            coroutine.stop(coroutine.running())
            wait()
            woken = woken + 1
        end)
        local ended = host.RunTask(function()
            wait()
            woken = woken + 1
        end)
        ended.alive = false
        host.Frame()
        host.Frame()
        assert.are.equal(0, woken)
        assert.is_true(stopped.alive)
    end)

    it("reports its error with the script's place, and the others go on", function()
        local after = false
        host.RunTask(function()
            wait()
            error("broken")
        end, 12)
        host.RunTask(function()
            wait()
            after = true
        end)
        host.Frame()
        assert.is_true(after)
        assert.are.equal(1, #told.errors)
        assert.matches('^%[string "#12#Workspace%.Script%.lua@"%]:1: .*broken', told.errors[1])
    end)

    it("refuses to wait outside a task and to wait for anything but seconds", function()
        assert.has_error(function() wait() end, "only a task can wait: use coroutine.start")
        host.RunTask(function() wait("soon") end)
        assert.matches("wait takes a number of seconds", told.errors[1])
    end)

    it("marks only the outermost entry for the watchdog, and no deeper than its limit", function()
        local deepest, steps = 0, {}
        local function nest(depth)
            deepest = math.max(deepest, depth)
            steps[#steps + 1] = told.steps
            coroutine.start(nest, depth + 1)
        end
        host.RunTask(function() nest(1) end)
        assert.are.equal(48, deepest)
        assert.matches("too many nested events or tasks", told.errors[1])
        for _, step in ipairs(steps) do
            assert.are.equal(1, step)
        end
        assert.are.equal(0, told.steps)
    end)

    it("started with coroutine.start runs at once up to its first wait", function()
        local order = {}
        host.RunTask(function()
            coroutine.start(function()
                order[#order + 1] = "inner"
                wait()
                order[#order + 1] = "inner woken"
            end)
            order[#order + 1] = "outer"
        end)
        assert.are.same({ "inner", "outer" }, order)
        host.Frame()
        assert.are.same({ "inner", "outer", "inner woken" }, order)
    end)
end)
