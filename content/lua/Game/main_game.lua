-- The start file of the local script state.

-- TODO(scripting/api): once the axes, QVAvatar_Move and QVAvatar_Jump are bound, start a default control script that
-- moves the local player's avatar from them.

function Main()
    require("Module.Framework").Start()
end
