-- The player's heads-up display. A copy of the interface lies in each player's GameUI, so this runs on that player's
-- own client, beside the widgets that it drives: script.Parent is the panel.

local hud = script.Parent
local workspace = World.WorkSpace
local count = #workspace.Checkpoints:GetChildren()

local nextPad, startedAt, finished = 1, time(), nil

-- A text shows the map's translation of each string that it is given, and keeps it. So a format string given to a text
-- reads back in the player's language, ready to be filled in.
local formats = {}
local function translated(widget, format)
    if not formats[format] then
        widget.Text = format
        formats[format] = widget.Text
    end
    return formats[format]
end

-- The server counts the race from its own clock; each checkpoint sets ours to it.
workspace.CheckpointReached.FromServer:Connect(function(number, total, seconds)
    if number == total then
        nextPad, finished, startedAt = 1, seconds, time()
    else
        nextPad, finished, startedAt = number + 1, nil, time() - seconds
    end
end)

coroutine.start(function()
    while true do
        hud.Next.Text = string.format(translated(hud.Next, "Next pad: %d of %d"), nextPad, count)
        hud.Time.Text = finished and string.format(translated(hud.Time, "Finished in %.1f s"), finished)
            or string.format(translated(hud.Time, "Time %.1f s"), time() - startedAt)
        wait(0.1)
    end
end)

-- The client moves its own avatar; the server forgets the run.
hud.Reset.Clicked:Connect(function()
    local player = World.LocalPlayer
    local avatar = player and World.Find(player.Avatar)
    if avatar then avatar.Position = workspace.Start.Position + Vector3(0, 3, 0) end
    nextPad, finished, startedAt = 1, nil, time()
    workspace.Restart:FireServer()
end)

-- The bell on the tower's sign answers only a player who stands close to it; the count is this client's own.
local sign = workspace.Tower.Sign
local rings = 0
sign.Bell.Clicked:Connect(function()
    rings = rings + 1
    sign.Rings.Text = rings == 1 and translated(sign.Rings, "You rang the bell once")
        or string.format(translated(sign.Rings, "You rang the bell %d times"), rings)
end)
