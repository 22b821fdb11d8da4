#!/usr/bin/env python3
"""Writes the game's sound effects (mono Ogg Vorbis, 44100 Hz) into
Resources/td/data/sound/ and the sound sheet "td/sounds_sheet.csv" that
tags them.

Every effect is synthesised here from oscillators, plucked strings and
seeded noise, shaped by sox filters and reverb, and encoded by oggenc with
a fixed stream serial number, so the same sources give the same bytes.

The sheet's rows for units come from the unit sheets: each tower level
plays its family's shot, each ammunition with a hit effect its hit, each
enemy and enemy level the hit and death of its kind (every kind has a pair
of its own, drawn from its own seed)."""
import csv
import os
import sys

import numpy as np

import audio
import contentlib
from audio import (adsr, curve, decay, fade, glide, karplus_strong, mix, noise, normalize, pad, samples, saw,
                   sine, sox, square, time_axis, triangle, trim_tail)

HERE = os.path.dirname(os.path.abspath(__file__))
# The unit sheets are written by hand; the sound rows of units follow them.
UNIT_SHEETS = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "td"))
SOUND_FOLDER = "td/data/sound"
SHEET = "td/sounds_sheet.csv"

# Peak levels: interface sounds sit below the game's, the result jingles on top.
QUIET = 0.45
NORMAL = 0.7
LOUD = 0.85
# Below hearing: removing it takes out the offset that uneven square waves leave.
DC_CUTOFF_HZ = 20


