-- Keeps the status icons in line with the map's game settings, and the battery's bar with its charge.

local panel = script.Parent
local battery, network = panel:WaitForChild("Battery"), panel:WaitForChild("Network")

while true do
    local settings = World.GameSetting
    local level = ScriptApiHelper.GetBatteryLevel()
    battery.IsVisible = settings ~= nil and settings.IsBatteryShow and level >= 0
    if level >= 0 then battery.FillAmount = level end
    network.IsVisible = settings ~= nil and settings.IsInternetShow
    wait(5)
end
