#!/usr/bin/env python3
"""Review of the game's sounds and music (not committed): prints each Ogg
file's length, peak, loudness, clipped samples, its share of energy above
10 kHz (hiss) and its spectral flatness (white noise near 1) as decoded, and draws
their waveforms into one PNG sheet."""
import argparse
import glob
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

import audio

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "Resources"))
FOLDERS = [os.path.join("td", "data", "sound"), os.path.join("td", "data", "music")]
ROW_HEIGHT = 80
WIDTH = 1200
# Decoded samples at or beyond this count as clipped.
CLIP = 0.999


def stats(path):
    data = audio.decode_ogg(path)
    mono = data.mean(axis=1)
    peak = float(np.max(np.abs(data)))
    rms = float(np.sqrt(np.mean(data ** 2)))
    return {
        "frames": data.shape[0],
        "channels": data.shape[1],
        "seconds": data.shape[0] / audio.RATE,
        "peak_db": 20 * np.log10(max(peak, 1e-9)),
        "rms_db": 20 * np.log10(max(rms, 1e-9)),
        "above_db": audio.loudness_above(mono),
        "clipped": int(np.sum(np.abs(data) >= CLIP)),
        "hiss_db": share_above(mono, HISS_HZ),
        "flatness": flatness(mono),
        "mono": mono,
    }


# What counts as hiss on small speakers, and the band flatness is taken in.
HISS_HZ = 10000.0
FLAT_BAND = (250.0, 5000.0)
FRAME = 2048


def power_spectrum(mono):
    """The mean power spectrum over frames of FRAME samples (Hann window)."""
    count = len(mono) // FRAME
    if count == 0:
        mono = np.pad(mono, (0, FRAME - len(mono)))
        count = 1
    frames = mono[:count * FRAME].reshape(count, FRAME) * np.hanning(FRAME)
    return np.fft.rfftfreq(FRAME, 1.0 / audio.RATE), np.mean(np.abs(np.fft.rfft(frames, axis=1)) ** 2, axis=0)


def share_above(mono, hz):
    """The energy above hz against the whole, in dB."""
    freqs, power = power_spectrum(mono)
    return float(10 * np.log10(max(np.sum(power[freqs >= hz]), 1e-20) / max(np.sum(power), 1e-20)))


def flatness(mono):
    """Spectral flatness in FLAT_BAND (geometric over arithmetic mean of the
    power): white noise is near 1, a tone or a narrow band near 0."""
    freqs, power = power_spectrum(mono)
    band = power[(freqs >= FLAT_BAND[0]) & (freqs <= FLAT_BAND[1])] + 1e-20
    return float(np.exp(np.mean(np.log(band))) / np.mean(band))


def draw_row(name, info):
    row = Image.new("RGB", (WIDTH, ROW_HEIGHT), (24, 24, 30))
    draw = ImageDraw.Draw(row)
    mono = info["mono"]
    middle = ROW_HEIGHT // 2 + 6
    columns = WIDTH - 220
    for x in range(columns):
        chunk = mono[x * len(mono) // columns:(x + 1) * len(mono) // columns + 1]
        if len(chunk):
            top, bottom = chunk.max(), chunk.min()
            draw.line((220 + x, middle - top * 34, 220 + x, middle - bottom * 34), fill=(120, 210, 120))
    draw.text((6, 6), name, fill=(255, 255, 255))
    draw.text((6, 24), "%.2f s  %d ch" % (info["seconds"], info["channels"]), fill=(200, 200, 200))
    draw.text((6, 42), "peak %.1f dB  rms %.1f dB" % (info["peak_db"], info["rms_db"]), fill=(200, 200, 200))
    draw.text((6, 60), "clipped %d" % info["clipped"], fill=(255, 120, 120) if info["clipped"] else (200, 200, 200))
    return row


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=DEFAULT_ROOT)
    parser.add_argument("--out", default="sounds-sheet.png")
    args = parser.parse_args(argv)
    rows = []
    for folder in FOLDERS:
        for path in sorted(glob.glob(os.path.join(args.root, folder, "*.ogg"))):
            info = stats(path)
            name = os.path.relpath(path, args.root)
            print("%-40s %6.2f s  %d ch  peak %6.1f dB  rms %6.1f dB  above %d Hz %6.1f dB  clipped %d  "
                  "over %d kHz %6.1f dB  flatness %.3f"
                  % (name, info["seconds"], info["channels"], info["peak_db"], info["rms_db"], audio.SPEAKER_HZ,
                     info["above_db"], info["clipped"], HISS_HZ / 1000, info["hiss_db"], info["flatness"]))
            rows.append(draw_row(name, info))
    sheet = Image.new("RGB", (WIDTH, ROW_HEIGHT * max(1, len(rows))), (0, 0, 0))
    for i, row in enumerate(rows):
        sheet.paste(row, (0, i * ROW_HEIGHT))
    sheet.save(args.out)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
