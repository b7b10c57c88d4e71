-- The minimap: the picture of the map from above that ships beside the map, on the image that holds this script.

ScriptApiHelper.SetMiniMapImageForLua(script.Parent.QV___Guid, World.Owner)
