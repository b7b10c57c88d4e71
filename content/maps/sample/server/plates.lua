-- Every player's avatar carries its name and its health over its head, for all to see.

local ALWAYS_DISPLAY = 1

while true do
    for _, player in ipairs(World.Players:GetChildren()) do
        local avatar = player:IsA("Player") and World.Find(player.Avatar)
        if avatar and not avatar.NameEnable then
            avatar.NameEnable = true
            avatar.HealthDisplayType = ALWAYS_DISPLAY
        end
    end
    wait(0.5)
end
