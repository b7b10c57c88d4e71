-- Tasks are coroutines that may wait. Each belongs to an owner, which is one run of a script, and ends with it.
-- Every entry into map code goes through `resume` below, so that is where the watchdog's marks are.

local host = __host
local profiler = LuaProfilerHelper
local create, running, status, yield = coroutine.create, coroutine.running, coroutine.status, coroutine.yield
local traceback = debug.traceback

local function doNothing() end
local pushStep = ScriptApiHelper and ScriptApiHelper.ScriptPushStep or doNothing
local popStep = ScriptApiHelper and ScriptApiHelper.ScriptPopStep or doNothing

-- Below the host's own limit, which would throw through whatever raised the event.
local MAX_DEPTH = 48
local MAX_ERROR_LENGTH = 8192

local Tasks = {}

local programOwner = { alive = true }
local current = programOwner
local depth = 0
local profiling = false

local started = setmetatable({}, { __mode = "k" }) -- The threads that Run made; false once stopped.
local waiting = setmetatable({}, { __mode = "k" }) -- From a thread to the ticket that may wake it.
local updateSleepers, fixedSleepers, lateSleepers = {}, {}, {}
local sleepersOf = { update = updateSleepers, fixed = fixedSleepers, late = lateSleepers }
local onWaitForBeat = doNothing

local resumeUnchecked = coroutine.resume
local function resumeChecked(...)
    host.CheckNativeStack()
    return resumeUnchecked(...)
end

local function beginTiming(owner)
    if not pcall(profiler.GetStartTime, owner.world, owner.guid) then
        profiler.AddProfilerInfoFromLua(owner.guid, owner.world, owner.path, 0)
        profiler.GetStartTime(owner.world, owner.guid)
    end
end

-- By GUID, where the author wrote each script: its file, or its place in the tree.
local places = {}

function Tasks.NotePlace(guid, chunkName)
    local path, file = chunkName:match("^#%-?%d+#(.-)@(.*)$")
    places[guid] = file ~= "" and file or path
end

-- An error as the author should read it: "scripts/box.lua:4:" where the host's own name for the chunk stood, with
-- the line counted in the author's text. The host is given its own form, which names the script's GUID, and writes
-- its log in the author's form as well.
function Tasks.ForAuthor(text)
    if type(text) ~= "string" then return text end
    return (text:gsub('%[string "#(%-?%d+)#[^"]*"%]:(%d+):', function(guid, line)
        local place = places[tonumber(guid)]
        if place then return place .. ":" .. math.max(tonumber(line) - 1, 0) .. ":" end
    end))
end

-- The log shows the author only errors that start with a place in a script.
local function locate(text, owner)
    text = text:sub(1, MAX_ERROR_LENGTH)
    if not owner.guid or text:find('^%[string "#') then return text end
    local place = text:match('\n\t(%[string "#[^\n]-"%]:%d+:)')
    return (place or ('[string "#%d#%s.lua@"]:1:'):format(owner.guid, owner.path)) .. " " .. text
end

local function describe(failure, owner)
    if failure == "not enough memory" then
        collectgarbage() -- The interpreter does not collect before it gives up.
    end
    local text = type(failure) == "string" and failure or "the error is not a text"
    return (select(2, pcall(locate, text, owner)))
end

-- Returns the error, if there was one, and otherwise nil and the task's first result.
local function resume(thread, owner, ...)
    local outerOwner, outerDepth = current, depth
    if outerDepth >= MAX_DEPTH then
        return describe("too many nested events or tasks", owner)
    end
    -- Only the outermost entry is marked: each mark restarts the watchdog's clock.
    local outermost = outerDepth == 0
    local timed = outermost and profiling and owner.guid and pcall(beginTiming, owner)

    current, depth = owner, outerDepth + 1
    if outermost then pushStep() end
    local entered, resumed, succeeded, result = pcall(resumeChecked, thread, ...)
    if outermost then popStep() end
    current, depth = outerOwner, outerDepth

    if timed then pcall(profiler.GetEndTimeAndElapsed, owner.world, owner.guid) end
    if not entered then return describe(resumed, owner) end
    if not resumed then return describe(succeeded, owner) end
    if started[thread] == nil or status(thread) ~= "dead" then return nil end
    if not succeeded then return describe(result, owner) end
    return nil, result
end

local function report(failure)
    if failure then host.ReportError(failure) end
