-- Passes what a player typed to every player, with the player's name. A client may send anything, so only text of
-- a sensible length goes on: the field takes 60 characters, which UTF-8 writes in at most 240 bytes.

local say = World.WorkSpace.Say
local LONGEST = 240

say.FromClient:Connect(function(uid, text)
    if type(text) ~= "string" or text == "" or #text > LONGEST then return end
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.PlayerUid == uid then
            say:FireAllClients(player.NickName, text)
            print(string.format("%s says %s", player.NickName, text))
        end
    end
end)
