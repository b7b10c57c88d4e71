-- Puts each player in the smaller team, scores a point for the team of whoever steps onto the pad, and opens the gate
-- at the first point.
local red, blue = World.Team.Red, World.Team.Blue
local pad, gate = World.WorkSpace.Pad, World.WorkSpace.Gate

local sizes = { [red] = 0, [blue] = 0 }
World.Players.ChildAdded:Connect(function(player)
    if not player:IsA("Player") then return end
    local team = sizes[red] <= sizes[blue] and red or blue
    sizes[team] = sizes[team] + 1
    player:JoinTeam(team)
    print(player.Name .. " plays for " .. player.Team.Name)
end)

-- A player scores once for each time that it steps onto the pad. Touches come for each body part (a foot, a lower
-- leg...), and a walking avatar's feet all leave the pad for a moment between steps, so the pad keeps the set of each
-- player's parts on it and only counts the player as gone once none has been on it for a second.
local AWAY_SECONDS = 1
local onPad, leftAt = {}, {}
pad.Touched:Connect(function(toucher, part)
    local player = toucher:IsA("Avatar") and toucher.Player
    if not player or not player.Team then return end
    local parts = onPad[player] or {}
    onPad[player] = parts
    -- A part that was removed while on the pad never reports leaving it.
    for other in pairs(parts) do
        if not other.Exists then parts[other] = nil end
    end
    local arriving = next(parts) == nil and time() - (leftAt[player] or -math.huge) > AWAY_SECONDS
    parts[part] = true
    if arriving then
        local score = player.Team.Score
        score.Value = score.Value + 1
    end
end)
pad.TouchEnded:Connect(function(toucher, part)
    local player = toucher:IsA("Avatar") and toucher.Player
    local parts = player and onPad[player]
    if not parts then return end
    parts[part] = nil
    if not next(parts) then leftAt[player] = time() end
end)

for _, team in ipairs({ red, blue }) do
    team.Score:GetPropertyChangedSignal("Value"):Connect(function()
        print(team.Name .. " has " .. team.Score.Value)
        if gate.CanCollide then
            gate.CanCollide = false
            gate.Transparency = 0.8
            print("the gate opens for " .. team.Name)
        end
    end)
end
