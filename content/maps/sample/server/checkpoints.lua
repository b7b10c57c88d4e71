-- The race: touch the checkpoints in the order of their numbers. A server script sees every player, so it keeps the
-- score, and tells each player's client what it has reached through an EventObject.

local checkpoints = World.WorkSpace.Checkpoints
local reached = World.WorkSpace.CheckpointReached
local count = #checkpoints:GetChildren()

-- How close to a checkpoint's middle counts as standing on it, across and up.
local RADIUS = 1.4
local HEIGHT = 3

local progress = {} -- by user id: the number of the last checkpoint reached, and when the race began

local function isOn(position, pad)
    local offset = position - pad.Position
    return offset.y > -0.5 and offset.y < HEIGHT and Vector2(offset.x, offset.z).magnitude < RADIUS
end

local function check(player)
    local avatar = player.Avatar
    if not avatar then return end
    local run = progress[player.PlayerUid]
    if not run then
        run = { last = 0, started = time() }
        progress[player.PlayerUid] = run
    end
    local pad = checkpoints:FindChild(tostring(run.last + 1))
    if not pad or not isOn(avatar.Position, pad) then return end

    run.last = run.last + 1
    local seconds = time() - run.started
    reached:FireClient(player.PlayerUid, run.last, count, seconds)
    if run.last == count then
        print(string.format("%s finished the race in %.1f s", player.NickName, seconds))
        progress[player.PlayerUid] = nil
    else
        print(string.format("%s reached checkpoint %d of %d", player.NickName, run.last, count))
    end
end

-- A player who goes back to the start begins the race again.
World.WorkSpace.Restart.FromClient:Connect(function(uid) progress[uid] = nil end)

while true do
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") then check(player) end
    end
    wait(0.2)
end
