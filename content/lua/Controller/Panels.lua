-- The other panels that the program opens and closes on its way into and out of a game. A desktop has no frame of a
-- host app's lobby and no panel of its own for a broken line (the quit dialogue and the network tip say so), so
-- those are nothing here.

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

FrameworkCtrl = { Close = NothingToShow, changeScreen = NothingToShow, logOutforPlat = NothingToShow }

-- Screen type 0 is landscape.
function FrameworkCtrl.ChangeScreenDirection(screenType)
    CoreFunction.SetIsVerticalScreen(screenType ~= 0)
end

PopupwindowPanelCtrl = {}

-- Also said on the terminal, for a player who started the program from one.
function PopupwindowPanelCtrl.ShowMessage(message)
    Launch.Announce(message)
    AppPanels.ShowPopup(message)
end
