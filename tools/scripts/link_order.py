#!/usr/bin/env python3
"""Writes the order in which the release link places the functions that a room's frame runs (cmake/link_order.txt).

A frame of the idle room server, after its 66 ms sleep, pays for every page of code that it reaches as much as for
the lines on it. The release build compiles each function into a section of its own and links the functions named in
the order first and together, at the start of the program's text (cmake/link_order.cmake), so that what a frame runs
lies on as few pages as possible.

The order is taken from the release programs' own runs under callgrind: the idle room with one client (its functions
first, as it is the one that sleeps between frames), then the walking room of twenty for what the idle room does not
run. Within each, a function follows the one that calls it most, from the frame's roots down, so that a caller and its
callees share pages. Each line is a function's symbol, as the compiler names its section.

Make it again after a change that moves much of what a room runs, with the release programs built (`cmake --build
--preset release --target quovale quovale_backend quovale_pack content`):

    tools/scripts/link_order.py

An order that has gone stale costs only speed: a name that no longer exists matches no section and is passed over,
and a function that is new or renamed is placed where it would be without an order.

    tools/scripts/link_order.py --pages FILE...    the distinct pages and functions of code that callgrind's output
                                                   files (`--dump-instr=yes`) show the program running
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter, defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import main_road  # noqa: E402  (the rooms and their maps as the benchmark runs them)

OUTPUT = ROOT / "cmake/link_order.txt"
PROGRAM = "quovale"
# The symbols that a section may be named after; callgrind also names code that it cannot place ("0x...").
SYMBOL = re.compile(r"[A-Za-z_.$][A-Za-z0-9_.$]*")
PAGE = 4096


class Profile:
    """One program's functions in a callgrind output file: the addresses that each ran, and who called whom."""

    def __init__(self):
        self.addresses = defaultdict(set)
        self.instructions = defaultdict(int)
        self.calls = defaultdict(lambda: defaultdict(int))

    def read(self, path, program):
        """The program's functions are those that it defines; valgrind names the code of a section other than `.text`
        by its symbol but places it in no object ("???"), at the address where it was loaded."""
        functions = symbols(program)
        loaded = False
        function = callee = None
        call_line = False
        moved = defaultdict(set)
        with open(path, encoding="utf-8", errors="replace") as text:
            for line in text:
                if line.startswith("ob="):
                    name = line[3:].strip()
                    ours = Path(name).name.startswith(program.name)
                    loaded = name == "???"
                elif line.startswith("fn="):
                    function = line[3:].strip()
                    counted = function in functions and (ours or loaded)
                elif line.startswith("cfn="):
                    callee = line[4:].strip()
                elif line.startswith("calls="):
                    call_line = True
                    if counted and callee in functions:
                        self.calls[function][callee] += int(line[6:].split()[0])
                elif line[:2] == "0x":
                    if call_line:
                        call_line = False
                    elif counted:
                        address, _, count = line.split()[:3]
                        (moved if loaded else self.addresses)[function].add(int(address, 16))
                        self.instructions[function] += int(count)
        if moved:
            # Nearly every function that ran ran its first instruction, so the most common distance is the load's.
            base = Counter(min(addresses) - functions[name] for name, addresses in moved.items()).most_common(1)[0][0]
            for name, addresses in moved.items():
                self.addresses[name].update(address - base for address in addresses)

    def order(self):
        """Callers before their callees, each callee after the caller that calls it most; the busiest roots first."""
        best_caller = {}
        for caller, callees in self.calls.items():
            for callee, count in callees.items():
                if callee != caller and count > best_caller.get(callee, (None, 0))[1]:
                    best_caller[callee] = (caller, count)
        children = defaultdict(list)
        for callee, (caller, count) in best_caller.items():
            children[caller].append((count, callee))
        ran = [name for name in self.instructions if SYMBOL.fullmatch(name)]
        roots = sorted((name for name in ran if name not in best_caller), key=lambda name: -self.inclusive(name))
        placed, order = set(), []
        for root in roots + sorted(ran):  # the second pass places what only a cycle of calls reaches
            stack = [root]
            while stack:
                name = stack.pop()
                if name in placed:
                    continue
                placed.add(name)
                if name in self.instructions and SYMBOL.fullmatch(name):
                    order.append(name)
                stack.extend(callee for _, callee in sorted(children[name]))  # the most called is popped first
        return order

    def inclusive(self, name):
        return self.instructions[name] + sum(self.calls[name].values())


