-- The three beats of a frame, which the host leaves out while nothing waits for them.

local host = require("host")

describe("the beats", function()
    local told

    before_each(function() told = host.Start() end)
    after_each(host.Stop)

    -- A frame as the program runs it: its fixed steps, the update, the late update. A host that heeds the framework
    -- calls each beat only while it is told that something waits for it.
    local function frame(heeds, steps, seconds)
        for _ = 1, steps do
            if told.wanted.fixed or not heeds then FixedUpdate(1 / 48) end
        end
        host.Update(seconds or 1 / 60, heeds)
        if told.wanted.late or not heeds then LateUpdate() end
    end

    -- Handlers that connect and disconnect one another from inside the beats, and tasks that wait for a beat from
    -- inside another; returns what they heard in 12 frames, and how many fixed and late beats the host left out.
    local function play(heeds)
        local heard, number = {}, 0
        local function note(text) heard[#heard + 1] = number .. " " .. text end
        host.RunTask(function()
            local calls = 0
            local first
            first = FixedUpdateBeat:Connect(function(step)
                calls = calls + 1
                note("first " .. step)
                if calls == 2 then
                    first:Disconnect()
                    local inner
                    inner = FixedUpdateBeat:Connect(function()
                        note("inner")
                        inner:Disconnect()
                    end)
                end
            end)
            local updates = 0
            UpdateBeat:Connect(function()
                updates = updates + 1
                if updates == 6 then
                    local late
                    late = LateUpdateBeat:Connect(function()
                        note("late")
                        late:Disconnect()
                        coroutine.start(function()
                            note("waits " .. FixedUpdateBeat:Wait())
                            WaitForFixedUpdate()
                            note("after a fixed step")
                            WaitForEndOfFrame()
                            note("at the end of a frame")
                            WaitForEndOfFrame()
                            note("at the end of the next")
                        end)
                    end)
                elseif updates == 10 then
                    coroutine.start(function()
                        WaitForFixedUpdate()
                        note("a fixed step after an update")
                    end)
                end
            end)
        end)
        local skipped = 0
        for index = 1, 12 do
            number = index
            local steps = index % 3 == 0 and 2 or 1
            local wanted = told.wanted
            frame(heeds, steps)
            skipped = skipped + (wanted.fixed and 0 or steps) + (wanted.update and 0 or 1) + (wanted.late and 0 or 1)
        end
        return heard, skipped
    end

    it("run every handler and task that waits for them as a host that never leaves one out would", function()
        local everyBeat = play(false)
        host.Stop()
        told = host.Start()
        local heard, skipped = play(true)
        assert.are.same(everyBeat, heard)
        local step = 1 / 48
        assert.are.same({ "1 first " .. step, "2 first " .. step, "3 inner", "6 late", "7 waits " .. step,
            "8 after a fixed step", "8 at the end of a frame", "9 at the end of the next",
            "11 a fixed step after an update" }, heard)
        assert.is_true(skipped > 10)
    end)

    it("tell the host when nothing is left to wait, and at once when a handler or a task starts to", function()
        frame(true, 1)
        assert.are.same({ update = false, fixed = false, late = false }, told.wanted)
        host.RunTask(function() FixedUpdateBeat:Connect(function() end) end)
        assert.are.same({ update = false, fixed = true, late = false }, told.wanted)
        host.RunTask(function() WaitForEndOfFrame() end)
        assert.are.same({ update = false, fixed = true, late = true }, told.wanted)
        host.RunTask(function() wait() end)
        assert.are.same({ update = true, fixed = true, late = true }, told.wanted)
        frame(true, 1)
        assert.are.same({ update = false, fixed = true, late = false }, told.wanted)
        host.RunTask(function() UpdateBeat:Wait() end)
        assert.are.same({ update = true, fixed = true, late = false }, told.wanted)
    end)

    it("keep the tasks' time over the updates left out, as a host that never leaves one out would", function()
        local Tasks = require("Module.Tasks")
        local function playHeeding(heeds)
            local heard, skipped = {}, 0
            for index = 1, 12 do
                if index == 5 then
                    host.RunTask(function()
                        local started = Tasks.Time()
                        heard[#heard + 1] = "started " .. started
                        heard[#heard + 1] = "waited " .. wait(0.05)
                        heard[#heard + 1] = "woke " .. Tasks.Time() - started
                        heard[#heard + 1] = "waited " .. WaitForFixedUpdate()
                    end)
                end
                skipped = skipped + (told.wanted.update and 0 or 1)
                -- Frames of different times, whose sums round.
                frame(heeds, 1, 1 / 60 + index / 1024 / 1024)
            end
            return heard, skipped
        end
        local everyBeat = playHeeding(false)
        host.Stop()
        told = host.Start()
        local heard, skipped = playHeeding(true)
        assert.are.same(everyBeat, heard)
        assert.are.equal(4, #heard)
        assert.is_true(skipped >= 8)
    end)
end)
