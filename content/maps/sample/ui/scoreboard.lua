-- Runs on each player's client, in that player's copy of the scoreboard: a row for every checkpoint reached, the
-- newest at the bottom. Once the rows outgrow the board, dragging them scrolls it.

local board = script.Parent
local rows = board.View.Rows

local function addRow(text, color)
    local row = World.Create("UiText", rows)
    row.SizeDelta = Vector2(256, 22)
    row.Text = text
    row.FontSize = 16
    row.TextColor = color
    row.Alignment = 3
end

addRow("Race: deck, tower, gate", Vector3(255, 220, 120))

World.WorkSpace.CheckpointReached.FromServer:Connect(function(number, count, seconds)
    if number == count then
        addRow(string.format("Finished in %.1f s", seconds), Vector3(120, 235, 140))
    else
        addRow(string.format("Checkpoint %d of %d at %.1f s", number, count, seconds), Vector3(235, 235, 235))
    end
end)
