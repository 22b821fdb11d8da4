#!/usr/bin/env python3
"""Writes the game's small bundled sound effects (mono 16-bit WAV, 22050 Hz)
into td/data/sound/ under the folder given (Resources/ without one). Each effect is a few enveloped tones, so the
files stay small and are reproducible byte for byte."""
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.5
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
FOLDER = os.path.join(OUT, "td", "data", "sound")


def tone(seconds, start_hz, end_hz, decay):
    """A sine sweep from start_hz to end_hz with an exponential fade."""
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        hz = start_hz + (end_hz - start_hz) * t
        phase += 2 * math.pi * hz / RATE
        attack = min(1.0, i / (0.004 * RATE))
        out.append(math.sin(phase) * attack * math.exp(-decay * t))
    return out


def noise(seconds, decay, seed=1):
    """A decaying burst of deterministic noise."""
    n = int(seconds * RATE)
    state = seed
    out = []
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state / 0x3FFFFFFF - 1.0) * math.exp(-decay * i / n))
    return out


def write(name, samples):
    with wave.open(os.path.join(FOLDER, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * PEAK * 32767)) for s in samples))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    write("click.wav", tone(0.04, 1800, 1400, 6))
    write("menu_open.wav", tone(0.12, 500, 900, 4))
    write("menu_close.wav", tone(0.12, 900, 500, 4))
    write("build.wav", tone(0.10, 200, 320, 3) + tone(0.12, 320, 480, 4))
    write("upgrade.wav", tone(0.08, 600, 600, 2) + tone(0.08, 800, 800, 2) + tone(0.12, 1000, 1000, 4))
    write("sell.wav", tone(0.08, 1000, 1000, 2) + tone(0.12, 700, 700, 4))
    write("coin.wav", tone(0.05, 1300, 1300, 2) + tone(0.12, 1750, 1750, 5))
    write("win.wav", tone(0.12, 523, 523, 1) + tone(0.12, 659, 659, 1) + tone(0.25, 784, 784, 4))
    write("lose.wav", tone(0.15, 392, 370, 1) + tone(0.15, 330, 311, 1) + tone(0.3, 262, 220, 4))
    write("spell.wav", tone(0.30, 300, 1200, 3))
    write("teleport.wav", tone(0.25, 1200, 300, 3))
    write("shot.wav", noise(0.06, 8) + tone(0.04, 180, 120, 6))
    write("hit.wav", noise(0.05, 10, seed=7))
    write("die.wav", tone(0.20, 260, 90, 5))


if __name__ == "__main__":
    main()
