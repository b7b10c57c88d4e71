-- Each client shows the score as the server changes it. Only the server's changes reach the clients.
local red, blue = World.Team.Red, World.Team.Blue

local function show()
    print(string.format("score: Red %d, Blue %d", red.Score.Value, blue.Score.Value))
end
red.Score.Changed:Connect(show)
blue.Score.Changed:Connect(show)
World.WorkSpace.Gate:GetPropertyChangedSignal("CanCollide"):Connect(function()
    print("the gate is open")
end)
