#!/usr/bin/env python3
"""Writes the game's small bundled sprite folders (layer folders: layers.xml
plus one PNG per layer) into td/ under the folder given (Resources/ without
one). The pictures are flat coloured boxes with a darker border, so
the files stay tiny and are reproducible byte for byte."""
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
ROOT = os.path.join(OUT, "td")


def png(width, height, rgb):
    """An RGBA PNG of one colour with a one-pixel darker border."""
    dark = tuple(c // 2 for c in rgb)
    rows = b""
    for y in range(height):
        rows += b"\x00"
        for x in range(width):
            edge = x in (0, width - 1) or y in (0, height - 1)
            rows += bytes((dark if edge else rgb) + (255,))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def folder(path, layers):
    """A layer folder; layers are (name, x, y, width, height, colour) in
    animation order."""
    base = os.path.join(ROOT, path)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Layers>"]
    for index, (name, x, y, w, h, rgb) in enumerate(layers):
        lines.append('    <Layer name="%s" x="%d" y="%d" width="%d" height="%d" opacity="255" ind="%d"/>'
                     % (name, x, y, w, h, index))
        target = os.path.join(base, name + ".png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(png(w, h, rgb))
    lines.append("</Layers>")
    os.makedirs(base, exist_ok=True)
    with open(os.path.join(base, "layers.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


GREEN = (60, 170, 60)
GREY = (150, 150, 160)
BROWN = (150, 100, 50)
YELLOW = (230, 200, 60)
RED = (200, 60, 60)

# Enemies: the root frames (the first is the origin), walking, dying.
folder("units/t1units", [
    ("walker/w0", 0, 0, 12, 16, GREEN),
    ("walker/w1", 0, 1, 12, 15, GREEN),
    ("walker/walk/a", 0, 0, 12, 16, GREEN),
    ("walker/walk/b", 1, 0, 12, 16, GREEN),
    ("walker/death/a", 0, 8, 14, 8, GREEN),
    ("walker/death/b", 0, 12, 16, 4, GREEN),
    ("golem/g0", 0, 0, 16, 20, GREY),
    ("golem/walk/a", 0, 0, 16, 20, GREY),
    ("golem/walk/b", 1, 1, 16, 19, GREY),
    ("golem/death/a", 0, 14, 18, 6, GREY),
])

# A tower with its anchors, and its arrow.
folder("towers/dart", [
    ("archer/idle/a", 0, 0, 16, 24, BROWN),
    ("archer/idle/b", 0, 1, 16, 23, BROWN),
    ("archer/blast/a", 0, 0, 16, 24, YELLOW),
    ("archer/base_point/p", 8, 22, 1, 1, BROWN),
    ("archer/s_point/p", 8, 2, 1, 1, BROWN),
    ("arrow/shot/a", 0, 0, 6, 2, BROWN),
])

# The marker under the selected enemy.
folder("enemy_spot", [
    ("a", 0, 0, 20, 8, RED),
    ("b", 1, 1, 18, 6, RED),
])
