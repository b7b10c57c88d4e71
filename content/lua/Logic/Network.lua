-- The application's side of the lobby connection and of the host app's messages.

Network = {}

-- TODO(app/ui_kit): OnSocket, CallBackFunc, ReqSaveGameData and Unload, with the lobby's panels
