"""Plays the sample map in a real window on a virtual X display and works its interface with the real mouse.

Arguments: the folder of the programs. Needs the Debian packages xvfb and xdotool; without them it says so and exits
77, which the test runner counts as skipped. The map gets a slider and a toggle made from their templates and a
button under an image that lets the pointer through; the mouse drags the slider's handle, clicks the picture over the
button and clicks the toggle, and the client's scripts print what their events told them.
"""

import json
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

import window_walk
from window_walk import LOAD_SECONDS, SAMPLE_MAP, SKIPPED, lacks_display_tools, start_display, xdotool

HUD = {
    "class": "StarterUI",
    "children": [
        {"template": "UiSlider", "name": "HudSlider", "properties": {"AnchoredPosition": [0, -100]}},
        {"template": "UiToggle", "name": "HudToggle"},
        {
            "class": "UiButton",
            "name": "HudButton",
            "properties": {"AnchoredPosition": [0, 100], "SizeDelta": [200, 60]},
            "children": [
                {
                    "class": "UiImage",
                    "name": "Cover",
                    "properties": {"SizeDelta": [200, 60], "ImageColor": [255, 0, 0], "RayCastTarget": True},
                }
            ],
        },
    ],
}

# The player's copy of the interface, as its own client sees it.
LISTEN = """
local function find(name)
    while true do
        for _, player in ipairs(World.Players:GetChildren()) do
            if player:IsA("Player") and player.PlayerUid == ScriptApiHelper.getMainPlayerIdForLua() then
                for _, object in ipairs(player:GetDescendants()) do
                    if object.Name == name then return object end
                end
            end
        end
        wait(0.2)
    end
end
local slider, button, toggle = find("HudSlider"), find("HudButton"), find("HudToggle")
slider.ValueChanged:Connect(function(value)
    print(string.format("slider value %.3f stored %.3f", value, slider.Value))
end)
button.Clicked:Connect(function() print("button clicked") end)
toggle.ValueChanged:Connect(function(on) print("toggle", on, toggle.IsOn) end)
wait(0.5)
print("hud ready")
"""
VALUE = re.compile(r"\[client 1\] slider value (\S+) stored (\S+)")


class Game(window_walk.Game):
    """The launcher's run, whose lines are waited for as they come."""

    def wait_for(self, test, what):
        deadline = time.monotonic() + 20
        while not test():
            if time.monotonic() > deadline or self.popen.poll() is not None:
                raise SystemExit(f"window_ui: {what} told of nothing:\n" + "\n".join(self.output + self.errors))
            time.sleep(0.1)


def main():
    if lacks_display_tools("window_ui"):
        return SKIPPED
    programs = Path(sys.argv[1]).resolve()
    display_server, display = start_display()
    try:
        with tempfile.TemporaryDirectory(prefix="quovale-ui-") as folder:
            map_folder = Path(folder) / "map"
            shutil.copytree(SAMPLE_MAP, map_folder)
            scene = map_folder / "scene.json"
            # The scene has comments, so the interface goes in as text, as the last of its roots.
            text = scene.read_text().rstrip()
            scene.write_text(text[: text.rfind("]")] + "," + json.dumps(HUD) + "\n]\n")
            (map_folder / "client/listen.lua").write_text(LISTEN)
            game = Game(programs, map_folder, display, None, ("--seconds", "300"))
            try:
                if not game.loaded.wait(LOAD_SECONDS):
                    raise SystemExit("window_ui: the client did not load the map:\n" + "\n".join(game.errors))
                window = xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quovale").split()[0]
                while not any("hud ready" in line for line in game.output):
                    time.sleep(0.1)
                geometry = xdotool(display, "getwindowgeometry", "--shell", window)
                size = dict(line.split("=") for line in geometry.split())
                width, height = int(size["WIDTH"]), int(size["HEIGHT"])
                middle_x, slider_y, button_y = width // 2, height // 2 + 100, height // 2 - 100
                xdotool(display, "windowfocus", "--sync", window)

                def mouse(*arguments):
                    xdotool(display, *arguments)
                    time.sleep(0.2)

                # Press the track left of the middle, where the handle jumps, and drag it to the right.
                mouse("mousemove", "--window", window, str(middle_x - 50), str(slider_y))
                mouse("mousedown", "1")
                for x in range(middle_x - 40, middle_x + 61, 20):
                    mouse("mousemove", "--window", window, str(x), str(slider_y))
                mouse("mouseup", "1")
                # A loaded machine may take the pointer's moves and presses of several steps in one frame, so each step
                # waits until the client has told of the one before.
                game.wait_for(lambda: any("[client 1] slider value" in line for line in game.output), "the slider")
                # The red picture lies over the button and lets the pointer through to it.
                mouse("mousemove", "--window", window, str(middle_x), str(button_y))
                mouse("mousedown", "1")
                mouse("mouseup", "1")
                game.wait_for(lambda: any("[client 1] button clicked" in line for line in game.output), "the button")
                # The toggle's box, left of the middle.
                mouse("mousemove", "--window", window, str(middle_x - 65), str(height // 2))
                mouse("mousedown", "1")
                mouse("mouseup", "1")
                game.wait_for(lambda: any("[client 1] toggle" in line for line in game.output), "the toggle")
                time.sleep(1)
            finally:
                game.finish(now=True)
    finally:
        display_server.terminate()
        display_server.wait()

    if game.popen.returncode != 0:
        raise SystemExit("window_ui: the game failed:\n" + "\n".join(game.errors))
    values = [tuple(map(float, match.groups())) for match in map(VALUE.search, game.output) if match]
    clicks = sum("[client 1] button clicked" in line for line in game.output)
    toggled = [line for line in game.output if "[client 1] toggle" in line]
    print(f"window_ui: the slider reported {[value for value, _ in values]}, the button {clicks} clicks, {toggled}")
    if len(values) < 2 or values[-1][0] < 0.6 or values[0][0] > 0.4:
        raise SystemExit("window_ui: dragging did not move the slider:\n" + "\n".join(game.output))
    if any(abs(value - stored) > 1e-6 for value, stored in values):
        raise SystemExit("window_ui: the slider's stored value lags its event:\n" + "\n".join(game.output))
    if clicks != 1:
        output = "\n".join(game.output)
        raise SystemExit("window_ui: the click through the picture did not reach the button:\n" + output)
    if len(toggled) != 1 or not toggled[0].endswith("toggle\tfalse\tfalse"):
        raise SystemExit("window_ui: the click did not switch the toggle off:\n" + "\n".join(game.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
