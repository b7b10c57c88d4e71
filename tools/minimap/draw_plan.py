#!/usr/bin/env python3
"""Draws a map's plan from above and writes it as the map's minimap file.

Usage: draw_plan.py MAP_FOLDER [SIDE]

Every part of the map's scene.json is drawn as its footprint in its colour, the higher parts over the lower, on a square
SIDE pixels wide (256 by default) over the ground's extent. +z is up in the picture and +x to the right, as a player at
the spawn who faces the yard sees it. The minimap file holds the picture as a PNG in base64 on its first line.
"""

import base64
import json
import re
import struct
import sys
import zlib
from pathlib import Path

SHAPES = {"Part", "Spawn", "WedgePart", "MeshPart", "Seat", "VehicleSeat"}


def scene_objects(text):
    # The scene allows // comments on lines of their own or after a value, never inside a string that holds "//".
    lines = [re.sub(r'^(\s*)//.*$', '', line) for line in text.splitlines()]
    lines = [re.sub(r'(,|\[|\{)\s*//.*$', r'\1', line) for line in lines]
    return json.loads("\n".join(lines))


def footprints(objects):
    for item in objects:
        props = item.get("properties", {})
        if item.get("class") in SHAPES and "Position" in props and "Size" in props:
            yield props["Position"], props["Size"], props.get("Color", [160, 160, 160])
        yield from footprints(item.get("children", []))


def png(side, pixels):
    rows = b"".join(b"\0" + bytes(v for rgb in pixels[y * side:(y + 1) * side] for v in rgb) for y in range(side))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    folder = Path(sys.argv[1])
    side = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    parts = list(footprints(scene_objects((folder / "scene.json").read_text())))
    # The largest flat part is the ground that the plan covers.
    ground = max(parts, key=lambda part: part[1][0] * part[1][2])
    (cx, _, cz), (width, _, depth) = ground[0], ground[1]
    extent = max(width, depth)
    pixels = [(40, 50, 60)] * (side * side)
    for (x, y, z), (sx, sy, sz), color in sorted(parts, key=lambda part: part[0][1] + part[1][1] / 2):
        left = int((x - sx / 2 - cx + extent / 2) / extent * side)
        right = int((x + sx / 2 - cx + extent / 2) / extent * side)
        top = int((cz + extent / 2 - (z + sz / 2)) / extent * side)
        bottom = int((cz + extent / 2 - (z - sz / 2)) / extent * side)
        for row in range(max(top, 0), min(max(bottom, top + 1), side)):
            for column in range(max(left, 0), min(max(right, left + 1), side)):
                pixels[row * side + column] = tuple(color)
    (folder / "Minimap.minimap").write_text(base64.b64encode(png(side, pixels)).decode() + "\n")


if __name__ == "__main__":
    main()
