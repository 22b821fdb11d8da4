#!/usr/bin/env python3
"""Writes the second episode's in-game music, "td/data/music/ingame2.ogg":
a score of its own, not the march's: a waltz in E minor for the snow, in
three-four time, with a harp and a celesta under an oboe, a brighter middle
section in G major for flute and strings, and the waltz again for the full
band. Written, played, given reverb and encoded as music.py does the march
(the same MIDI writer, fluidsynth render, sox reverb and loop without a
seam)."""
import sys

import contentlib
import music

MUSIC = "td/data/music/ingame2.ogg"
TEMPO_BPM = 120            # a beat is 22050 samples, so the loop's length is exact
BEATS_PER_BAR = 3
PEAK = 0.8

# General MIDI programs (zero-based).
CELESTA, GLOCKENSPIEL, TUBULAR_BELLS, HARP = 8, 9, 14, 46
VIOLIN, CONTRABASS, STRINGS, TIMPANI = 40, 43, 48, 47
OBOE, FLUTE, CLARINET, HORN = 68, 73, 71, 60
TRIANGLE, KICK = 81, 35

CHORDS = {
    "Em": ("E", "G", "B"), "C": ("C", "E", "G"), "G": ("G", "B", "D"), "D": ("D", "F#", "A"),
    "Am": ("A", "C", "E"), "B7": ("B", "D#", "F#", "A"),
}
INTRO = ["Em", "C", "Am", "B7"]
WALTZ = ["Em", "Em", "G", "Em", "Am", "Em", "B7", "B7",
         "Em", "G", "C", "C", "Am", "B7", "Em", "B7"]
BRIGHT = ["G", "D", "D", "Am", "G", "C", "D", "D",
          "G", "G", "Em", "Am", "D", "G", "C", "B7"]

WALTZ_TUNE = music.line("E5:2 F#5:1 G5:2 A5:1 B5:3 G5:2 E5:1 "
                        "A5:2 G5:1 F#5:2 E5:1 D#5:3 B4:3 "
                        "E5:2 F#5:1 G5:2 B5:1 E6:2 D6:1 C6:2 B5:1 "
                        "A5:1 C6:1 B5:1 A5:1 G5:1 F#5:1 E5:3 r:3")
BRIGHT_TUNE = music.line("D5:1 G5:1 B5:1 A5:2 G5:1 F#5:1 A5:1 D6:1 C6:2 B5:1 "
                         "B5:1 A5:1 G5:1 E5:2 G5:1 F#5:3 D5:3 "
                         "D5:1 G5:1 B5:1 D6:2 C6:1 B5:1 A5:1 G5:1 A5:2 E5:1 "
                         "F#5:1 G5:1 A5:1 B5:2 A5:1 G5:3 F#5:3")
# The horn's answer under the waltz's return: long notes a sixth below.
HORN_ANSWER = music.line("G4:3 B4:3 D5:3 B4:3 C5:3 B4:3 A4:3 F#4:3 "
                         "G4:3 D5:3 E5:3 E5:3 C5:3 F#4:3 G4:3 F#4:3")


def chord_notes(name, octave):
    return music.chord_notes(name, octave, CHORDS)


def compose(passes):
    oboe = music.Track("oboe", 0, OBOE, 96, 50, reverb=60)
    flute = music.Track("flute", 1, FLUTE, 92, 74, reverb=60)
    celesta = music.Track("celesta", 2, CELESTA, 84, 84)
    harp = music.Track("harp", 3, HARP, 92, 40)
    bass = music.Track("contrabass", 4, CONTRABASS, 96, 60)
    strings = music.Track("strings", 5, STRINGS, 66, 64, reverb=70)
    horn = music.Track("horn", 6, HORN, 76, 46, reverb=60)
    violin = music.Track("violin", 7, VIOLIN, 78, 70, reverb=60)
    timpani = music.Track("timpani", 8, TIMPANI, 80, 58)
    drums = music.Track("drums", music.DRUM_CHANNEL, 0, 70, 64)
    bells = music.Track("bells", 10, TUBULAR_BELLS, 56, 90, reverb=80)
    tracks = [oboe, flute, celesta, harp, bass, strings, horn, violin, timpani, drums, bells]

    sections = [("intro", INTRO), ("waltz", WALTZ), ("bright", BRIGHT), ("return", WALTZ)]
    bars_per_pass = sum(len(p) for _, p in sections)
    for section, progression, start in music.played(sections, passes):
        for i, name in enumerate(progression):
            beat = (start + i) * BEATS_PER_BAR
            low = chord_notes(name, 3)
            root = low[0] - 12 if low[0] - 12 >= music.midi_note("E2") else low[0]
            # The waltz: the bass on one, the harp's chord on two and three.
            bass.note(beat, 1, root, 90 if section != "intro" else 70, 0.8)
            for offbeat in (1, 2):
                for pitch in chord_notes(name, 4)[:3]:
                    harp.note(beat + offbeat, 1, pitch, 58 if offbeat == 1 else 50, 0.7)
            if section in ("intro", "return"):
                # The celesta's snowfall: the chord broken upwards in eighths.
                notes = chord_notes(name, 5)
                pattern = [notes[0], notes[1], notes[2], notes[1], notes[2], notes[0] + 12]
                for k, pitch in enumerate(pattern):
                    celesta.note(beat + 0.5 * k, 0.5, pitch, 52 if k else 62, 0.9)
            if section in ("bright", "return"):
                for pitch in chord_notes(name, 4)[:3]:
                    strings.note(beat, 3, pitch, 52 if section == "bright" else 60, 1.0)
            if section == "bright" and i % 2 == 0:
                drums.note(beat, 0.5, TRIANGLE, 54)
            if section == "return" and i % 4 == 0:
                timpani.note(beat, 1, root + 12, 70, 0.9)
        if section == "intro":
            bells.note(start * BEATS_PER_BAR, 6, music.midi_note("E5"), 60)
            bells.note((start + 2) * BEATS_PER_BAR, 6, music.midi_note("B4"), 52)
        elif section == "waltz":
            oboe.melody(start, WALTZ_TUNE, 94, beats_per_bar=BEATS_PER_BAR)
        elif section == "bright":
            flute.melody(start, BRIGHT_TUNE, 92, beats_per_bar=BEATS_PER_BAR)
            violin.melody(start + 8, BRIGHT_TUNE[len(BRIGHT_TUNE) // 2:], 62, transpose=-12,
                          beats_per_bar=BEATS_PER_BAR)
            bells.note(start * BEATS_PER_BAR, 6, music.midi_note("G5"), 50)
        else:
            flute.melody(start, WALTZ_TUNE, 92, beats_per_bar=BEATS_PER_BAR)
            oboe.melody(start, WALTZ_TUNE, 70, transpose=-12, beats_per_bar=BEATS_PER_BAR)
            horn.melody(start, HORN_ANSWER, 70, gate=0.97, beats_per_bar=BEATS_PER_BAR)

    return music.midi_file(tracks, TEMPO_BPM, BEATS_PER_BAR), bars_per_pass


def main(argv):
    out = contentlib.output_from_argv(argv)
    score, bars = compose(passes=2)
    music.write_loop(out, MUSIC, score, bars * BEATS_PER_BAR, TEMPO_BPM, PEAK)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
