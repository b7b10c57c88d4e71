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

-- A player scores once for each time that it steps onto the pad.
local standing = {}
pad.Touched:Connect(function(toucher)
    local player = toucher:IsA("Avatar") and toucher.Player
    if not player or standing[player] or not player.Team then return end
    standing[player] = true
    local score = player.Team.Score
    score.Value = score.Value + 1
end)
pad.TouchEnded:Connect(function(toucher)
    local player = toucher:IsA("Avatar") and toucher.Player
    if player then standing[player] = nil end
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
