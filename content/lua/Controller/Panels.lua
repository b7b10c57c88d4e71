-- The other panels that the program opens and closes on its way into and out of a game. A desktop has no frame of a
-- host app's lobby and no panel of its own for a broken line (the quit dialogue and the network tip say so), so
-- those are nothing here.

local AppConst = Luvrak.AppConst
local pb = require("pb")
-- The login server's success; a page that leaves the result out (0) has always been taken for one too.
local LOGIN_OK = pb.enum("RESP", "EC_LOGIN_OK")

local function NothingToShow() end

BrokenlinePanelCtrl = { Close = NothingToShow }
-- The overlay that shows while the player's avatar is dead.
ReduceHealthPanelCtrl = {}

function ReduceHealthPanelCtrl.Show()
    AppPanels.ShowOverlay("ReduceHealthPanel")
end

function ReduceHealthPanelCtrl.Hide()
    AppPanels.HideOverlay("ReduceHealthPanel")
end

ReduceHealthPanelCtrl.Close = ReduceHealthPanelCtrl.Hide
-- The panels that PanelManager made for the modules.
panelManager = {}

function panelManager.closePanel(name)
    PanelManager.ClosePanel((string.gsub(name, "Panel$", "")))
end

LoginPanelCtrl = {}

-- The host app signed the user in on the login page: the program takes the user data as the shop does and goes on
-- to the lobby, which the host app shows.
function LoginPanelCtrl.PlatLoginSucceed(userData)
    FrameworkShopCtrl.PlatLoginSucceed(userData)
    if AppConst.UserId ~= "" then
        LuaCallCsharpHelper.ChangeGameStateToPlatform()
    end
end

-- A sign-in on a login provider's page (the host app's, or the browser's on the desktop) answered with the login
-- server's answer; a result other than its success is a refusal.
function LoginPanelCtrl.forAndroidFun(loginData)
    local accepted = loginData.Result == LOGIN_OK or loginData.Result == 0
    if not accepted or loginData.UID == "" then
        return Launch.Announce("the login was refused: " .. tostring(loginData.Result))
    end
    AppConst.UserId, AppConst.Token = loginData.UID, loginData.Token
    AppConst.Account = loginData.Account ~= "" and loginData.Account or loginData.UID
    Launch.Announce("signed in on the login page as " .. AppConst.Account)
    LuaCallCsharpHelper.ChangeGameStateToPlatform()
end

PopupwindowPanelCtrl = {}

-- Also said on the terminal, for a player who started the program from one.
function PopupwindowPanelCtrl.ShowMessage(message)
    Launch.Announce(message)
    AppPanels.ShowPopup(message)
end
