-- A script inside a tool. The host raises the tool's events by number, addressed to its GUID.

local tool = script.Parent
local EQUIPPED, DROPPED = 49, 51

EventManager.AddEventHandle(EventManager.ConcatKey(EQUIPPED, tool.QV___Guid), function()
    print(tool.Name .. " picked up")
end)
EventManager.AddEventHandle(EventManager.ConcatKey(DROPPED, tool.QV___Guid), function()
    print(tool.Name .. " dropped")
end)
