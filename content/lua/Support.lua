-- The first file of every state: tasks that can wait, and the three beats of a frame.

local Handlers = require("Module.Handlers")
local Tasks = require("Module.Tasks")

coroutine.start = Tasks.Start
coroutine.stop = Tasks.Stop
wait = Tasks.Wait
WaitForSeconds = Tasks.Wait
WaitForFixedUpdate = Tasks.WaitForFixedUpdate
WaitForEndOfFrame = Tasks.WaitForEndOfFrame
Yield = Tasks.Wait
StopCoroutine = Tasks.Stop

local beats = {}
UpdateBeat = Handlers.NewSignal(beats, "update")
FixedUpdateBeat = Handlers.NewSignal(beats, "fixed")
LateUpdateBeat = Handlers.NewSignal(beats, "late")

-- The host calls these three.

function Update(deltaTime, unscaledDeltaTime)
    Tasks.Update(deltaTime)
    Handlers.Fire(beats.update, deltaTime, unscaledDeltaTime)
end

function FixedUpdate(fixedDeltaTime)
    Tasks.FixedUpdate()
    Handlers.Fire(beats.fixed, fixedDeltaTime)
end

function LateUpdate()
    Handlers.Fire(beats.late)
    Tasks.LateUpdate()
end
