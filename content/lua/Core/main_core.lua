-- The start file of the server script state.

function Main()
    require("Module.Framework").Start()
end
