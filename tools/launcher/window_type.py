"""Plays the sample map with two players in real windows on a virtual X display, and types into a field with real
key presses.

Arguments: the folder of the programs, and optionally a PNG file for client 1's last frame. Needs the Debian packages
xvfb and xdotool; without them it says so and exits 77, which the test runner counts as skipped.
The room server gives player1 alone an input field and a button. The client that shows them is clicked into and
typed "abc"; its field must read "abc" while the server's copy still reads nothing and the other client has none, and
a key that a script bound to A must stay silent while the field has the keyboard and fire once it has not. Typing
sends nothing: the client's script sends the text when its button is clicked, and the server's script hears it.
Then "wasd" typed into the chat's field in the bottom left must walk nobody and fire no bound key.
"""

import os
import re
import subprocess
import sys
import tempfile
import shutil
import time
from pathlib import Path

import window_walk
from window_walk import LOAD_SECONDS, SAMPLE_MAP, SKIPPED, lacks_display_tools, start_display, xdotool

WAIT_SECONDS = 20

# The server makes the field below player1's interface, and says what its copy reads.
GIVE = """
local given
while not given do
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.NickName == "player1" then
            for _, folder in ipairs(player:GetChildren()) do
                if folder:IsA("GameUI") then given = folder end
            end
        end
    end
    wait(0.2)
end
local field = World.Create("UiInputField")
field.Name, field.SizeDelta = "Probe", Vector2(320, 48)
local shown, hint = World.Create("UiText", field), World.Create("UiText", field)
for _, text in ipairs({ shown, hint }) do
    text.SizeDelta, text.FontSize, text.Alignment = Vector2(300, 40), 24, 3
end
hint.Text, hint.TextColor = "Type here", Vector3(150, 150, 150)
field.TextComponent, field.Placeholder = shown, hint
field.Parent = given
local send = World.Create("UiButton")
send.Name, send.SizeDelta, send.AnchoredPosition = "Send", Vector2(120, 40), Vector2(0, -60)
local label = World.Create("UiText", send)
label.Text, label.SizeDelta = "Send", Vector2(120, 40)
send.Parent = given
local typed = World.Create("EventObject", World.WorkSpace)
typed.Name = "Typed"
typed.FromClient:Connect(function(uid, text) print("server heard '" .. text .. "' from player " .. uid) end)
print("gave a field")
while true do
    wait(1)
    print("server reads '" .. field.InputFieldtext .. "'")
end
"""

# Each client says whether it has a field and what it reads, and when the key bound to A fires.
PROBE = """
local h = ScriptApiHelper
EventManager.AddEventHandle("probe_key", function() print("bound key fired") end)
h.ContextService_BindAction(0, "Probe", "probe_key", false, KeyCode.A, false)
local last, connected, focused, placed
while true do
    -- Whether a field has the keyboard, which the test waits for before it types.
    local focus = h.GetUserInputServiceForLua(20014)
    if focus ~= focused then print(focus and "keyboard in a field" or "keyboard free") end
    focused = focus
    local field, send
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.PlayerUid == h.getMainPlayerIdForLua() then
            for _, folder in ipairs(player:GetChildren()) do
                if folder:IsA("GameUI") then
                    field, send = folder:FindChild("Probe"), folder:FindChild("Send")
                end
            end
        end
    end
    if send and not connected then
        connected = true
        send.Clicked:Connect(function() World.WorkSpace.Typed:FireServer(field.InputFieldtext) end)
    end
    local line = field and ("field reads '" .. field.InputFieldtext .. "'") or "no field"
    if line ~= last then print(line) end
    last = line
    -- Where the avatar stands, to a tenth of a metre, whenever that changes.
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.PlayerUid == h.getMainPlayerIdForLua() and World.Find(player.Avatar) then
            local at = World.Find(player.Avatar).Position
            local place = string.format("avatar at %.1f %.1f", at.x, at.z)
            if place ~= placed then print(place) end
            placed = place
        end
    end
    wait(0.2)
end
"""
PROBE_LINE = re.compile(r"\[client (\d)\] (field reads '.*'|no field)$")


