-- Runs on each player's client, in that player's copy of the scoreboard: a row for every checkpoint reached, the
-- newest at the bottom. Once the rows outgrow the board, dragging them scrolls it.

local board = script.Parent
local rows = board.View.Rows

-- The board grows with its rows up to the height that the scene gives it, so that until the race has begun it takes
-- no more of a small window than its one line.
local ROW, SPACING, MARGIN = 18, 2, 8
local tallest = board.SizeDelta.y
local shown = 0

-- A text shows the map's translation of the string that it is given. So the format goes in first and reads back in
-- the player's language, and only then is it filled in.
local function addRow(color, format, ...)
    local row = World.Create("UiText", rows)
    row.SizeDelta = Vector2(242, ROW)
    row.Text = format
    row.Text = string.format(row.Text, ...)
    row.FontSize = 14
    row.TextColor = color
    row.Alignment = 3
    shown = shown + 1
    board.SizeDelta = Vector2(board.SizeDelta.x, math.min(tallest, MARGIN + shown * ROW + (shown - 1) * SPACING))
end

addRow(Vector3(255, 220, 120), "Race: deck, tower, gate")

World.WorkSpace.CheckpointReached.FromServer:Connect(function(number, count, seconds)
    if number == count then
        addRow(Vector3(120, 235, 140), "Finished in %.1f s", seconds)
    else
        addRow(Vector3(235, 235, 235), "Checkpoint %d of %d at %.1f s", number, count, seconds)
    end
end)
