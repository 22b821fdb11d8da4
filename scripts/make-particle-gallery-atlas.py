#!/usr/bin/env python3
"""Makes docs/particle-gallery/atlas.png, the atlas of the particle effects
gallery: white shapes on clear pixels (the effects colour them), 32x32 each,
on a 256x128 image. Standard library only; the same bytes on every run.

Row 0: soft dot, tile with a bar pointing right (shows a turn), streak along
+x (for alignToMotion), four-point sparkle, snow flake, hollow ring, hard
disc, puff. Row 1: eight frames of a ring blowing up. Row 2: eight frames of
a dot going round clockwise, 45 degrees a frame. Row 3: eight frames of a
sparkle growing and shrinking.

    make-particle-gallery-atlas.py [OUT]   (default docs/particle-gallery/atlas.png)
"""
import math
import os
import struct
import sys
import zlib

CELL = 32
WIDTH, HEIGHT = 8 * CELL, 4 * CELL
SUBSAMPLES = 4  # per axis, for smooth edges


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def soft_dot(x, y):
    d = math.hypot(x, y) / 15.0
    return clamp01(1.0 - d) ** 1.5


def tile(x, y):
    if abs(x) > 11 or abs(y) > 11:
        return 0.0
    if 0 <= x <= 11 and abs(y) <= 2.5:
        return 1.0
    return 0.55


def streak(x, y):
    d = math.hypot(x / 15.0, y / 3.5)
    return clamp01(1.0 - d) ** 0.8


def sparkle(x, y, arm=14.0):
    v = 0.0
    for ax, ay in ((x, y), (y, x)):
        if abs(ay) < 1e-9 and abs(ax) < 1e-9:
            return 1.0
        along = abs(ax) / arm
        width = 1.0 + 2.5 * (1.0 - along)
        if along < 1.0:
            v = max(v, clamp01(1.0 - abs(ay) / width) * (1.0 - along))
    return max(v, clamp01(1.0 - math.hypot(x, y) / 4.0))


def flake(x, y):
    d = math.hypot(x, y)
    if d > 13.0:
        return 0.0
    a = math.atan2(y, x)
    # Distance to the nearest of six arms.
    k = round(a / (math.pi / 3.0))
    off = abs(d * math.sin(a - k * math.pi / 3.0))
    return max(clamp01(1.3 - off), clamp01(1.0 - d / 3.0))


def ring(x, y, radius=11.0, thickness=2.5):
    return clamp01(1.0 - abs(math.hypot(x, y) - radius) / thickness)


def disc(x, y):
    return 1.0 if math.hypot(x, y) <= 10.0 else 0.0


def puff(x, y):
    d = math.hypot(x, y)
    a = math.atan2(y, x)
    edge = 12.0 + 1.8 * math.sin(3 * a) + 1.2 * math.sin(5 * a + 1.0)
    return clamp01(1.0 - d / edge) ** 0.7 * 0.8


def blast(k):
    radius = 3.0 + 1.6 * k
    thickness = 2.0 + 0.6 * k
    fade = 1.0 - k / 9.0

    def shape(x, y):
        core = clamp01(1.0 - math.hypot(x, y) / (radius * 0.8)) * (1.0 - k / 5.0)
        return max(ring(x, y, radius, thickness) * fade, core)

    return shape


def orbit(k):
    a = math.radians(45.0 * k)
    cx, cy = 9.0 * math.cos(a), 9.0 * math.sin(a)

    def shape(x, y):
        track = ring(x, y, 9.0, 1.0) * 0.25
        return max(track, clamp01(1.0 - math.hypot(x - cx, y - cy) / 4.5))

    return shape


def twinkle(k):
    arm = 5.0 + 9.0 * math.sin(math.pi * (k + 0.5) / 8.0)
    return lambda x, y: sparkle(x, y, arm)


def cells():
    row0 = [soft_dot, tile, streak, sparkle, flake, ring, disc, puff]
    for i, f in enumerate(row0):
        yield i, 0, f
    for k in range(8):
        yield k, 1, blast(k)
        yield k, 2, orbit(k)
        yield k, 3, twinkle(k)


def render():
    alpha = [[0.0] * WIDTH for _ in range(HEIGHT)]
    step = 1.0 / SUBSAMPLES
    for col, row, shape in cells():
        for py in range(CELL):
            for px in range(CELL):
                total = 0.0
                for sy in range(SUBSAMPLES):
                    for sx in range(SUBSAMPLES):
                        # Cell centre at (16, 16), y down as on screen.
                        x = px + (sx + 0.5) * step - CELL / 2.0
                        y = py + (sy + 0.5) * step - CELL / 2.0
                        total += shape(x, y)
                alpha[row * CELL + py][col * CELL + px] = total / (SUBSAMPLES * SUBSAMPLES)
    return alpha


def png(alpha):
    raw = bytearray()
    for line in alpha:
        raw.append(0)
        for a in line:
            raw += bytes((255, 255, 255, int(round(clamp01(a) * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = argv[1] if len(argv) > 1 else os.path.join(root, "docs", "particle-gallery", "atlas.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png(render()))


if __name__ == "__main__":
    main(sys.argv)
