-- A barrel that goes off when a player steps onto the red pad beside it, and stands ready again five seconds later.
-- The blast is made away from the world, given its place and size, and then put in it: it goes off as it arrives.

local pad = World.WorkSpace.BlastPad
local barrel = World.WorkSpace.Barrel

-- How close to the pad's middle counts as standing on it, across and up.
local RADIUS = 1
local HEIGHT = 3

local function anyoneOnPad()
    for _, player in ipairs(World.Players:GetChildren()) do
        local avatar = player:IsA("Player") and World.Find(player.Avatar)
        if avatar then
            local offset = avatar.Position - pad.Position
            if offset.y > -0.5 and offset.y < HEIGHT and Vector2(offset.x, offset.z).magnitude < RADIUS then
                return true
            end
        end
    end
    return false
end

while true do
    wait(0.2)
    if anyoneOnPad() then
        local blast = World.Create("Explosion")
        blast.ExplosionPosition = barrel.Position
        blast.ExplosionRadius = 3
        blast.Parent = World.WorkSpace
        print("Boom!")
        wait(5)
    end
end
