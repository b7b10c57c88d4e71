#!/usr/bin/env python3
"""Records the profile that the release build is optimised by (cmake/profile.cmake), from the code of this checkout.

Builds the programs of the `profile` preset, which count what they run, runs them as the release programs run (the
rooms and script calls that bench/main_road.py measures, and the benchmarks of the room's step, the parts' load and
the script calls), and writes the merged counts to cmake/release.proftext. Make it again after a change that moves
much of what a room runs, and before measuring one: a function changed since the profile was made is optimised as if
it had never run.

Usage: tools/scripts/release_profile.py [--output FILE]
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import main_road  # noqa: E402  (the rooms and their maps as the benchmark runs them)

BUILD = ROOT / "build/profile"
PROGRAMS = BUILD / "bin"
TARGETS = ["quovale", "quovale_backend", "quovale_pack", "content", "script_api_bench", "room_step_bench",
           "parts_bench"]
BENCHMARKS = ["script_api_bench", "room_step_bench", "parts_bench"]
PROFDATA = "llvm-profdata-16"


def run(command, **options):
    print("+", " ".join(str(part) for part in command), file=sys.stderr, flush=True)
    subprocess.run(command, cwd=ROOT, check=True, **options)


def build():
    run(["cmake", "--preset", "profile", "--log-level=WARNING"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", "--preset", "profile", "--target", *TARGETS])


def train():
    """Each process that runs writes its own counts into the folder when it ends."""
    counts = BUILD / "counts"
    shutil.rmtree(counts, ignore_errors=True)
    counts.mkdir(parents=True)
    os.environ["LLVM_PROFILE_FILE"] = str(counts / "%p-%m.profraw")
    print("The script calls, the idle room and the walking room", file=sys.stderr, flush=True)
    main_road.measure_script(str(PROGRAMS))
    main_road.measure_room(str(PROGRAMS), main_road.IDLE_MAP, players=1, settle=5, window=10)
    main_road.measure_room(str(PROGRAMS), main_road.ROOM_MAP, players=20, settle=5, window=10)
    for benchmark in BENCHMARKS:
        run([PROGRAMS / benchmark], stdout=subprocess.DEVNULL)
    written = sorted(counts.glob("*.profraw"))
    if not written:
        sys.exit("release_profile.py: no program wrote its counts")
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", type=Path, default=ROOT / "cmake/release.proftext")
    output = parser.parse_args().output.resolve()
    if not shutil.which(PROFDATA):
        sys.exit(f"release_profile.py: {PROFDATA} is missing (Debian's llvm-16)")
    build()
    written = train()
    run([PROFDATA, "merge", "--text", f"--output={output}", *written])
    shutil.rmtree(BUILD / "counts")  # some 20 MiB a process
    print(f"Wrote {output} from {len(written)} runs", file=sys.stderr)


if __name__ == "__main__":
    main()
