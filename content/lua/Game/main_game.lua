-- The start file of the local script state.

function Main()
    require("Module.Framework").Start()
end
