-- What the two map states have in common.

local Framework = {}

function Framework.Start()
    local Tasks = require("Module.Tasks")

    EventManager = require("Module.EventManager")
    ___Factory = require("Module.Objects")
    require("Module.Remote")
    __EvnMetatable = require("Module.Sandbox").environmentMetatable
    __RunScript = require("Module.Scripts").Run

    __host.SetCallbackAdapter(function(callback)
        local owner = Tasks.Owner()
        return function(...) return Tasks.Spawn(owner, callback, ...) end
    end)
    ScriptApiHelper.SetTimeoutCheckEnable(false) -- False starts it.
end

return Framework
