#!/usr/bin/env python3
"""Writes the music of the splash screens and the main menu,
"td/data/music/main_menu.ogg": a calm, warm tune in G major for harp,
flute, horn and strings, written as a score below and played, given reverb
and encoded the way music.py does its in-game march (the same MIDI
writer, fluidsynth render, sox reverb and loop without a seam)."""
import sys
import tempfile

import numpy as np

import audio
import contentlib
import music

MUSIC = "td/data/music/main_menu.ogg"
TEMPO_BPM = 90             # a beat is 29400 samples, so the loop's length is exact
BEATS_PER_BAR = music.BEATS_PER_BAR
PEAK = 0.7

HARP, FLUTE, HORN, STRINGS, CELLO = 46, 73, 60, 48, 42

PROGRESSION = ["G", "Em", "C", "D", "G", "Em", "Am", "D",
               "C", "G", "Am", "Em", "C", "G", "Am", "D"]
CHORDS = dict(music.CHORDS, C=("C", "E", "G"), Am=("A", "C", "E"))

TUNE = music.line("D5:1.5 B4:.5 G4:1 B4:1 "
                  "E5:2 B4:2 "
                  "C5:1.5 D5:.5 E5:1 G5:1 "
                  "F#5:3 D5:1 "
                  "G5:1.5 F#5:.5 E5:1 D5:1 "
                  "B4:2 E5:2 "
                  "C5:1 E5:1 A5:1 G5:1 "
                  "F#5:2 A4:2 "
                  "G4:1 C5:1 E5:1.5 D5:.5 "
                  "D5:2 B4:2 "
                  "A4:1 C5:1 E5:1 A5:1 "
                  "G5:2 E5:2 "
                  "E5:1.5 F#5:.5 G5:1 E5:1 "
                  "D5:1 B4:1 G4:2 "
                  "A4:1 B4:1 C5:1 E5:1 "
                  "D5:3 r:1")
HORN_LINE = music.line("B3:4 B3:4 C4:4 A3:4 B3:4 G3:4 A3:4 F#3:4 "
                       "G3:4 G3:4 A3:4 G3:4 G3:4 G3:4 A3:4 F#3:4")


def chord_notes(name, octave):
    notes, previous = [], None
    for part in CHORDS[name]:
        pitch = music.midi_note(part + str(octave))
        while previous is not None and pitch <= previous:
            pitch += 12
        notes.append(pitch)
        previous = pitch
    return notes


def compose(passes):
    harp = music.Track("harp", 0, HARP, 92, 50)
    flute = music.Track("flute", 1, FLUTE, 96, 70, reverb=60)
    horn = music.Track("horn", 2, HORN, 70, 40, reverb=60)
    strings = music.Track("strings", 3, STRINGS, 64, 64, reverb=70)
    cello = music.Track("cello", 4, CELLO, 80, 56)
    tracks = [harp, flute, horn, strings, cello]
    bars = len(PROGRESSION)
    for repeat in range(passes):
        start = repeat * bars
        for i, name in enumerate(PROGRESSION):
            beat = (start + i) * BEATS_PER_BAR
            low = chord_notes(name, 3)
            # The harp rolls the chord up and down in eighths.
            pattern = [low[0], low[1], low[2], low[0] + 12, low[2] + 12, low[0] + 12, low[2], low[1]]
            for k, pitch in enumerate(pattern):
                harp.note(beat + k * 0.5, 0.5, pitch, 70 if k % 4 == 0 else 56, 1.6)
            root = low[0] - 12 if low[0] - 12 >= music.midi_note("E2") else low[0]
            cello.note(beat, 2, root, 74, 0.95)
            cello.note(beat + 2, 2, low[2] - 12, 62, 0.95)
            for pitch in chord_notes(name, 4):
                strings.note(beat, 4, pitch, 48, 1.0)
        flute.melody(start, TUNE, 86, gate=0.92)
        horn.melody(start, HORN_LINE, 58, gate=0.98)
    header = b"MThd" + music.struct.pack(">IHHH", 6, 1, len(tracks) + 1, music.TICKS_PER_BEAT)
    return header + tempo_chunk() + b"".join(t.chunk() for t in tracks), bars


def tempo_chunk():
    value = 60000000 // TEMPO_BPM
    body = (b"\x00\xff\x51\x03" + music.struct.pack(">I", value)[1:] + b"\x00\xff\x58\x04\x04\x02\x18\x08" +
            b"\x00\xff\x2f\x00")
    return b"MTrk" + music.struct.pack(">I", len(body)) + body


def main(argv):
    out = contentlib.output_from_argv(argv)
    score, bars = compose(passes=2)
    loop = bars * BEATS_PER_BAR * audio.RATE * 60 // TEMPO_BPM
    with tempfile.TemporaryDirectory() as folder:
        dry = music.render(score, folder)
    dry = np.concatenate([dry, np.zeros((max(0, 2 * loop - len(dry)), 2))])
    wet = music.reverb(dry)
    track = wet[loop:2 * loop]
    track = audio.normalize(track, PEAK)
    audio.write_ogg(out.path(MUSIC), [track[:, 0], track[:, 1]], quality=music.VORBIS_QUALITY)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
