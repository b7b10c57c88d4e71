-- The application's start-up and login, as the program calls them.

Game = {}

-- Tells the program that the Lua side is ready.
function Game.OnInitOK()
    GameManager.initClientSucceed()
end

Game.StartInitStudio = Game.OnInitOK

-- TODO(app/ui_kit): SortUserLoginData, AutoLogin, Login, LoginStudio, TestLogin and OpenLobby, with their panels
