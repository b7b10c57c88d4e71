"""Plays the sample map in a real window on a virtual X display and walks with a real press of W.

Arguments: the folder of the programs, and optionally a PNG file for the window's last frame. Needs the Debian
packages xvfb and xdotool; without them it says so and exits 77, which the test runner counts as skipped.
The client prints where its avatar stands every half second. W stays down until the avatar has gone WALKED metres
across the ground from the last line before the key went down, or WALK_SECONDS have passed: a loaded machine draws
few frames and so walks slowly, which must not count as a failure to walk. Then the game is ended.
"""

import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

LAUNCHER = Path(__file__).resolve().with_name("launcher.py")
SAMPLE_MAP = Path(__file__).resolve().parents[2] / "content/maps/sample"
SKIPPED = 77
WALK_SECONDS = 60
WALKED = 2.0
LOAD_SECONDS = 180

# The local player's avatar, as the client sees it.
WHERE = """
local h = ScriptApiHelper
while true do
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.PlayerUid == h.getMainPlayerIdForLua() and World.Find(player.Avatar) then
            local at = World.Find(player.Avatar).Position
            print(string.format("avatar at %.2f %.2f %.2f", at.x, at.y, at.z))
        end
    end
    wait(0.5)
end
"""
POSITION = re.compile(r"\[client 1\] avatar at (\S+) (\S+) (\S+)")


def start_display():
    """A virtual display on a free number, and that number."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
        pass_fds=(write,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        raise SystemExit("window_walk: Xvfb did not start")
    return server, f":{number}"


class Game:
    """The launcher's run, whose lines are collected as they come."""

    def __init__(self, programs, folder, display, screenshot, arguments=("--seconds", "6")):
        command = [sys.executable, "-B", LAUNCHER, "--programs", programs, folder, *arguments]
        if screenshot:
            command += ["--screenshot", screenshot]
        self.popen = subprocess.Popen(
            command,
            # The display's libraries (its message bus, the graphics driver) keep memory until the process ends, which
            # a sanitized build would report as leaks of the game; the headless tests check the game's own.
            env={**os.environ, "DISPLAY": display, "LSAN_OPTIONS": "detect_leaks=0",
                 "QUOVALE_DATA": str(Path(folder).parent / "data")},
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )
        self.output, self.errors = [], []
        self.loaded = threading.Event()
        self.readers = [
            threading.Thread(target=self.collect, args=(self.popen.stdout, self.output)),
            threading.Thread(target=self.collect, args=(self.popen.stderr, self.errors)),
        ]
        for reader in self.readers:
            reader.start()

    def collect(self, pipe, lines):
        for line in pipe:
            lines.append(line.rstrip("\n"))
            if "The map has loaded in client 1" in line:
                self.loaded.set()

    def positions(self):
        return [tuple(map(float, match.groups())) for match in map(POSITION.match, list(self.output)) if match]

    def finish(self, now=False):
        """Waits for the game's end, or asks for it first where `now`."""
        if now and self.popen.poll() is None:
            self.popen.send_signal(signal.SIGINT)
        try:
            self.popen.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.popen.send_signal(signal.SIGINT)
            self.popen.wait()
        for reader in self.readers:
            reader.join()


def ground_distance(start, end):
    return math.dist((start[0], start[2]), (end[0], end[2]))


def lacks_display_tools(test):
    """True, after saying so, where the virtual display or the tool that drives it is missing."""
    missing = [program for program in ("Xvfb", "xdotool") if not shutil.which(program)]
    if missing:
        print(f"{test}: skipped, {' and '.join(missing)} missing (Debian packages xvfb, xdotool)")
    return bool(missing)


def xdotool(display, *arguments):
    return subprocess.run(
        ["xdotool", *arguments], env={**os.environ, "DISPLAY": display}, capture_output=True, text=True, check=True
    ).stdout


def main():
    if lacks_display_tools("window_walk"):
        return SKIPPED
    programs = Path(sys.argv[1]).resolve()
    screenshot = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
    display_server, display = start_display()
    try:
        with tempfile.TemporaryDirectory(prefix="quovale-walk-") as folder:
            map_folder = Path(folder) / "map"
            shutil.copytree(SAMPLE_MAP, map_folder)
            (map_folder / "client/where.lua").write_text(WHERE)
            # The walk ends the game, so its own end only bounds a run whose walk went wrong.
            game = Game(programs, map_folder, display, screenshot, ("--seconds", str(3 * WALK_SECONDS)))
            try:
                if not game.loaded.wait(LOAD_SECONDS):
                    raise SystemExit("window_walk: the client did not load the map:\n" + "\n".join(game.errors))
                window = xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quovale").split()[0]
                title = xdotool(display, "getwindowname", window).strip()
                print(f"window_walk: window {title} on {display}")
                if not title.startswith("Quovale-"):
                    raise SystemExit(f"window_walk: the window's title {title!r} does not name the edition and map")
                while not game.positions():
                    time.sleep(0.1)
                time.sleep(1)
                before = game.positions()[-1]
                # To the window, as a person's key press reaches it; there is no window manager to give it focus.
                xdotool(display, "windowfocus", "--sync", window)
                xdotool(display, "keydown", "w")
                held = time.monotonic()
                while game.popen.poll() is None and time.monotonic() - held < WALK_SECONDS:
                    if ground_distance(before, game.positions()[-1]) >= WALKED:
                        break
                    time.sleep(0.1)
                held = time.monotonic() - held
                xdotool(display, "keyup", "w")
                # The position after the key went up.
                shown = len(game.positions())
                while game.popen.poll() is None and len(game.positions()) == shown:
                    time.sleep(0.1)
            finally:
                game.finish(now=True)
    finally:
        display_server.terminate()
        display_server.wait()

    if game.popen.returncode != 0:
        raise SystemExit("window_walk: the game failed:\n" + "\n".join(game.errors))
    after = game.positions()[-1]
    walked = ground_distance(before, after)
    print(f"window_walk: W held {held:.1f} s took the avatar from {before} to {after}, {walked:.1f} m")
    if walked < WALKED:
        raise SystemExit("window_walk: the avatar did not walk:\n" + "\n".join(game.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
