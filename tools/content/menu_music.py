#!/usr/bin/env python3
"""Writes the music of the splash screens and the main menu,
"td/data/music/main_menu.ogg": a calm, warm tune in G major for harp,
flute, horn and strings, written as a score below and played, given reverb
and encoded the way music.py does its in-game march (the same MIDI
writer, fluidsynth render, sox reverb and loop without a seam).

The tune is a song in three parts: the sixteen bars of the tune on the
flute, eight bars in E minor where the horn sings a tune of its own over
the cello, and the tune again on the violins, the flute above them, the
harp in a new figure."""
import sys

import contentlib
import music

MUSIC = "td/data/music/main_menu.ogg"
TEMPO_BPM = 90             # a beat is 29400 samples, so the loop's length is exact
BEATS_PER_BAR = music.BEATS_PER_BAR
PEAK = 0.7

HARP, FLUTE, HORN, STRINGS, CELLO, VIOLIN, GLOCKENSPIEL = 46, 73, 60, 48, 42, 40, 9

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
# The middle part, in E minor: the horn's own tune.
MIDDLE = ["Em", "C", "G", "Em", "Em", "Am", "Em", "D"]
HORN_TUNE = music.line("B3:2 E4:1 F#4:1 G4:3 E4:1 E4:2 D4:1 C4:1 B3:4 "
                       "B3:1 E4:1 G4:1 B4:1 A4:3 G4:1 E4:1 G4:1 F#4:1 E4:1 F#4:3 r:1")
# Over the tune's return: the flute's descant, long notes above the violins.
DESCANT = music.line("B5:4 G5:4 G5:4 A5:4 B5:4 G5:4 A5:4 A5:4 "
                     "G5:4 G5:4 A5:4 B5:4 C6:4 B5:4 C6:4 A5:4")
HORN_LINE = music.line("B3:4 B3:4 C4:4 A3:4 B3:4 G3:4 A3:4 F#3:4 "
                       "G3:4 G3:4 A3:4 G3:4 G3:4 G3:4 A3:4 F#3:4")


def chord_notes(name, octave):
    return music.chord_notes(name, octave, CHORDS)


def compose(passes):
    harp = music.Track("harp", 0, HARP, 92, 50)
    flute = music.Track("flute", 1, FLUTE, 96, 70, reverb=60)
    horn = music.Track("horn", 2, HORN, 70, 40, reverb=60)
    strings = music.Track("strings", 3, STRINGS, 64, 64, reverb=70)
    cello = music.Track("cello", 4, CELLO, 80, 56)
    violin = music.Track("violin", 5, VIOLIN, 84, 60, reverb=60)
    glock = music.Track("glockenspiel", 6, GLOCKENSPIEL, 60, 90)
    tracks = [harp, flute, horn, strings, cello, violin, glock]
    sections = [("tune", PROGRESSION), ("middle", MIDDLE), ("return", PROGRESSION)]
    bars = sum(len(p) for _, p in sections)
    for section, progression, start in music.played(sections, passes):
        for i, name in enumerate(progression):
            beat = (start + i) * BEATS_PER_BAR
            low = chord_notes(name, 3)
            if section == "tune":
                # The harp rolls the chord up and down in eighths.
                pattern = [low[0], low[1], low[2], low[0] + 12, low[2] + 12, low[0] + 12, low[2], low[1]]
                velocities = [70 if k % 4 == 0 else 56 for k in range(8)]
            elif section == "middle":
                # Quieter: the chord once up, held.
                pattern = [low[0], low[1], low[2], low[0] + 12]
                velocities = [58, 48, 48, 52]
            else:
                # The return: wider, climbing through two octaves.
                pattern = [low[0], low[2], low[0] + 12, low[1] + 12, low[2] + 12, low[0] + 24, low[2] + 12,
                           low[0] + 12]
                velocities = [74 if k % 4 == 0 else 60 for k in range(8)]
            step = BEATS_PER_BAR / len(pattern)
            for k, pitch in enumerate(pattern):
                harp.note(beat + k * step, step, pitch, velocities[k], 1.6)
            root = low[0] - 12 if low[0] - 12 >= music.midi_note("E2") else low[0]
            if section == "middle":
                cello.note(beat, 4, root, 80, 0.98)
            else:
                cello.note(beat, 2, root, 74, 0.95)
                cello.note(beat + 2, 2, low[2] - 12, 62, 0.95)
            if section != "middle" or i >= 4:
                for pitch in chord_notes(name, 4):
                    strings.note(beat, 4, pitch, 48 if section == "tune" else (40 if section == "middle" else 56),
                                 1.0)
        if section == "tune":
            flute.melody(start, TUNE, 86, gate=0.92)
            horn.melody(start, HORN_LINE, 58, gate=0.98)
        elif section == "middle":
            horn.melody(start, HORN_TUNE, 84, transpose=12, gate=0.95)
            flute.melody(start + 4, music.line("E6:4 A5:4 G5:4 F#5:4"), 56, gate=0.98)
        else:
            violin.melody(start, TUNE, 88, gate=0.95)
            flute.melody(start, DESCANT, 66, gate=0.98)
            horn.melody(start, HORN_LINE, 64, gate=0.98)
            glock.note(start * BEATS_PER_BAR, 2, music.midi_note("G6"), 54, 0.5)
            glock.note((start + 15) * BEATS_PER_BAR, 2, music.midi_note("D6"), 50, 0.5)
    return music.midi_file(tracks, TEMPO_BPM, BEATS_PER_BAR), bars


def main(argv):
    out = contentlib.output_from_argv(argv)
    score, bars = compose(passes=2)
    music.write_loop(out, MUSIC, score, bars * BEATS_PER_BAR, TEMPO_BPM, PEAK)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