def symbols(program, known={}):
    """The program's functions by name, with their addresses."""
    if program not in known:
        listing = subprocess.run(["nm", "--defined-only", program], check=True, capture_output=True, text=True)
        known[program] = {name: int(address, 16) for address, kind, name in
                          (line.split() for line in listing.stdout.splitlines() if line.count(" ") == 2)
                          if kind in "tTwW"}
    return known[program]


def pages(paths, program):
    profile = Profile()
    for path in paths:
        profile.read(path, program)
    touched = defaultdict(set)
    for function, addresses in profile.addresses.items():
        for address in addresses:
            touched[address // PAGE].add(function)
    single = sum(1 for functions in touched.values() if len(functions) == 1)
    print(f"{len(touched)} pages of code ran ({single} of them one function's); "
          f"{len(profile.addresses)} functions, {sum(profile.instructions.values())} instructions")


def record(programs, script, players, seconds, folder):
    """Callgrind on the room's server, its count begun once every client has loaded the map and the room settled."""
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "bin").mkdir(parents=True)
    os.symlink(programs.parent / "content", folder / "content")
    for program in programs.iterdir():
        if program.name != PROGRAM:
            os.symlink(program, folder / "bin" / program.name)
    # valgrind 3.19 cannot read the debug information that the compiler writes; the symbols are enough here.
    subprocess.run(["objcopy", "--strip-debug", programs / PROGRAM, folder / "bin" / f"{PROGRAM}.real"], check=True)
    wrapper = folder / "bin" / PROGRAM
    wrapper.write_text(f"""#!/bin/sh
case " $* " in
*" --type server "*) exec valgrind --tool=callgrind --instr-atstart=no --demangle=no --dump-instr=yes \\
    --compress-strings=no --compress-pos=no --callgrind-out-file={folder}/callgrind.%p --log-file={folder}/valgrind.%p \\
    {folder}/bin/{PROGRAM}.real "$@";;
*) exec {folder}/bin/{PROGRAM}.real "$@";;
esac
""")
    wrapper.chmod(0o755)
    with tempfile.TemporaryDirectory(prefix="quovale-order-") as game:
        (Path(game) / "server").mkdir()
        (Path(game) / "server" / "main.lua").write_text(script)
        command = [sys.executable, "-B", main_road.LAUNCHER, "--programs", folder / "bin", game, "--players",
                   str(players), "--headless", "--seconds", "3600"]
        launcher = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            main_road.wait_until_loaded(launcher, players)
            server = str(main_road.find_server(launcher.pid))
            time.sleep(20)
            subprocess.run(["callgrind_control", "--instr=on", server], check=True, stdout=subprocess.DEVNULL)
            time.sleep(seconds)
            subprocess.run(["callgrind_control", "--dump", server], check=True, stdout=subprocess.DEVNULL)
        finally:
            launcher.terminate()
            launcher.communicate(timeout=300)
    dumps = sorted(folder.glob("callgrind.*.*"))
    if not dumps:
        sys.exit("link_order.py: callgrind wrote no counts")
    return dumps, folder / "bin" / f"{PROGRAM}.real"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--programs", type=Path, default=ROOT / "build/release/bin")
    parser.add_argument("--output", type=Path, default=OUTPUT)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--pages", type=Path, nargs="+", metavar="FILE")
    parser.add_argument("--program", type=Path, help="the program that --pages counts, as callgrind ran it")
    arguments = parser.parse_args()
    if arguments.pages:
        pages(arguments.pages, arguments.program or arguments.programs / PROGRAM)
        return
    order, placed = [], set()
    with tempfile.TemporaryDirectory(prefix="quovale-order-") as scratch:
        for name, script, players in (("idle", main_road.IDLE_MAP, 1), ("walking", main_road.ROOM_MAP, 20)):
            print(f"The {name} room under callgrind", file=sys.stderr, flush=True)
            profile = Profile()
            dumps, program = record(arguments.programs.resolve(), script, players, arguments.seconds,
                                    Path(scratch) / name)
            for dump in dumps:
                profile.read(dump, program)
            for function in profile.order():
                if function not in placed:
                    placed.add(function)
                    order.append(function)
    arguments.output.write_text("".join(function + "\n" for function in order))
    print(f"{arguments.output}: {len(order)} functions", file=sys.stderr)


if __name__ == "__main__":
    main()
