-- Plays the clip that fits what the character does: it stands, runs (the faster it goes, the more it runs and the
-- quicker its steps), jumps, falls, climbs and sits. It lies in the character, whose "Animation" folder holds one
-- animation object for each of these motions.

local avatar = script.Parent

local GROUND, JUMP, FALL, SEAT, CLIMBING, LOST_CONTROL, GET_UP, DEATH = 1, 2, 3, 4, 5, 6, 7, 8
local ENTER_STATE, CLIMB_SPEED, RUN_SPEED = 5, 7, 8 -- events, each with the avatar's GUID first
-- Sitting raises events of its own, not the plain state event: on a vehicle's seat or on any other.
local ENTER_DRIVE, ENTER_SEAT = 39, 40
-- The speed, in metres per second, at which the run clip's feet keep pace with the ground.
local RUN_PACE = 4
-- From this speed up, in metres per second, the character only runs; below it the run fades into standing.
local FULL_RUN = 2
-- Step rates of the run and climb clips stay within these.
local SLOWEST, FASTEST = 0.5, 2
-- A change of weight smaller than this is not faded again.
local SAME_WEIGHT = 0.05
local FADE = 0.2 -- seconds
-- How long the take-off shows before the figure floats in the air, in seconds.
local JUMP_TIME = 0.3

-- Standing lies beneath everything; the run covers it by its weight, and a pose covers both.
local LEVEL = { Stand = 0, Run = 1, Jump = 2, JumpLoop = 2, Fall = 2, Climb = 2, Sit = 2 }
local POSE = { [JUMP] = "Jump", [FALL] = "Fall", [SEAT] = "Sit", [CLIMBING] = "Climb" }

local clips = {}
local pose -- the name of the pose that plays, if any
local state = GROUND
local runWeight = 0

local function clamp(value, low, high)
    return math.max(low, math.min(high, value))
end

-- Changes of the clips go through the track functions, which pass them on to the room, so that the other players see
-- them too.
local api, owner = ScriptApiHelper, World.Owner

local function play(name, on)
    local clip = clips[name]
    if not clip or clip.PlayAnimationTrack == on then return end
    if on then
        local weight = name == "Run" and runWeight or 1
        api.QVAnimation_AdjustPlayAnimation(clip.QV___Guid, FADE, weight, clip.Speed, clip.Loop, LEVEL[name], owner)
    else
        api.QVAnimation_AdjustStopAnimation(clip.QV___Guid, FADE, owner)
    end
end

local function setRunWeight(weight)
    local run = clips.Run
    if not run or math.abs(weight - runWeight) < SAME_WEIGHT and (weight > 0) == (runWeight > 0) then return end
    runWeight = weight
    -- The playing clip fades to it.
    api.QVAnimation_AdjustWeight(run.QV___Guid, weight, FADE, owner)
end

local function setSpeed(clip, speed)
    api.QVAnimation_AdjustSpeed(clip.QV___Guid, speed, owner)
end

local function running(speed)
    if state ~= GROUND then return end
    setRunWeight(clamp(math.abs(speed) / FULL_RUN, 0, 1))
    if clips.Run and speed ~= 0 then setSpeed(clips.Run, clamp(math.abs(speed) / RUN_PACE, SLOWEST, FASTEST)) end
end

local function switchPose(wanted)
    if pose == wanted then return end
    if pose then play(pose, false) end
    pose = wanted
    if wanted then play(wanted, true) end
end

local function enter(newState)
    state = newState
    -- A jump is a state for one step only, so its clip plays on into the fall, and the figure then floats in the pose
    -- in which it ends until it lands. A fall without a jump falls.
    if newState == FALL and pose == "Jump" then
        coroutine.start(function()
            wait(JUMP_TIME)
            if state == FALL and pose == "Jump" then switchPose(clips.JumpLoop and "JumpLoop" or "Fall") end
        end)
    else
        switchPose(POSE[newState])
    end
    -- A ragdoll or a dead body goes limp: nothing but standing stays beneath it.
    if newState ~= GROUND then setRunWeight(0) end
    if newState == LOST_CONTROL or newState == DEATH then play("Run", false) end
    if newState == GROUND or newState == GET_UP then play("Run", true) end
end

-- The folder arrives with the character, perhaps after this script.
local folder = avatar:FindChild("Animation")
while not folder do
    wait(0.1)
    folder = avatar:FindChild("Animation")
end
for name in pairs(LEVEL) do
    local clip = folder:FindChild(name)
    if clip then clips[name] = clip end
end
play("Run", true)
play("Stand", true)

local guid = avatar.QV___Guid
EventManager.AddEventHandle(ENTER_STATE, function(who, newState)
    if who == guid then enter(newState) end
end)
for _, sat in ipairs({ ENTER_DRIVE, ENTER_SEAT }) do
    EventManager.AddEventHandle(sat, function(who)
        if who == guid then enter(SEAT) end
    end)
end
EventManager.AddEventHandle(RUN_SPEED, function(who, speed)
    if who == guid then running(speed) end
end)
EventManager.AddEventHandle(CLIMB_SPEED, function(who, speed)
    local climb = clips.Climb
    if who ~= guid or not climb then return end
    -- Hanging still holds the pose; climbing down plays it at the same rate.
    setSpeed(climb, speed == 0 and 0 or clamp(math.abs(speed) / RUN_PACE * 2, SLOWEST, FASTEST))
end)
enter(ScriptApiHelper.QVAvatar_GetCurrentState(guid, World.Owner))
