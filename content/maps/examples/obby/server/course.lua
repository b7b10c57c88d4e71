-- The rules of the course: lava kills, the checkpoint becomes where you start again, and the goal is the end.
local course = World.WorkSpace.Course

-- Whose living character touched a part, if one did: a dead character's body still touches what it falls on.
local function playerOf(toucher)
    return toucher:IsA("Avatar") and toucher.Health > 0 and toucher.Player or nil
end

course.Lava.Touched:Connect(function(toucher)
    if toucher:IsA("Avatar") and toucher.Health > 0 then toucher.Health = 0 end
end)

course.Checkpoint.Touched:Connect(function(toucher)
    local player = playerOf(toucher)
    if player and player.StartSpawn ~= course.Checkpoint then
        player.StartSpawn = course.Checkpoint
        print(player.Name .. " reached the checkpoint")
    end
end)

local finished = {}
course.Goal.Touched:Connect(function(toucher)
    local player = playerOf(toucher)
    if player and not finished[player] then
        finished[player] = true
        print(player.Name .. " reached the goal")
    end
end)

-- A character that dies comes back by itself a moment later, at the player's StartSpawn.
local function follow(player)
    if not player:IsA("Player") then return end
    player.Died:Connect(function() print(player.Name .. " fell into the lava") end)
    player.CharacterAdded:Connect(function() print(player.Name .. " is on the course") end)
end
World.Players.ChildAdded:Connect(follow)
for _, player in ipairs(World.Players:GetChildren()) do
    follow(player)
end
