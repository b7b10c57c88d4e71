-- The other panels that the program opens and closes on its way into and out of a game.
-- TODO(app/ui_kit): give each of these its panel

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
panelManager = { closePanel = NothingToShow }

FrameworkCtrl = { Close = NothingToShow, changeScreen = NothingToShow, logOutforPlat = NothingToShow }

-- Screen type 0 is landscape.
function FrameworkCtrl.ChangeScreenDirection(screenType)
    CoreFunction.SetIsVerticalScreen(screenType ~= 0)
end

PopupwindowPanelCtrl = {}

function PopupwindowPanelCtrl.ShowMessage(message)
    Launch.Announce(message)
end

-- The dressing room asks for this when an action that it played on its human has ended. The human's own figure
-- animation takes over again by itself, so the page has nothing to reset.
FrameworkShopUtil = { changeHumanDefaultState = NothingToShow }
