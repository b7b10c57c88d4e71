-- Moves the comet round the fountain in steps of a twentieth of a second, once every four seconds, and says so once
-- it has gone round.
local comet = World.WorkSpace.Comet
local centre, radius = Vector3(0, 3, 9), 3
local STEP, ROUND = 0.05, 4

print("the sign reads " .. World.WorkSpace.Wall.Sign.Title.Text)
local angle, said = 0, false
while true do
    wait(STEP)
    angle = angle + 2 * math.pi * STEP / ROUND
    comet.Position = Vector3(centre.x + radius * math.cos(angle), centre.y, centre.z + radius * math.sin(angle))
    if not said and angle >= 2 * math.pi then
        said = true
        print("the comet has gone round")
    end
end
