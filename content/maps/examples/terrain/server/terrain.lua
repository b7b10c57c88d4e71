-- Says that the map's ground is there.
print("the terrain is " .. (World.WorkSpace:FindChild("Terrain") and "here" or "missing"))