def note(name):
    """Frequency of a note name such as "C5" or "F#4" (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    step = names[name[0]]
    rest = name[1:]
    if rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((step + 12 * (int(rest) - 4)) / 12)


def bell(freq, duration, seed_shift=0.0, brightness=1.0):
    """A small metal bell: inharmonic partials that die faster the higher they are."""
    n = samples(duration)
    out = np.zeros(n)
    for ratio, gain, life in ((1.0, 1.0, 0.35), (2.76, 0.5 * brightness, 0.18), (5.4, 0.25 * brightness, 0.08),
                              (8.93, 0.12 * brightness, 0.04)):
        out += gain * sine(np.full(n, freq * ratio), seed_shift * ratio) * decay(n, life * duration / 0.5)
    return fade(out, 0.001, 0.01)


def brass(freq, duration, vibrato=0.0, seed=0):
    """A bright brass note: a sawtooth whose filter opens with the attack."""
    n = samples(duration)
    t = time_axis(duration)
    wobble = 1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.25, 0, 1)
    tone = 0.6 * saw(freq * wobble) + 0.4 * square(freq * wobble, 0.3)
    env = adsr(n, 0.03, 0.1, 0.75, min(0.12, duration / 3))
    bright = one_pole(tone, 600 + 3200 * env)
    return bright * env


def one_pole(x, cutoff):
    return audio.one_pole_lowpass(x, cutoff)


def thump(start_hz, end_hz, duration, life):
    n = samples(duration)
    return sine(glide(start_hz, end_hz, n)) * decay(n, life)


def filtered_noise(duration, seed, *effects, life=None):
    n = samples(duration)
    x = noise(n, seed)
    if life:
        x *= decay(n, life)
    return sox(x, *effects) if effects else x


# --- interface

def click():
    body = thump(1900, 1500, 0.05, 0.008) + 0.5 * thump(700, 600, 0.05, 0.012)
    tick = filtered_noise(0.01, 11, "highpass", 3000, life=0.002)
    return fade(mix((0, body), (0, 0.4 * tick)), 0.0005, 0.01)


def bloop(up):
    n = samples(0.16)
    start, end = (380, 980) if up else (980, 380)
    freq = glide(start, end, n)
    tone = sine(freq) + 0.2 * sine(freq * 2)
    return fade(tone * adsr(n, 0.01, 0.04, 0.7, 0.08), 0.002, 0.02)


# --- economy

def coin():
    first = bell(note("B5"), 0.12, brightness=0.8)
    second = bell(note("E6"), 0.5)
    return sox(mix((0, first), (0.07, second)), "highpass", 300, "reverb", 20, 50, 20)


def sell():
    r = audio.rng(31)
    pings = []
    for i in range(7):
        pitch = note("C6") * 2 ** (r.integers(0, 12) / 12)
        pings.append((i * 0.06 + r.random() * 0.02, (0.9 - 0.08 * i) * bell(pitch, 0.3)))
    whoosh = filtered_noise(0.35, 32, "bandpass", 2500, "1.5q") * adsr(samples(0.35), 0.15, 0.1, 0.5, 0.1)
    return sox(mix((0, 0.3 * whoosh), *pings), "reverb", 25, 50, 30)


def gold_income():
    return sox(mix((0, bell(note("A6"), 0.25, brightness=0.7)), (0.08, bell(note("D7"), 0.4))),
               "reverb", 20, 50, 20)


# --- building

def build():
    # A heavy landing, then two hammer knocks on wood.
    land = mix((0, thump(110, 45, 0.45, 0.09)), (0, 0.6 * filtered_noise(0.3, 41, "lowpass", 500, life=0.06)))

    def knock(seed, pitch):
        wood = thump(pitch, pitch * 0.8, 0.12, 0.025)
        hit = filtered_noise(0.05, seed, "bandpass", pitch * 3, "2q", life=0.008)
        return mix((0, wood), (0, 0.7 * hit))

    out = mix((0, land), (0.22, 0.55 * knock(42, 420)), (0.36, 0.45 * knock(43, 470)))
    return sox(pad(out, 0.3), "reverb", 20, 60, 20)


def upgrade():
    notes = ["C6", "E6", "G6", "C7"]
    chimes = [(0.08 + 0.07 * i, 0.7 * bell(note(name), 0.6)) for i, name in enumerate(notes)]
    sparkle = filtered_noise(0.7, 51, "highpass", 5000) * adsr(samples(0.7), 0.2, 0.2, 0.4, 0.3) * 0.25
    base = 0.8 * thump(160, 70, 0.25, 0.05)
    return sox(pad(mix((0, base), (0.1, sparkle), *chimes), 0.3), "reverb", 35, 40, 40)


# --- results

def win():
    # A short fanfare: pickup triplet, then the tonic chord held with a timpani roll.
    out = []
    for i, name in enumerate(["G4", "C5", "E5"]):
        out.append((i * 0.13, 0.7 * brass(note(name), 0.14)))
    out.append((0.39, 0.75 * brass(note("G5"), 0.24)))
    out.append((0.65, 0.65 * brass(note("E5"), 0.13)))
    for name in ("C5", "E5", "G5", "C6"):
        out.append((0.8, 0.28 * brass(note(name), 1.5, vibrato=0.006)))
    n = samples(1.0)
    timpani = sine(np.full(n, note("C3"))) * decay(n, 0.35) + 0.4 * filtered_noise(1.0, 61, "lowpass", 300,
                                                                                        life=0.1)
    out.append((0.8, 0.8 * timpani))
    sparkle = np.concatenate([bell(note(name), 0.5) * 0.25 for name in ("C7", "E7", "G7")])
    out.append((0.85, sparkle))
    return sox(pad(mix(*out), 0.6), "reverb", 45, 50, 60)


def lose():
    # Four falling trombone notes, the last one long and wobbling.
    notes = [("B3", 0.3), ("A#3", 0.3), ("A3", 0.3)]
    out = []
    at = 0.0
    for name, length in notes:
        out.append((at, brass(note(name), length * 0.95, vibrato=0.004)))
        at += length
    n = samples(1.3)
    t = time_axis(1.3)
    wobble = 1 + 0.03 * np.sin(2 * np.pi * 6 * t) * np.clip(t / 0.3, 0, 1)
    droop = glide(note("G#3"), note("G#3") * 0.94, n)
    last = saw(droop * wobble) * adsr(n, 0.03, 0.1, 0.8, 0.35)
    out.append((at, 0.7 * one_pole(last, 900)))
    return sox(pad(mix(*out), 0.4), "lowpass", 2500, "reverb", 35, 60, 40)


# --- spells

def unit_wobble(n, seed, hz):
    """A slow random wobble between -1 and 1: noise low-passed at hz."""
    x = sox(noise(n, seed), "lowpass", hz, "lowpass", hz)
    top = np.max(np.abs(x))
    return x / top if top > 0 else x


def spell_fire():
    # Flames catch with a whoosh, roar and flicker, and crackle. Noise is
    # only ever heard through narrow bands (a throat of flame, not a hiss);
    # the crackles are tiny resonant pops, not bursts of noise.
    n = samples(1.2)
    flicker = 0.7 + 0.3 * unit_wobble(n, 74, 9)
    bands = ((260, 1.0), (520, 0.75), (980, 0.45), (1750, 0.2))
    roar = sum(gain * sox(noise(n, 71 + i), "bandpass", hz, "3q") for i, (hz, gain) in enumerate(bands))
    roar = roar * flicker * adsr(n, 0.12, 0.3, 0.65, 0.5)
    m = samples(0.5)
    whoosh = sox(one_pole(noise(m, 75), curve(300, 2200, m, 0.6)), "highpass", 250) * adsr(m, 0.08, 0.15, 0.5, 0.25)
    r = audio.rng(72)
    crackles = []
    for i in range(36):
        k = samples(0.03)
        pitch = 1400 + 2600 * r.random()
        pop = sine(np.full(k, pitch)) * decay(k, 0.0025 + 0.002 * r.random())
        crackles.append((0.1 + 1.0 * r.random(), (0.25 + 0.45 * r.random()) * pop))
    rumble = thump(70, 40, 1.2, 0.5) * adsr(n, 0.2, 0.2, 0.7, 0.5)
    out = mix((0, 1.6 * roar), (0, 0.9 * whoosh), (0, 0.6 * rumble), *crackles)
    return sox(pad(out, 0.3), "reverb", 30, 50, 50, "sinc", "-5500", headroom=True)


def spell_frost():
    r = audio.rng(81)
    plinks = []
    for i in range(22):
        pitch = 2000 + 4000 * r.random()
        plinks.append((i * 0.045 + 0.03 * r.random(), 0.25 * bell(pitch, 0.35, brightness=0.4)))
    n = samples(1.2)
    air = filtered_noise(1.2, 82, "highpass", 4000) * adsr(n, 0.3, 0.3, 0.5, 0.5) * 0.3
    return sox(pad(mix((0, air), *plinks), 0.4), "reverb", 60, 30, 70)


def spell_storm():
    n = samples(0.35)
    # The zap's buzz wobbles, but smoothly: a pitch shaken by white noise
    # spreads into a hiss.
    buzz = saw(glide(90, 55, n) * (1 + 0.3 * unit_wobble(n, 91, 300))) * decay(n, 0.12)
    crack = filtered_noise(0.35, 92, "bandpass", 3000, "1q", life=0.05)
    zap = sox(0.6 * buzz + crack, "overdrive", 10, 20, "sinc", "-7000")
    thunder = filtered_noise(1.6, 93, "lowpass", 250) * adsr(samples(1.6), 0.1, 0.5, 0.5, 0.8)
    # A steep cut at the end: nothing above 10 kHz.
    return sox(pad(mix((0, 2.4 * zap), (0.15, 1.3 * thunder)), 0.3), "reverb", 40, 70, 60, "sinc", "-8000",
               headroom=True)


def spell_boost():
    n = samples(0.8)
    t = time_axis(0.8)
    sweep = glide(260, 1040, n) * (1 + 0.02 * np.sin(2 * np.pi * 12 * t))
    tone = one_pole(square(sweep, 0.25), 2500) * adsr(n, 0.02, 0.1, 0.8, 0.2)
    chord = [(0.6, 0.35 * bell(note(name), 0.6)) for name in ("C6", "G6", "C7")]
    return sox(pad(mix((0, 0.6 * tone), *chord), 0.3), "reverb", 30, 50, 40)


def spell_acid():
    # Thick bubbles rising and bursting in a hissing pool.
    r = audio.rng(105)
    bubbles = []
    for i in range(16):
        at = 0.05 + i * 0.06 + 0.03 * r.random()
        n = samples(0.08)
        pitch = glide(260 + 240 * r.random(), 700 + 500 * r.random(), n)
        bubbles.append((at, 0.5 * sine(pitch) * decay(n, 0.025)))
    n = samples(1.2)
    hiss = filtered_noise(1.2, 106, "bandpass", 3500, "0.8q") * adsr(n, 0.2, 0.3, 0.4, 0.5) * 0.35
    return sox(pad(mix((0, hiss), *bubbles), 0.3), "reverb", 35, 50, 40)


def teleport():
    n = samples(0.55)
    t = time_axis(0.55)
    freq = glide(1500, 250, n) * (1 + 0.15 * np.sin(2 * np.pi * 28 * t))
    tone = (sine(freq) + 0.3 * triangle(freq * 1.5)) * adsr(n, 0.01, 0.1, 0.7, 0.2)
    return sox(pad(tone, 0.2), "phaser", 0.8, 0.74, 3, 0.4, 0.5, "-t", "reverb", 30, 50, 40)


# --- towers

def bow_twang():
    n = samples(0.4)
    string = karplus_strong(196, 0.4, 111, damping=0.993, brightness=0.6)
    string *= glide(1.0, 0.97, n)  # the string slackens a little
    whoosh = filtered_noise(0.18, 112, "bandpass", 1800, "1q") * adsr(samples(0.18), 0.04, 0.05, 0.4, 0.08)
    return sox(mix((0, string), (0.02, 0.5 * whoosh)), "highpass", 120)


def heavy_crack(seed, duration=0.06, life=0.012):
    """What carries a heavy blow on a small speaker: a sharp crack between
    1 and 4 kHz."""
    return filtered_noise(duration, seed, "highpass", 1000, "lowpass", 4000, life=life)


def mid_body(start_hz, end_hz, duration, life):
    """The blow's body in the middle range, above what small speakers drop:
    a falling tone with its second partial."""
    return thump(start_hz, end_hz, duration, life) + 0.4 * thump(2 * start_hz, 2 * end_hz, duration, life * 0.7)


def cannon_boom():
    blast = thump(75, 32, 1.0, 0.22)
    n = samples(1.0)
    body = one_pole(noise(n, 121), curve(1200, 150, n, 0.4)) * decay(n, 0.2)
    crack = heavy_crack(122)
    middle = mid_body(420, 260, 0.3, 0.06)
    out = sox(mix((0, blast), (0, 1.2 * body), (0, 1.4 * crack), (0, 0.9 * middle)), "overdrive", 6, 30)
    return sox(pad(out, 0.4), "lowpass", 4000, "reverb", 40, 70, 60)


def mortar_thump():
    # A hollow tube's "thoomp": a low thump, the barrel ringing a short
    # moment, and the rush of air after the shell.
    n = samples(0.7)
    thud = thump(120, 55, 0.7, 0.1)
    tube = sine(glide(330, 300, n)) * decay(n, 0.05) * 0.35
    rush = filtered_noise(0.5, 125, "bandpass", 700, "0.7q") * adsr(samples(0.5), 0.03, 0.1, 0.5, 0.25)
    crack = heavy_crack(126, 0.05, 0.01)
    middle = mid_body(380, 300, 0.25, 0.05)
    return sox(pad(mix((0, thud), (0, tube), (0.04, 0.45 * rush), (0, 1.1 * crack), (0, 0.8 * middle)), 0.3),
               "lowpass", 4500, "reverb", 35, 60, 50)


def magic_zap():
    n = samples(0.3)
    carrier = glide(2400, 400, n)
    tone = sine(carrier + 300 * np.sin(2 * np.pi * np.cumsum(carrier * 0.5) / audio.RATE)) * decay(n, 0.09)
    fizz = filtered_noise(0.3, 131, "bandpass", 5000, "1q", life=0.06) * 0.4
    return sox(pad(tone + fizz, 0.2), "reverb", 25, 40, 30)


def ice_chime():
    # A frost bolt leaves: a glassy chime over a breath of cold air.
    n = samples(0.45)
    chime = 0.6 * bell(note("E6"), 0.45, brightness=0.7) + 0.35 * bell(note("B6"), 0.45, 0.3, brightness=0.5)
    breath = filtered_noise(0.3, 135, "highpass", 3000) * adsr(samples(0.3), 0.05, 0.05, 0.4, 0.15) * 0.4
    return sox(pad(mix((0, chime), (0, breath)), 0.2), "reverb", 30, 40, 40)


# --- hits and deaths

def arrow_hit():
    thunk = thump(260, 140, 0.12, 0.025)
    snap = filtered_noise(0.04, 141, "bandpass", 1500, "1.5q", life=0.006)
    return fade(mix((0, thunk), (0, 0.8 * snap)), 0.0005, 0.02)


def shell_hit():
    blast = thump(90, 40, 0.6, 0.12)
    n = samples(0.6)
    body = one_pole(noise(n, 151), curve(2000, 200, n, 0.5)) * decay(n, 0.12)
    crack = heavy_crack(152)
    middle = mid_body(360, 220, 0.3, 0.06)
    return sox(pad(mix((0, blast), (0, body), (0, 1.3 * crack), (0, 0.9 * middle)), 0.2), "overdrive", 4, 20,
               "reverb", 30, 60, 40)


def ice_hit():
    # Ice cracking on a body: a sharp tick and a splinter of glass.
    tick = filtered_noise(0.05, 175, "bandpass", 4200, "3q", life=0.01)
    ring = bell(note("G6"), 0.2, brightness=0.3) * 0.3
    return fade(mix((0, 1.1 * tick), (0, ring)), 0.0005, 0.03)


# --- enemies: a hit and a death per kind
#
# Each kind is made of a material (what a blow on it sounds like) and a
# voice (what it gives out as it falls), with its own pitch, size and seed:
# kinds of one material still sound apart, and every kind's pair is drawn
# from its own seed.

class Kind:
    def __init__(self, seed, pitch=1.0, size=1.0):
        self.seed = seed
        self.r = audio.rng(seed)
        # A few percent either way, drawn once per kind.
        self.pitch = pitch * (0.94 + 0.12 * self.r.random())
        self.size = size

    def next_seed(self):
        return int(self.r.integers(1, 1 << 30))


def hit_flesh(k):
    """A blow on a body: a smack in the middle range over a short thump."""
    smack = filtered_noise(0.06, k.next_seed(), "bandpass", 900 * k.pitch, "1q", life=0.010 * k.size)
    bonk = thump(520 * k.pitch, 260 * k.pitch, 0.1 * k.size, 0.022 * k.size)
    body = mid_body(300 * k.pitch, 200 * k.pitch, 0.12 * k.size, 0.025 * k.size)
    return fade(mix((0, smack), (0, 0.7 * bonk), (0, 0.5 * body)), 0.0005, 0.02)


def hit_stone(k):
    clack = filtered_noise(0.08, k.next_seed(), "bandpass", 2200 * k.pitch, "3q", life=0.015)
    body = thump(180 * k.pitch, 150 * k.pitch, 0.12 * k.size, 0.03 * k.size)
    crack = heavy_crack(k.next_seed(), 0.05, 0.008)
    middle = mid_body(520 * k.pitch, 430 * k.pitch, 0.12, 0.03 * k.size)
    return fade(mix((0, 1.2 * clack), (0, 0.6 * body), (0, 1.2 * crack), (0, 0.8 * middle)), 0.0005, 0.02)


def hit_bone(k):
    """Dry bones: two or three hollow clacks close together."""
    parts = []
    for i in range(2 + int(k.r.integers(0, 2))):
        pitch = (1300 + 900 * k.r.random()) * k.pitch
        clack = filtered_noise(0.03, k.next_seed(), "bandpass", pitch, "6q", life=0.004)
        knock = thump(pitch / 3, pitch / 3.5, 0.04, 0.008)
        parts.append((0.018 * i + 0.006 * k.r.random(), (1.0 - 0.25 * i) * mix((0, 1.4 * clack), (0, 0.5 * knock))))
    return fade(mix(*parts), 0.0005, 0.02)


def hit_wood(k):
    """A knock on carved wood: a hollow tone and its overtone."""
    tone = thump(330 * k.pitch, 290 * k.pitch, 0.15, 0.035 * k.size)
    overtone = thump(330 * 2.7 * k.pitch, 290 * 2.7 * k.pitch, 0.08, 0.012)
    tap = filtered_noise(0.04, k.next_seed(), "bandpass", 1800 * k.pitch, "2q", life=0.006)
    return fade(mix((0, tone), (0, 0.4 * overtone), (0, 0.8 * tap)), 0.0005, 0.02)


def hit_skin(k):
    """A drum's skin: a tom's falling tone and its rattle."""
    tom = thump(190 * k.pitch, 120 * k.pitch, 0.3, 0.07 * k.size)
    second = thump(190 * 1.6 * k.pitch, 120 * 1.6 * k.pitch, 0.2, 0.04)
    slap = filtered_noise(0.05, k.next_seed(), "bandpass", 1400 * k.pitch, "1q", life=0.008)
    return sox(fade(mix((0, 0.6 * tom), (0, 0.7 * second), (0, 1.2 * slap)), 0.0005, 0.02), "reverb", 15, 50, 20)


def hit_spirit(k):
    """Nothing solid: a glassy shimmer and a breath."""
    base = 900 * k.pitch
    shimmer = (0.5 * bell(base, 0.25, 0.1, brightness=0.3) + 0.35 * bell(base * 1.5, 0.25, 0.4, brightness=0.3))
    breath = filtered_noise(0.2, k.next_seed(), "bandpass", 1200 * k.pitch, "2q") * adsr(samples(0.2), 0.03, 0.05,
                                                                                        0.4, 0.1)
    return sox(pad(mix((0, shimmer), (0, 0.35 * breath)), 0.1), "reverb", 40, 40, 50)


def hit_magic(k):
    """A ward takes the blow: a short falling zap and a spark."""
    n = samples(0.12)
    carrier = glide(1800 * k.pitch, 500 * k.pitch, n)
    zap = sine(carrier + 200 * np.sin(2 * np.pi * np.cumsum(carrier * 0.7) / audio.RATE)) * decay(n, 0.03)
    smack = filtered_noise(0.05, k.next_seed(), "bandpass", 800 * k.pitch, "1q", life=0.008)
    return fade(mix((0, 0.8 * zap), (0, 0.7 * smack)), 0.0005, 0.02)


def voice(k, start_hz, end_hz, duration, formants, rough=0.0, vibrato=0.0):
    """A creature's cry: a buzzing tone through the resonances of a throat
    (band-passed at each formant), gliding from start_hz to end_hz."""
    n = samples(duration)
    t = time_axis(duration)
    freq = glide(start_hz * k.pitch, end_hz * k.pitch, n)
    freq = freq * (1 + vibrato * np.sin(2 * np.pi * (5 + 3 * k.r.random()) * t))
    if rough:
        freq = freq * (1 + rough * sox(noise(n, k.next_seed()), "lowpass", 60))
    buzz = 0.7 * saw(freq) + 0.3 * square(freq, 0.35)
    throat = sum(gain * sox(buzz, "bandpass", hz * k.pitch, "%gq" % q) for hz, q, gain in formants)
    return throat * adsr(n, 0.02, 0.08, 0.7, duration * 0.4)


def fall(k, weight=1.0):
    """A body meeting the ground."""
    thud = thump(110 / weight, 50 / weight, 0.35, 0.07 * weight)
    dust = filtered_noise(0.3, k.next_seed(), "lowpass", 900) * decay(samples(0.3), 0.06)
    middle = mid_body(260 / weight, 180 / weight, 0.15, 0.04)
    return mix((0, thud), (0, 0.5 * dust), (0, 0.6 * middle))


def puff(k, duration=0.35, hz=1200):
    """A puff of dust or smoke, band-limited."""
    return filtered_noise(duration, k.next_seed(), "bandpass", hz * k.pitch, "0.7q") * adsr(samples(duration), 0.02,
                                                                                          0.1, 0.4, duration * 0.5)


def die_squeak(k):
    # A small thing: a squeak that falls away, then a puff.
    n = samples(0.3)
    t = time_axis(0.3)
    squeak = triangle(glide(1100 * k.pitch, 380 * k.pitch, n) * (1 + 0.04 * np.sin(2 * np.pi * 30 * t)))
    squeak = squeak * adsr(n, 0.01, 0.05, 0.7, 0.1)
    return sox(pad(mix((0, 0.7 * squeak), (0.18, 0.8 * puff(k))), 0.2), "reverb", 20, 50, 30)


def die_grunt(k, weight=1.0):
    # A soldier's or a brute's last grunt and its fall.
    cry = voice(k, 210 / weight, 120 / weight, 0.35 * weight, ((500, 4, 1.0), (1100, 5, 0.6), (2400, 6, 0.25)),
                rough=0.05)
    # The cry carries on small speakers; the fall is felt under it.
    return sox(pad(mix((0, cry), (0.25 * weight, 0.35 * fall(k, weight))), 0.2), "highpass", 140, "reverb", 20, 50,
               30)


def die_screech(k):
    # A flyer's screech falling off, and wings beating out.
    cry = voice(k, 1400, 600, 0.5, ((1200, 4, 1.0), (2600, 5, 0.5)), rough=0.03, vibrato=0.03)
    flaps = [(0.1 + 0.09 * i, (0.6 - 0.12 * i) * puff(k, 0.08, 500)) for i in range(4)]
    return sox(pad(mix((0, 0.7 * cry), *flaps), 0.2), "reverb", 30, 50, 40)


def die_wail(k):
    # A spirit lets go: a hollow wail sinking into the reverb.
    cry = voice(k, 700, 300, 0.9, ((700, 6, 1.0), (1100, 8, 0.5)), vibrato=0.05)
    return sox(pad(0.8 * cry, 0.4), "reverb", 70, 30, 80)


def die_spell(k):
    # A caster's spell breaks: a falling shimmer, then a soft pop.
    n = samples(0.5)
    base = 1500 * k.pitch
    sweep = sine(glide(base, base / 4, n)) * decay(n, 0.18)
    sparkle = [(0.03 * i + 0.02 * k.r.random(), 0.25 * bell(base * (1 + k.r.random()), 0.2, brightness=0.4))
               for i in range(6)]
    pop = thump(400 * k.pitch, 120 * k.pitch, 0.12, 0.02)
    return sox(pad(mix((0, 0.6 * sweep), (0.4, 0.8 * pop), (0.42, 0.6 * puff(k, 0.25, 1500)), *sparkle), 0.3),
               "reverb", 40, 50, 50)


def die_rattle(k):
    # Bones fall apart and rattle on the ground.
    parts = []
    for i in range(14):
        at = 0.03 + 0.5 * k.r.random() ** 1.3
        pitch = (1100 + 1400 * k.r.random()) * k.pitch
        parts.append((at, (0.3 + 0.4 * k.r.random()) * filtered_noise(0.03, k.next_seed(), "bandpass", pitch, "6q",
                                                                       life=0.005)))
    return sox(pad(mix((0, 0.25 * fall(k, 0.8)), *[(at, 2.4 * p) for at, p in parts]), 0.2), "highpass", 150, "reverb",
               20, 50, 30)


def die_splinter(k):
    # Carved wood cracks, splits and falls.
    crack = mix((0, heavy_crack(k.next_seed(), 0.1, 0.03)),
                (0, thump(300 * k.pitch, 200 * k.pitch, 0.2, 0.05)))
    splinters = [(0.05 + 0.4 * k.r.random(), 0.5 * hit_wood(k)) for _ in range(4)]
    return sox(pad(mix((0, 1.1 * crack), (0.35, 0.8 * fall(k, 1.2)), *splinters), 0.2), "reverb", 25, 50, 30)


def die_drum(k):
    # The drum rolls off and hits the ground: a few falling beats.
    beats = [(0.12 * i * (1 - 0.1 * i), (1.0 - 0.2 * i) * hit_skin(k)) for i in range(4)]
    return sox(pad(mix(*beats, (0.45, 0.7 * fall(k))), 0.2), "reverb", 25, 50, 30)


def crumble_kind(k):
    pebbles = []
    for i in range(18):
        at = 0.05 + 0.7 * k.r.random() ** 1.5
        pitch = (300 + 900 * k.r.random()) * k.pitch
        pebbles.append((at, (0.3 + 0.4 * k.r.random()) * filtered_noise(0.05, k.next_seed(), "bandpass", pitch, "4q",
                                                                         life=0.01)))
    slump = thump(95 * k.pitch, 45 * k.pitch, 0.5, 0.12 * k.size) + 0.5 * filtered_noise(
        0.5, k.next_seed(), "lowpass", 400, life=0.12)
    crack = heavy_crack(k.next_seed(), 0.08, 0.02)
    middle = mid_body(330 * k.pitch, 240 * k.pitch, 0.35, 0.08)
    return sox(pad(mix((0, 0.4 * slump), (0, 1.4 * crack), (0.02, 0.9 * middle), *[(at, 2.8 * p) for at, p in pebbles]),
               0.2), "highpass", 120, "reverb", 25, 60, 30)


def keg_blast(k):
    # The sapper's keg: a hard bang, a rumble and a rain of splinters.
    bang = thump(110, 35, 0.9, 0.15)
    n = samples(0.9)
    body = one_pole(noise(n, k.next_seed()), curve(3000, 180, n, 0.4)) * decay(n, 0.18)
    splinters = [(0.08 + 0.5 * k.r.random(),
                  0.3 * filtered_noise(0.03, k.next_seed(), "bandpass", 1800 + 1500 * k.r.random(), "3q",
                                       life=0.008)) for _ in range(12)]
    crack = heavy_crack(k.next_seed(), 0.06, 0.015)
    out = sox(mix((0, bang), (0, 1.3 * body), (0, 1.2 * crack), *splinters), "overdrive", 8, 25)
    return sox(pad(out, 0.4), "lowpass", 6000, "reverb", 35, 60, 50)


def yelp(k):
    # A wolf's yelp falling off into a whine.
    n = samples(0.35)
    t = time_axis(0.35)
    freq = glide(900 * k.pitch, 520 * k.pitch, n) * (1 + 0.05 * np.sin(2 * np.pi * 24 * t))
    tone = (saw(freq) * 0.4 + sine(freq)) * adsr(n, 0.005, 0.05, 0.6, 0.2)
    return sox(pad(one_pole(tone, 2600), 0.15), "reverb", 20, 40, 30)


def roar(k):
    # The dragon falls: a throaty roar sinking under a rush of wings.
    n = samples(0.9)
    t = time_axis(0.9)
    freq = glide(180 * k.pitch, 70 * k.pitch, n) * (1 + 0.08 * np.sin(2 * np.pi * 9 * t))
    growl = sox(saw(freq) * adsr(n, 0.05, 0.2, 0.7, 0.4), "overdrive", 12, 20, "lowpass", 1200)
    wings = puff(k, 0.6, 500) * 0.5
    return sox(pad(mix((0, growl), (0.3, wings), (0.55, 0.6 * fall(k, 1.4))), 0.3), "reverb", 35, 60, 50)


# The enemy kinds by sprite folder: (hit, death, pitch, size). The seed is
# the kind's own (from its name), so each pair is a variant of its own.
ENEMY_KINDS = {
    "spawnling": (hit_flesh, die_squeak, 1.5, 0.7),
    "walker": (hit_flesh, die_grunt, 1.0, 1.0),
    "golem": (hit_stone, crumble_kind, 0.8, 1.3),
    "wyvern": (hit_flesh, die_screech, 1.2, 0.9),
    "ogre": (hit_flesh, lambda k: die_grunt(k, 1.5), 0.7, 1.4),
    "necromancer": (hit_magic, die_spell, 0.8, 1.0),
    "shaman": (hit_bone, die_spell, 1.1, 1.0),
    "drummer": (hit_skin, die_drum, 1.0, 1.0),
    "ghost": (hit_spirit, die_wail, 1.0, 1.0),
    "summoner": (hit_magic, die_spell, 1.2, 1.0),
    "dragon": (hit_flesh, roar, 0.6, 1.6),
    "imp": (hit_flesh, die_squeak, 1.9, 0.6),
    "troll": (hit_flesh, lambda k: die_grunt(k, 1.8), 0.6, 1.5),
    "totem": (hit_wood, die_splinter, 1.0, 1.0),
    "hexer": (hit_magic, die_spell, 1.5, 0.8),
    "bomber": (hit_flesh, keg_blast, 1.1, 0.9),
    "wolf": (hit_flesh, yelp, 1.3, 0.8),
    "skeleton": (hit_bone, die_rattle, 1.0, 1.0),
}
# An enemy whose sprite folder is none of the above.
DEFAULT_ENEMY_KIND = "walker"


def kind_seed(name, what):
    return audio.serial_of("%s:%s" % (name, what))


def enemy_sound(name, what):
    hit, death, pitch, size = ENEMY_KINDS[name]
    make = hit if what == "hit" else death
    return make(Kind(kind_seed(name, what), pitch, size))


def enemy_file(name, what):
    return "enemy_%s_%s.ogg" % (name, what)


# No effect is louder than this above the small speakers' low end (see
# audio.loudness_above): bright short sounds (coins, the sell, the upgrade)
# that reach their peak level would otherwise stand out above the rest.
BALANCE_DB = -14.0


def balanced(signal):
    """The signal, turned down where its loudness above 250 Hz passes
    BALANCE_DB."""
    over = audio.loudness_above(signal) - BALANCE_DB
    return signal * 10 ** (-over / 20) if over > 0 else signal


# File name, maker, peak level.
SOUNDS = [
    ("click.ogg", click, QUIET),
    ("menu_open.ogg", lambda: bloop(True), QUIET),
    ("menu_close.ogg", lambda: bloop(False), QUIET),
    ("coin.ogg", coin, NORMAL),
    ("sell.ogg", sell, NORMAL),
    ("gold_income.ogg", gold_income, QUIET),
    ("build.ogg", build, LOUD),
    ("upgrade.ogg", upgrade, NORMAL),
    ("win.ogg", win, LOUD),
    ("lose.ogg", lose, LOUD),
    ("spell_fire.ogg", spell_fire, LOUD),
    ("spell_frost.ogg", spell_frost, NORMAL),
    ("spell_storm.ogg", spell_storm, LOUD),
    ("spell_boost.ogg", spell_boost, NORMAL),
    ("spell_acid.ogg", spell_acid, NORMAL),
    ("teleport.ogg", teleport, NORMAL),
    ("bow_twang.ogg", bow_twang, NORMAL),
    ("cannon_boom.ogg", cannon_boom, LOUD),
    ("mortar_thump.ogg", mortar_thump, NORMAL),
    ("magic_zap.ogg", magic_zap, NORMAL),
    ("ice_chime.ogg", ice_chime, QUIET),
    ("arrow_hit.ogg", arrow_hit, QUIET),
    ("shell_hit.ogg", shell_hit, NORMAL),
    ("ice_hit.ogg", ice_hit, QUIET),
]
# Every enemy kind's hit and death; the bomber's keg is as loud as a shell.
SOUNDS += [(enemy_file(name, what), (lambda name=name, what=what: enemy_sound(name, what)),
            QUIET if what == "hit" else (LOUD if name == "bomber" else NORMAL))
           for name in ENEMY_KINDS for what in ("hit", "die")]

# Rows the game's screens and the level map play: tag, file, group.
FIXED_ROWS = [
    ("simple", "click.ogg", 0),
    ("context_in", "menu_open.ogg", 0),
    ("context_out", "menu_close.ogg", 0),
    ("buySpot", "coin.ogg", 0),
    ("buildTower", "build.ogg", 1),
    ("upgradeTower", "upgrade.ogg", 1),
    ("sellTower", "sell.ogg", 1),
    ("winSound", "win.ogg", 2),
    ("loseSound", "lose.ogg", 2),
    ("spell0", "spell_fire.ogg", 3),
    ("spell1", "spell_frost.ogg", 3),
    ("spell2", "spell_acid.ogg", 3),
    ("spell3", "spell_storm.ogg", 3),
    ("spell4", "spell_boost.ogg", 3),
    ("teleportEnemy", "teleport.ogg", 4),
]
# The shot of a tower family (id / 10000); gold income plays it too.
TOWER_SHOTS = {1: "bow_twang.ogg", 2: "cannon_boom.ogg", 3: "mortar_thump.ogg", 4: "magic_zap.ogg",
               5: "gold_income.ogg", 6: "ice_chime.ogg"}
DEFAULT_SHOT = "bow_twang.ogg"
# The hit of an ammunition, by its hit effect.
AMMO_HITS = {"hit_small": "arrow_hit.ogg", "explosion": "shell_hit.ogg", "frost_hit": "ice_hit.ogg"}
DEFAULT_AMMO_HIT = "arrow_hit.ogg"
GROUP_TOWERS, GROUP_AMMO, GROUP_ENEMIES = 5, 6, 7


def read_sheet(name):
    """Rows of a unit sheet as dictionaries; the sheet may be missing."""
    path = os.path.join(UNIT_SHEETS, name)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return [row for row in csv.DictReader(f, delimiter=";") if row.get("id", "").strip().lstrip("-").isdigit()]


def sheet_rows():
    rows = [(tag, file, group) for tag, file, group in FIXED_ROWS]
    for tower in read_sheet("towers_sheet.csv"):
        unit = int(tower["id"])
        rows.append(("tower%dshot" % unit, TOWER_SHOTS.get(unit // 10000, DEFAULT_SHOT), GROUP_TOWERS))
    for ammo in read_sheet("ammo_sheet.csv"):
        effect = (ammo.get("onHit") or "").strip()
        if effect:
            rows.append(("ammo%dhit" % int(ammo["id"]), AMMO_HITS.get(effect, DEFAULT_AMMO_HIT), GROUP_AMMO))
    for enemy in read_sheet("units_sheet.csv"):
        kind = (enemy.get("psd") or "").strip()
        kind = kind if kind in ENEMY_KINDS else DEFAULT_ENEMY_KIND
        rows.append(("enemy%dhit" % int(enemy["id"]), enemy_file(kind, "hit"), GROUP_ENEMIES))
        rows.append(("enemy%ddie" % int(enemy["id"]), enemy_file(kind, "die"), GROUP_ENEMIES))
    return rows


def write_sheet(out):
    lines = ["#tag;file;volume;group;spare"]
    for tag, file, group in sheet_rows():
        lines.append("%s;%s;1;%d;" % (tag, file, group))
    out.write_text(SHEET, "\n".join(lines) + "\n")


def main(argv):
    out = contentlib.output_from_argv(argv)
    for name, make, peak in SOUNDS:
        signal = balanced(normalize(trim_tail(fade(sox(make(), "highpass", DC_CUTOFF_HZ, headroom=True))), peak))
        audio.write_ogg(out.path("%s/%s" % (SOUND_FOLDER, name)), [signal])
    write_sheet(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