class Game(window_walk.Game):
    """The launcher's run of two clients, whose lines are collected as they come."""

    def __init__(self, programs, folder, display, screenshot):
        super().__init__(programs, folder, display, screenshot, ("--players", "2", "--seconds", "300"))

    def probes(self):
        """The last line of each client's probe, by the client's number."""
        last = {}
        for match in map(PROBE_LINE.match, list(self.output)):
            if match:
                last[match.group(1)] = match.group(2)
        return last

    def count(self, line):
        return sum(1 for each in list(self.output) if each == line)

    def wait_until(self, test, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while not test():
            if time.monotonic() > deadline or self.popen.poll() is not None:
                raise SystemExit(f"window_type: {what}:\n" + "\n".join(self.output + self.errors))
            time.sleep(0.1)


def descendants(pid):
    """The ids of the processes below one."""
    parents = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdecimal():
            try:
                parents[int(entry.name)] = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        below = [child for child, parent in parents.items() if parent in frontier]
        found += below
        frontier = below
    return found


def window_of(game, number, display):
    """The window of the client that plays as player<number>."""
    for pid in descendants(game.popen.pid):
        try:
            arguments = (Path("/proc") / str(pid) / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if f"player{number}".encode() in arguments:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   env={**os.environ, "DISPLAY": display}, capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
    raise SystemExit(f"window_type: no window of client {number}")


def focus_field(game, typist, display, window, x, y):
    """Clicks at the field until its client says that the field has the keyboard: a loaded machine may draw the
    field a few frames late, or take a press and its release in one frame."""
    for _ in range(5):
        click(display, window, x, y)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            lines = [line for line in list(game.output) if line.startswith(f"[client {typist}] keyboard")]
            if lines and lines[-1].endswith("in a field"):
                return
            time.sleep(0.1)
    raise SystemExit("window_type: no click gave the field the keyboard:\n" + "\n".join(game.output))


def click(display, window, x, y):
    """A press and a release some frames apart, as a hand makes them."""
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    time.sleep(0.3)
    xdotool(display, "mousedown", "1")
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    time.sleep(0.5)


def main():
    if lacks_display_tools("window_type"):
        return SKIPPED
    programs = Path(sys.argv[1]).resolve()
    screenshot = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
    display_server, display = start_display()
    try:
        with tempfile.TemporaryDirectory(prefix="quovale-type-") as folder:
            map_folder = Path(folder) / "map"
            shutil.copytree(SAMPLE_MAP, map_folder)
            (map_folder / "server/give_field.lua").write_text(GIVE)
            (map_folder / "client/probe.lua").write_text(PROBE)
            game = Game(programs, map_folder, display, screenshot)
            try:
                deadline = time.monotonic() + LOAD_SECONDS
                while len(game.probes()) < 2 or "field reads ''" not in game.probes().values():
                    if time.monotonic() > deadline or game.popen.poll() is not None:
                        raise SystemExit("window_type: the clients did not load the map:\n" + "\n".join(game.errors))
                    time.sleep(0.1)
                typist = next(number for number, line in game.probes().items() if line == "field reads ''")
                other = "2" if typist == "1" else "1"
                window = window_of(game, typist, display)
                geometry = dict(
                    line.split("=") for line in xdotool(display, "getwindowgeometry", "--shell", window).split()
                )
                middle = (int(geometry["WIDTH"]) // 2, int(geometry["HEIGHT"]) // 2)
                print(f"window_type: client {typist} shows the field; typing into window {window}")
                # Without a window manager both windows lie at the same place: the pointer reaches the one on top, and
                # the keys the one with the focus.
                xdotool(display, "windowraise", window)
                xdotool(display, "windowfocus", "--sync", window)
                focus_field(game, typist, display, window, *middle)
                xdotool(display, "type", "--delay", "150", "abc")
                game.wait_until(lambda: game.probes().get(typist) == "field reads 'abc'", "the field did not read abc")
                time.sleep(1.5)
                typed_silently = game.count(f"[client {typist}] bound key fired") == 0
                server_read = [line for line in game.output if line.startswith("[server] server reads")][-1]
                other_line = game.probes().get(other)
                click(display, window, middle[0], middle[1] + 60)
                game.wait_until(lambda: any(line.startswith("[server] server heard 'abc'") for line in game.output),
                                "the server did not hear what the button sent")
                # Away from the field, the bound key works again.
                click(display, window, 30, 30)
                game.wait_until(lambda: [line for line in game.output
                                         if line.startswith(f"[client {typist}] keyboard")][-1].endswith("free"),
                                "the field kept the keyboard after a click away from it")
                xdotool(display, "key", "a")
                game.wait_until(lambda: game.count(f"[client {typist}] bound key fired") > 0,
                                "the bound key did not fire away from the field")
                # The chat's field, in the bottom left, keeps what is typed from the walk and the bound keys.
                fired = game.count(f"[client {typist}] bound key fired")
                focus_field(game, typist, display, window, 40, int(geometry["HEIGHT"]) - 24)
                time.sleep(1)
                steps = len([line for line in game.output if line.startswith(f"[client {typist}] avatar at")])
                xdotool(display, "type", "--delay", "150", "wasd")
                # A w held as a hand holds it, which walks where no field has the keyboard.
                xdotool(display, "keydown", "w")
                time.sleep(1.5)
                xdotool(display, "keyup", "w")
                time.sleep(1)
                chat_walked = len([line for line in game.output
                                   if line.startswith(f"[client {typist}] avatar at")]) - steps
                chat_fired = game.count(f"[client {typist}] bound key fired") - fired
            finally:
                game.finish(now=True)
    finally:
        display_server.terminate()
        display_server.wait()

    heard = next(line for line in game.output if line.startswith("[server] server heard"))
    print(f"window_type: the field read abc, the {server_read[len('[server] '):]}, client {other}: {other_line}; "
          f"after the click the {heard[len('[server] '):]}")
    failures = []
    if not typed_silently:
        failures.append("the bound key fired while the field had the keyboard")
    if chat_walked:
        failures.append(f"typing into the chat moved the avatar {chat_walked} times")
    if chat_fired:
        failures.append("the bound key fired while the chat's field had the keyboard")
    if server_read != "[server] server reads ''":
        failures.append(f"what was typed reached the server: {server_read}")
    if other_line != "no field":
        failures.append(f"the other client shows the field: {other_line}")
    if failures:
        raise SystemExit("window_type: " + "; ".join(failures) + "\n" + "\n".join(game.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
