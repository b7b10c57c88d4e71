-- Has the current camera follow the local player's character. Dragging with the right mouse button held orbits it,
-- and the wheel zooms. It lies in the player's scripts, so its parent's parent is the player.

local player = script.Parent.Parent

local FOLLOW = 1 -- CameraType
local RIGHT_DOWN, RIGHT_UP, WHEEL_FORWARD, WHEEL_BACKWARD = 19, 20, 27, 28
local DEGREES_PER_PIXEL = 0.3
local LOWEST_PITCH, HIGHEST_PITCH = -60, 80
local NEAREST, FARTHEST, ZOOM_STEP = 2, 40, 1.15

local orbiting = false
-- The camera and the character it was last pointed at: a new character, or a camera put in place of the last one,
-- is followed again, while a subject that a map's script chooses in between is left alone.
local followingWith, following

local function clamp(value, low, high)
    return math.max(low, math.min(high, value))
end

local function currentCamera()
    return World.Find(World.WorkSpace.CurCamera)
end

local function zoom(factor)
    local camera = currentCamera()
    if camera then camera.Distance = clamp(camera.Distance * factor, NEAREST, FARTHEST) end
end

for _, kind in ipairs({ RIGHT_DOWN, RIGHT_UP, WHEEL_FORWARD, WHEEL_BACKWARD }) do
    ScriptApiHelper.QVInput_SetInputServiceEvent(kind)
end
EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", function(kind)
    if kind == RIGHT_DOWN then
        orbiting = true
    elseif kind == RIGHT_UP then
        orbiting = false
    elseif kind == WHEEL_FORWARD then
        zoom(1 / ZOOM_STEP)
    elseif kind == WHEEL_BACKWARD then
        zoom(ZOOM_STEP)
    end
end)

UpdateBeat:Connect(function()
    local camera = currentCamera()
    local avatar = player.Avatar
    if not camera or not avatar or not avatar.Exists then return end
    if camera.QV___Guid ~= followingWith or avatar ~= following then
        followingWith, following = camera.QV___Guid, avatar
        camera.CameraType = FOLLOW
        camera.Subject = avatar
    end
    if not orbiting then return end
    local delta = ScriptApiHelper.QVInput_GetMouseDelta()
    local yaw = camera.Yaw + delta.x * DEGREES_PER_PIXEL
    camera.Yaw = (yaw + 180) % 360 - 180
    camera.Pitch = clamp(camera.Pitch - delta.y * DEGREES_PER_PIXEL, LOWEST_PITCH, HIGHEST_PITCH)
end)
