-- An on-screen stick for touch screens: a finger that comes down on the lower left quarter of the screen and drags
-- walks the local player's character, relative to where the camera looks, as far as the drag leans. Where there is no
-- touch screen the stick hides, unless the mouse stands in for a finger. It lies in the player's scripts, so its
-- parent's parent is the player; the stick itself moves to the player's interface folder, where it is drawn.

local player = script.Parent.Parent
local stick = script:WaitForChild("Stick")
local knob = stick:WaitForChild("Knob")

local HAS_TOUCH_SCREEN, MOUSE_SIMULATES_TOUCH, TOUCH_COUNT = 20011, 20012, 20013
local MOUSE, VIEW_WIDTH, VIEW_HEIGHT = 1001, 20001, 20002
-- A touch's values, counted from 0, and the phases of one that has lifted.
local FINGER, POSITION, PHASE = 0, 1, 6
local ENDED, CANCELED = 3, 4
local SEATED = 4 -- the character's state on a seat
-- A drag of this many pixels from where the finger came down leans the stick all the way.
local REACH = 60
-- The knob travels this far inside the base, in its pixels.
local KNOB_TRAVEL = 55
local SAME_DIRECTION = 0.001

local finger, origin -- the finger that holds the stick, and where it came down
local lastX, lastZ = 0, 0
local sentTo, sentIn

stick.Parent = player:WaitForChild("PlayerUI")

local function shown()
    return ScriptApiHelper.GetUserInputServiceForLua(HAS_TOUCH_SCREEN)
        or ScriptApiHelper.GetUserInputServiceForLua(MOUSE_SIMULATES_TOUCH)
end

local function onStick(position)
    local width = ScriptApiHelper.GetNoEntityClassPropertiesForLua(MOUSE, VIEW_WIDTH)
    local height = ScriptApiHelper.GetNoEntityClassPropertiesForLua(MOUSE, VIEW_HEIGHT)
    return position.x < width / 2 and position.y < height / 2
end

-- The touch that holds the stick now, or a new one that came down on it; nil when there is none.
local function holdingTouch()
    local found
    for index = 0, ScriptApiHelper.GetUserInputServiceForLua(TOUCH_COUNT) - 1 do
        local touch = ScriptApiHelper.QVInput_GetTouchByIndex(index)
        local down = touch[PHASE] ~= ENDED and touch[PHASE] ~= CANCELED
        if down and touch[FINGER] == finger then return touch end
        if down and not found and onStick(touch[POSITION]) then found = touch end
    end
    finger = found and found[FINGER]
    if found then origin = found[POSITION] end
    return found
end

-- How far the stick leans across the view (x) and into it (y), each from -1 to 1, no more than 1 long.
local function lean(touch)
    if not touch then return 0, 0 end
    local dx, dy = (touch[POSITION].x - origin.x) / REACH, (touch[POSITION].y - origin.y) / REACH
    local length = math.sqrt(dx * dx + dy * dy)
    if length > 1 then dx, dy = dx / length, dy / length end
    return dx, dy
end

local function character()
    local avatar = player.Avatar
    if avatar and avatar.Exists then return avatar.QV___Guid end
end

local function cameraYaw()
    local camera = World.WorkSpace.CurCamera
    return camera and math.rad(camera.WorldRotation.y) or 0
end

local function steer(ix, iy)
    local avatar = character()
    if not avatar then return end
    local state = ScriptApiHelper.QVAvatar_GetCurrentState(avatar, World.Owner)
    local x, z = ix, iy
    if state ~= SEATED then
        local yaw = cameraYaw()
        local sin, cos = math.sin(yaw), math.cos(yaw)
        x, z = sin * iy + cos * ix, cos * iy - sin * ix
    end
    local changed = math.abs(x - lastX) + math.abs(z - lastZ) >= SAME_DIRECTION
    local again = (x ~= 0 or z ~= 0) and (avatar ~= sentTo or state ~= sentIn)
    if not changed and not again then return end
    lastX, lastZ, sentTo, sentIn = x, z, avatar, state
    ScriptApiHelper.QVAvatar_Move(avatar, Vector2.New(x, z), Vector2.New(ix, iy), true, World.Owner)
end

UpdateBeat:Connect(function()
    local visible = shown() and true or false
    if stick.IsVisible ~= visible then stick.IsVisible = visible end
    local ix, iy = 0, 0
    if visible then ix, iy = lean(holdingTouch()) else finger = nil end
    knob.AnchoredPosition = Vector2.New(ix * KNOB_TRAVEL, iy * KNOB_TRAVEL)
    steer(ix, iy)
end)