end

local function body(action, ...)
    return xpcall(action, traceback, ...)
end

function Tasks.Owner()
    return current
end

-- Runs `action` up to its first wait. Returns the thread and then what `resume` does.
function Tasks.Run(owner, action, ...)
    local thread = create(body)
    started[thread] = true
    return thread, resume(thread, owner, action, ...)
end

Tasks.Report = report

-- True for the error that the watchdog raises in a task that has run too long.
function Tasks.IsTimeout(failure)
    return type(failure) == "string" and failure:find("__script_timeout__", 1, true) ~= nil
end

-- The same, but an error is logged. Returns the task's first result, if it has ended.
function Tasks.Spawn(owner, action, ...)
    if not owner.alive then return nil end
    local _, failure, result = Tasks.Run(owner, action, ...)
    report(failure)
    return result
end

function Tasks.Start(action, ...)
    if type(action) ~= "function" then error("coroutine.start takes a function", 2) end
    local owner = current
    -- A script's first task is its body, whose error goes to whoever started the script.
    local isBody = owner.starting
    owner.starting = nil
    local thread, failure = Tasks.Run(owner, action, ...)
    if isBody then
        owner.failure = failure
    else
        report(failure)
    end
    return thread
end

-- A task that stops itself runs on to its next wait.
function Tasks.Stop(thread)
    if type(thread) ~= "thread" then return end
    waiting[thread] = nil
    if started[thread] then started[thread] = false end
end

-- Prepares the running task to yield, and returns what Wake needs. The ticket keeps the task alive.
function Tasks.Suspend()
    local thread = running()
    if not thread then error("only a task can wait: use coroutine.start", 3) end
    local ticket = { thread = thread, owner = current, id = {} }
    waiting[thread] = started[thread] ~= false and ticket.id or nil
    return ticket
end

local function isValid(ticket)
    return ticket.owner.alive and waiting[ticket.thread] == ticket.id
end

function Tasks.Wake(ticket, ...)
    if not isValid(ticket) then return end
    waiting[ticket.thread] = nil
    if status(ticket.thread) == "suspended" then
        report((resume(ticket.thread, ticket.owner, ...)))
    end
end

-- The tasks' time is the host's: it goes on in frames whose update beat nothing waits for.
local function sleep(sleepers, seconds)
    local ticket = Tasks.Suspend()
    local now = host.Now()
    ticket.since, ticket.due = now, now + seconds
    sleepers[#sleepers + 1] = ticket
    return yield()
end

-- Those that fall asleep meanwhile wait for the next beat.
local function wakeDue(sleepers)
    local now = host.Now()
    for index = 1, #sleepers do
        local ticket = sleepers[index]
        if ticket.due <= now then Tasks.Wake(ticket, now - ticket.since) end
    end
    local kept = 0
    for index = 1, #sleepers do
        local ticket = sleepers[index]
        sleepers[index] = nil
        if isValid(ticket) then
            kept = kept + 1
            sleepers[kept] = ticket
        end
    end
end

-- Waits at least until the next frame, and returns the game time that has passed.
function Tasks.Wait(seconds)
    if seconds ~= nil and type(seconds) ~= "number" then error("wait takes a number of seconds", 2) end
    onWaitForBeat("update")
    return sleep(updateSleepers, seconds and seconds > 0 and seconds or 0)
end

function Tasks.WaitForFixedUpdate()
    onWaitForBeat("fixed")
    return sleep(fixedSleepers, 0)
end

function Tasks.WaitForEndOfFrame()
    onWaitForBeat("late")
    return sleep(lateSleepers, 0)
end

-- `callback("update")`, `callback("fixed")` or `callback("late")` runs whenever a task starts to wait for that beat.
function Tasks.OnWaitForBeat(callback)
    onWaitForBeat = callback
end

-- Whether tasks wait for the frame ("update"), the fixed step ("fixed") or the end of the frame ("late"). Stopped ones
-- count until the beat.
function Tasks.WaitsFor(beat)
    return sleepersOf[beat][1] ~= nil
end

function Tasks.Update()
    profiling = profiler.profilerOpen
    wakeDue(updateSleepers)
end

function Tasks.FixedUpdate()
    wakeDue(fixedSleepers)
end

function Tasks.LateUpdate()
    wakeDue(lateSleepers)
end

function Tasks.Time()
    return host.Now()
end

return Tasks
