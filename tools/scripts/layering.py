#!/usr/bin/env python3
"""Refuses an include that points up the layers of cmake/layers.txt, and a folder of src/ that the list leaves out.

A folder is two levels under src/ (src/world/parts), with everything below it; what lies directly in src/app is the
folder `app`. An include of
another folder must name one that stands earlier in the list. Prints each slip as file:line and exits 1 if there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers():
    layers = []
    for line in (ROOT / "cmake" / "layers.txt").read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            layers.append(line)
    return {folder: rank for rank, folder in enumerate(layers)}


def folder_of(parts, ranks):
    """The listed folder that a path below src/ lies in, given its parts without the file name, or None."""
    if len(parts) >= 2 and "/".join(parts[:2]) in ranks:
        return "/".join(parts[:2])
    if parts and parts[0] in ranks:
        return parts[0]
    return None


def main():
    ranks = read_layers()
    slips = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        relative = path.relative_to(SRC)
        here = folder_of(relative.parts[:-1], ranks)
        if here is None:
            unlisted = "src/" + "/".join(relative.parts[:2] if len(relative.parts) > 2 else relative.parts[:1])
            if f"{unlisted}: this folder is not in cmake/layers.txt" not in slips:
                slips.append(f"{unlisted}: this folder is not in cmake/layers.txt")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            there = folder_of(pathlib.PurePosixPath(match.group(1)).parts[:-1], ranks)
            if there is not None and there != here and ranks[there] > ranks[here]:
                slips.append(f"src/{relative}:{number}: includes {match.group(1)}, but {there} lies above {here}")
    for slip in slips:
        print(slip, file=sys.stderr)
    return 1 if slips else 0


if __name__ == "__main__":
    sys.exit(main())
