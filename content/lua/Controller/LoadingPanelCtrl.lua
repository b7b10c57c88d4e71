-- The loading page: the map's name, the bar with what is being done, and a tip. What it shows also goes to the log,
-- a step of the bar at a time.

local Log = Luvrak.Util.Log

local PERCENT_STEP = 10

LoadingPanelCtrl = {}

local shownProgress, shownTip

function LoadingPanelCtrl.Show(isVertical)
    shownProgress, shownTip = nil, nil
    AppPanels.ShowLoading(isVertical == true)
end

function LoadingPanelCtrl.SetMapName(name)
    SetWindowText.changeWindowTitle(name)
    AppPanels.SetLoadingMapName(name)
end

function LoadingPanelCtrl.SetProgress(progress, text)
    AppPanels.SetLoadingProgress(progress, text)
    local line = string.format("%s %d%%", text, math.floor(progress * 100 / PERCENT_STEP) * PERCENT_STEP)
    if line ~= shownProgress then
        shownProgress = line
        Log(line)
    end
end

function LoadingPanelCtrl.SetTips(tip)
    AppPanels.SetLoadingTip(tip)
    if tip ~= shownTip then
        shownTip = tip
        Log(tip)
    end
end

-- The page closes once a map shows. Asked to, the application records the game from then on; the program's end
-- finishes the recording.
function LoadingPanelCtrl.Close()
    shownProgress, shownTip = nil, nil
    AppPanels.CloseLoading()
    if Launch.Record and AppRecord.CheckRecordStateAndroid() == 0 then
        AppRecord.StartRecord()
    end
end

LoadingPanelCtrl.BtnClosePanel = LoadingPanelCtrl.Close

for _, name in ipairs({ "ActiveProgress", "RefBigImage", "SetCloseBtnVisible" }) do
    LoadingPanelCtrl[name] = function() end
end
