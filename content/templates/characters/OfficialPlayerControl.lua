-- Walks the local player's character with WASD or the arrows, relative to where the camera looks, and jumps with
-- space. It lies in the player's scripts, so its parent's parent is the player.

local player = script.Parent.Parent

local KEYBOARD = 6 -- the device of an input event
local INPUT_BEGIN, INPUT_END = 0, 2
local JUMP = 32
local SEATED = 4 -- the character's state on a seat
-- Each key pushes along the camera's axes: x across the view, y into it.
local PUSH = {
    [119] = { 0, 1 }, [115] = { 0, -1 }, [97] = { -1, 0 }, [100] = { 1, 0 }, -- w s a d
    [273] = { 0, 1 }, [274] = { 0, -1 }, [276] = { -1, 0 }, [275] = { 1, 0 }, -- the arrows
}
-- A change of direction smaller than this is not sent again.
local SAME_DIRECTION = 0.001
-- The input setting that says a text field has the keyboard: what is typed there walks nobody.
local TEXT_FIELD_HAS_FOCUS = 20014

local held = {}
-- What was last sent, and to which character in which state: while keys are held, a new character, or one that let
-- go of its input (knocked over, getting up, seated), is sent the direction again.
local lastX, lastZ = 0, 0
local sentTo, sentIn

-- Its GUID, while it exists; GUIDs may be negative.
local function character()
    local avatar = player.Avatar
    if avatar and avatar.Exists then return avatar.QV___Guid end
end

-- The yaw of the current camera, in radians; 0 looks along world z.
local function cameraYaw()
    local camera = World.WorkSpace.CurCamera
    return camera and math.rad(camera.WorldRotation.y) or 0
end

local function typing()
    return ScriptApiHelper.GetUserInputServiceForLua(TEXT_FIELD_HAS_FOCUS) == true
end

local function steer()
    local avatar = character()
    if not avatar then return end
    -- Keys held as a field takes the keyboard are let go of, so that the character stops.
    if typing() then held = {} end
    local ix, iy = 0, 0
    for key, push in pairs(PUSH) do
        if held[key] then ix, iy = ix + push[1], iy + push[2] end
    end
    local x, z = 0, 0
    if ScriptApiHelper.QVAvatar_GetCurrentState(avatar, World.Owner) == SEATED then
        -- A driver's keys are throttle and steering, whichever way the camera looks.
        x, z = ix, iy
    elseif ix ~= 0 or iy ~= 0 then
        local yaw = cameraYaw()
        local sin, cos = math.sin(yaw), math.cos(yaw)
        -- Forward is (sin, cos) on the ground and right is (cos, -sin).
        x, z = sin * iy + cos * ix, cos * iy - sin * ix
    end
    local state = ScriptApiHelper.QVAvatar_GetCurrentState(avatar, World.Owner)
    local changed = math.abs(x - lastX) + math.abs(z - lastZ) >= SAME_DIRECTION
    local again = (x ~= 0 or z ~= 0) and (avatar ~= sentTo or state ~= sentIn)
    if not changed and not again then return end
    lastX, lastZ, sentTo, sentIn = x, z, avatar, state
    ScriptApiHelper.QVAvatar_Move(avatar, Vector2.New(x, z), Vector2.New(ix, iy), true, World.Owner)
end

ScriptApiHelper.QVInput_SetInputServiceEvent(INPUT_BEGIN)
ScriptApiHelper.QVInput_SetInputServiceEvent(INPUT_END)
EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", function(kind, values)
    if (kind ~= INPUT_BEGIN and kind ~= INPUT_END) or values[4] ~= KEYBOARD then return end
    local key = values[1]
    if kind == INPUT_BEGIN and typing() then return end
    held[key] = kind == INPUT_BEGIN or nil
    local avatar = character()
    if key == JUMP and kind == INPUT_BEGIN and avatar then ScriptApiHelper.QVAvatar_Jump(avatar, World.Owner) end
end)

-- The camera may turn while a key is held, so the direction is looked at in every frame.
UpdateBeat:Connect(steer)
