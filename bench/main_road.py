"""The room server as a whole, measured from outside: real processes over loopback, through the launcher behind ./run.

Arguments: the folder of the optimised programs, and the bare step in milliseconds that this run has measured.
Prints `name value` lines. The server's processor time is read from /proc while the game holds still at its
steady state; a step's share of it is that time over the fixed steps that passed, 48 a second.
"""

import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

LAUNCHER = Path(__file__).resolve().parents[1] / "tools/launcher/launcher.py"
STEPS_PER_SECOND = 48

# 20,000 anchored cubes, as the server script makes them.
IDLE_MAP = """
local model = World.Create("Model", World.WorkSpace)
for i = 0, 19999 do
    local part = World.Create("Part", model)
    part.Anchored = true
    part.Position = Vector3(i % 200 * 2 - 200, 0.5, math.floor(i / 200) * 2 + 20)
end
print("ready")
"""

# 500 loose boxes in a heap, and every avatar walked round a circle by the server, which is what its peers hear of a
# walking player.
ROOM_MAP = """
for i = 0, 499 do
    local box = World.Create("Part", World.WorkSpace)
    box.Position = Vector3(i % 10 * 1.5, 0.5 + math.floor(i / 100) * 1.1, math.floor(i / 10) % 10 * 1.5 + 20)
end
local angle = 0
FixedUpdateBeat:Connect(function()
    angle = angle + 0.02
    for index, player in ipairs(World.Players:GetChildren()) do
        local avatar = World.Find(player.Avatar)
        if avatar then
            local turn = angle + index * 0.3
            avatar.Position = Vector3(math.cos(turn) * 12, 0.2, math.sin(turn) * 12 - 20)
        end
    end
end)
print("ready")
"""


# A position written and read, against two calls of a C function that does nothing, in the server's own Lua.
SCRIPT_MAP = """
local part = World.Create("Part", World.WorkSpace)
part.Anchored = true
local empty, at = ScriptApiHelper.SetNoEntityClassPropertiesForLua, Vector3(1, 2, 3)
local rounds = 200000
local function seconds(body)
    local best = math.huge
    for _ = 1, 5 do
        local start = os.clock()
        body()
        best = math.min(best, os.clock() - start)
    end
    return best
end
local calls = seconds(function()
    for _ = 1, rounds do
        empty(0, 0, nil)
        empty(0, 0, nil)
    end
end)
local access = seconds(function()
    for _ = 1, rounds do
        part.Position = at
        at = part.Position
    end
end)
print(string.format("script_ratio %.4g", access / calls))
"""


def children_of(pid):
    text = Path(f"/proc/{pid}/task/{pid}/children").read_text()
    return [int(child) for child in text.split()]


def find_server(launcher_pid):
    for child in children_of(launcher_pid):
        arguments = Path(f"/proc/{child}/cmdline").read_bytes().split(b"\0")
        if b"--type" in arguments and b"server" in arguments:
            return child
    raise RuntimeError("the room server is not running")


def thread_run_times(pid):
    """Each thread's processor time so far, in nanoseconds, as the scheduler keeps it (not in clock ticks)."""
    times = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            times[task.name] = int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended while the folder was read
    return times


def processor_seconds_between(before, after):
    """The processor time that the threads spent between two readings; a thread that began between them counts
    from its start."""
    return sum(ran - before.get(thread, 0) for thread, ran in after.items()) / 1e9


def resident_mib(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"VmRSS:\s+(\d+) kB", status).group(1)) / 1024


def wait_until_loaded(launcher, players):
    """Reads what the launcher writes until every one of its clients has loaded the map."""
    loaded = 0
    last = []
    for line in launcher.stderr:
        loaded += line.startswith("The map has loaded in client")
        if loaded == players:
            return
        last = (last + [line.rstrip()])[-5:]
    raise RuntimeError(f"{loaded} of {players} clients loaded the map; the launcher's last words:\n" + "\n".join(last))


def measure_room(programs, script, players, settle, window):
    """The server's processor cores in use and its resident memory, once the game has settled."""
    with tempfile.TemporaryDirectory(prefix="quovale-bench-") as folder:
        (Path(folder) / "server").mkdir()
        (Path(folder) / "server" / "main.lua").write_text(script)
        command = [sys.executable, "-B", LAUNCHER, "--programs", programs, folder, "--players", str(players),
                   "--headless", "--seconds", str(settle + window + 5)]
        launcher = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            wait_until_loaded(launcher, players)
            server = find_server(launcher.pid)
            time.sleep(settle)
            before = thread_run_times(server)
            time.sleep(window)
            cores = processor_seconds_between(before, thread_run_times(server)) / window
            return cores, resident_mib(server)
        finally:
            launcher.terminate()
            launcher.communicate(timeout=60)


def measure_script(programs):
    with tempfile.TemporaryDirectory(prefix="quovale-bench-") as folder:
        (Path(folder) / "server").mkdir()
        (Path(folder) / "server" / "main.lua").write_text(SCRIPT_MAP)
        command = [sys.executable, "-B", LAUNCHER, "--programs", programs, folder, "--headless", "--seconds", "0"]
        output = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return float(re.search(r"^\[server\] script_ratio (\S+)$", output, re.MULTILINE).group(1))


def main():
    programs, bare_ms = sys.argv[1], float(sys.argv[2])
    print(f"script_ratio {measure_script(programs):.4g}")
    cores, _ = measure_room(programs, IDLE_MAP, players=1, settle=5, window=10)
    step_ms = cores / STEPS_PER_SECOND * 1000
    print(f"idle_step_ms {step_ms:.4g}")
    print(f"idle_ratio {step_ms / bare_ms:.4g}")
    cores, mib = measure_room(programs, ROOM_MAP, players=20, settle=5, window=10)
    print(f"room_cores {cores:.4g}")
    print(f"room_step_ms {cores / STEPS_PER_SECOND * 1000:.4g}")
    print(f"room_mib {mib:.4g}")
    # What each further walking client costs: the slope between a room of 10 and this one of 20.
    fewer, _ = measure_room(programs, ROOM_MAP, players=10, settle=5, window=10)
    print(f"room_cores_per_client {(cores - fewer) / 10:.4g}")


if __name__ == "__main__":
    main()
