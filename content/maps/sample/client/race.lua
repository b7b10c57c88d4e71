-- Runs on each player's own client: hears of the checkpoints that this player reached, and rings the chime there.

local checkpoints = World.WorkSpace.Checkpoints

World.WorkSpace.CheckpointReached.FromServer:Connect(function(number, count, seconds)
    local pad = checkpoints:FindChild(tostring(number))
    if pad then pad.Chime:Play() end
    if number == count then
        print(string.format("Finished in %.1f s!", seconds))
    else
        print(string.format("Checkpoint %d of %d, on to the next", number, count))
    end
end)

print("Reach the three glowing pads in order: the deck, the tower, then through the gate.")
