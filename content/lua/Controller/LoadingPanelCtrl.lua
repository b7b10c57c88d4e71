-- The loading page. It has no panel yet, so what it would show goes to the log.
-- TODO(app/ui_kit): show the page

local Log = Luvrak.Util.Log

local PERCENT_STEP = 10

LoadingPanelCtrl = {}

local shownProgress, shownTip

function LoadingPanelCtrl.SetMapName(name)
    SetWindowText.changeWindowTitle(name)
end

function LoadingPanelCtrl.SetProgress(progress, text)
    local line = string.format("%s %d%%", text, math.floor(progress * 100 / PERCENT_STEP) * PERCENT_STEP)
    if line ~= shownProgress then
        shownProgress = line
        Log(line)
    end
end

function LoadingPanelCtrl.SetTips(tip)
    if tip ~= shownTip then
        shownTip = tip
        Log(tip)
    end
end

function LoadingPanelCtrl.Close()
    shownProgress, shownTip = nil, nil
end

LoadingPanelCtrl.Show = LoadingPanelCtrl.Close
LoadingPanelCtrl.BtnClosePanel = LoadingPanelCtrl.Close

for _, name in ipairs({ "ActiveProgress", "RefBigImage", "SetCloseBtnVisible" }) do
    LoadingPanelCtrl[name] = function() end
end
