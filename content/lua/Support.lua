-- The first file of every state: tasks that can wait, and the three beats of a frame.

local Handlers = require("Module.Handlers")
local Tasks = require("Module.Tasks")

local host = __host

coroutine.start = Tasks.Start
coroutine.stop = Tasks.Stop
wait = Tasks.Wait
WaitForSeconds = Tasks.Wait
WaitForFixedUpdate = Tasks.WaitForFixedUpdate
WaitForEndOfFrame = Tasks.WaitForEndOfFrame
Yield = Tasks.Wait
StopCoroutine = Tasks.Stop

-- The host calls each beat only while a handler or a task waits for it. A beat that leaves nothing waiting says so as
-- it ends, and whatever starts to wait says so at once, before the next beat is due. The tasks' time is the host's,
-- which goes on while the update beat is left out.
local beats = {}
local wanted = { update = true, fixed = true, late = true }

local function want(beat, yes)
    if wanted[beat] == yes then return end
    wanted[beat] = yes
    host.WantBeats(wanted.update, wanted.fixed, wanted.late)
end

local function waitedFor(beat)
    return beats[beat] ~= nil or Tasks.WaitsFor(beat)
end

Tasks.OnWaitForBeat(function(beat) want(beat, true) end)

UpdateBeat = Handlers.NewSignal(beats, "update", function() want("update", true) end)
FixedUpdateBeat = Handlers.NewSignal(beats, "fixed", function() want("fixed", true) end)
LateUpdateBeat = Handlers.NewSignal(beats, "late", function() want("late", true) end)

-- The host calls these three.

function Update(deltaTime, unscaledDeltaTime)
    Tasks.Update()
    Handlers.Fire(beats.update, deltaTime, unscaledDeltaTime)
    want("update", waitedFor("update"))
end

function FixedUpdate(fixedDeltaTime)
    Tasks.FixedUpdate()
    Handlers.Fire(beats.fixed, fixedDeltaTime)
    want("fixed", waitedFor("fixed"))
end

function LateUpdate()
    Handlers.Fire(beats.late)
    Tasks.LateUpdate()
    want("late", waitedFor("late"))
end
