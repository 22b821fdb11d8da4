#!/usr/bin/env python3
"""Writes the game's in-game music, "td/data/music/ingame.ogg": a cheerful
march in D major, composed below as a score, written as a standard MIDI
file, played by fluidsynth with the General MIDI sound font, given reverb
by sox and encoded by oggenc. (The second episode has a score of its own,
winter_music.py.)

The track loops without a seam: the score is played twice in a row and the
second pass is kept, so the notes and reverb ringing over the loop's end
are already in its beginning; fluidsynth runs with its own reverb and
chorus off (their modulation would differ between passes) and sox's reverb
is time-invariant."""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

import audio
import contentlib

# Level starts of the first episode, and of any episode without its own track, play this one.
MUSIC = "td/data/music/ingame.ogg"
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

TEMPO_BPM = 120            # a beat is 22050 samples, so the loop's length is exact
BEATS_PER_BAR = 4
TICKS_PER_BEAT = 480
PEAK = 0.8
VORBIS_QUALITY = "3"
DRUM_CHANNEL = 9

# General MIDI programs (zero-based).
FLUTE, CLARINET, TRUMPET, HORN, TUBA = 73, 71, 56, 60, 58
PIZZICATO, STRINGS, GLOCKENSPIEL, TIMPANI = 45, 48, 9, 47

# An arrangement: the program that plays each part, and the shift of every
# pitched note in semitones.
MARCH = {"flute": FLUTE, "clarinet": CLARINET, "trumpet": TRUMPET, "horn": HORN, "tuba": TUBA,
         "pizzicato": PIZZICATO, "strings": STRINGS, "glockenspiel": GLOCKENSPIEL, "timpani": TIMPANI, "shift": 0}
KICK, SNARE, CLOSED_HAT, CRASH, TAMBOURINE = 36, 38, 42, 49, 54

NOTE_OFFSETS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_note(name):
    """"F#5" -> 78; "r" is a rest (None)."""
    if name == "r":
        return None
    value = NOTE_OFFSETS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        value += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + value


def line(text):
    """A melody written as "A4:.5 D5:.5 F#5:1 ..." (note:beats) into
    (note, beats) pairs."""
    pairs = []
    for item in text.split():
        name, beats = item.split(":")
        pairs.append((midi_note(name), float(beats)))
    return pairs


# --- the score: five sections of eight bars

# Chords as (root, third, fifth) note names, one per bar.
CHORDS = {
    "D": ("D", "F#", "A"), "A": ("A", "C#", "E"), "Bm": ("B", "D", "F#"), "G": ("G", "B", "D"),
    "Em": ("E", "G", "B"), "F#m": ("F#", "A", "C#"),
}
PROGRESSION_A = ["D", "A", "Bm", "G", "D", "A", "G", "A"]
PROGRESSION_B = ["Bm", "G", "D", "A", "Bm", "G", "Em", "A"]
PROGRESSION_C = ["G", "A", "F#m", "Bm", "Em", "A", "D", "A"]

BARS_1_TO_7 = ("A4:.5 D5:.5 F#5:1 A5:.5 F#5:.5 D5:1 "
               "C#5:.5 E5:.5 A5:1 E5:.5 C#5:.5 A4:1 "
               "B4:.5 D5:.5 F#5:1 B5:1 F#5:1 "
               "G5:1.5 A5:.5 G5:1 D5:1 "
               "A4:.5 D5:.5 F#5:1 A5:.5 F#5:.5 A5:.5 B5:.5 "
               "C#6:1.5 B5:.5 A5:1 E5:1 "
               "B5:.5 A5:.5 G5:.5 F#5:.5 G5:1 D5:1 ")
THEME = line(BARS_1_TO_7 + "E5:1.5 F#5:.5 E5:1 C#5:1")
# The last bar of the final theme runs down into the loop's start.
THEME_LAST = line(BARS_1_TO_7 + "A5:1 G5:.5 F#5:.5 E5:.5 D5:.5 C#5:.5 B4:.5")
HORN_COUNTER = line("F#4:2 A4:2 E4:2 C#4:2 D4:2 F#4:2 D4:2 B3:2 "
                    "F#4:2 A4:2 E4:2 C#4:2 B3:2 D4:2 E4:2 C#4:2")
HEROIC = line("F#4:1.5 B4:.5 D5:1 B4:1 "
              "B4:1.5 G4:.5 D5:2 "
              "A4:1 F#4:1 A4:1 D5:1 "
              "C#5:3 E5:1 "
              "D5:1.5 C#5:.5 B4:1 F#4:1 "
              "G4:1 B4:1 D5:2 "
              "E5:1.5 D5:.5 B4:1 G4:1 "
              "A4:1 C#5:1 E5:2")
PLAYFUL = line("B4:.5 D5:.5 G5:.5 D5:.5 B4:.5 D5:.5 G5:1 "
               "C#5:.5 E5:.5 A5:.5 E5:.5 C#5:.5 E5:.5 A5:1 "
               "A5:.5 F#5:.5 C#5:.5 F#5:.5 A5:1 F#5:1 "
               "F#5:.5 D5:.5 B4:.5 D5:.5 F#5:1 B5:1 "
               "G5:1 E5:.5 G5:.5 B5:1 G5:1 "
               "A5:1 G5:.5 F#5:.5 E5:1 C#5:1 "
               "D5:.5 F#5:.5 A5:.5 F#5:.5 D5:1 A4:1 "
               "E5:1 A5:.5 G5:.5 A5:1 r:1")


class Track:
    def __init__(self, name, channel, program, volume, pan, reverb=40, shift=0):
        self.name = name
        self.shift = shift if channel != DRUM_CHANNEL else 0
        self.channel = channel
        self.program = program
        self.events = []  # (tick, order, bytes); order puts note-offs before note-ons
        self.controls = [(7, volume), (10, pan), (91, reverb), (93, 0)]

    def note(self, beat, beats, pitch, velocity, gate=0.9):
        if pitch is None:
            return
        pitch += self.shift
        start = int(round(beat * TICKS_PER_BEAT))
        end = start + max(1, int(round(beats * gate * TICKS_PER_BEAT)))
        self.events.append((start, 1, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((end, 0, bytes([0x80 | self.channel, pitch, 0])))

    def melody(self, bar, pairs, velocity, transpose=0, gate=0.9, beats_per_bar=BEATS_PER_BAR):
        beat = bar * beats_per_bar
        for pitch, beats in pairs:
            if pitch is not None:
                self.note(beat, beats, pitch + transpose, velocity, gate)
            beat += beats

    def chunk(self):
        body = bytearray()

        def put(delta, data):
            body.extend(variable_length(delta))
            body.extend(data)

        name = self.name.encode("ascii")
        put(0, b"\xff\x03" + variable_length(len(name)) + name)
        if self.channel != DRUM_CHANNEL:
            put(0, bytes([0xC0 | self.channel, self.program]))
        for control, value in self.controls:
            put(0, bytes([0xB0 | self.channel, control, value]))
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            put(tick - now, data)
            now = tick
        put(0, b"\xff\x2f\x00")
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def chord_notes(name, octave, chords=None):
    """The chord's notes (of CHORDS or the given table) from the root
    upwards, starting in octave."""
    notes = []
    previous = None
    for part in (chords or CHORDS)[name]:
        pitch = midi_note(part + str(octave))
        while previous is not None and pitch <= previous:
            pitch += 12
        notes.append(pitch)
        previous = pitch
    return notes


def played(sections, passes):
    """The sections, (name, chords a bar), played `passes` times in a row:
    (name, chords, first bar) of each."""
    bar = 0
    for _ in range(passes):
        for name, progression in sections:
            yield name, progression, bar
            bar += len(progression)


def compose(passes, arrangement=MARCH):
    """The score played `passes` times in a row, as MIDI tracks."""
    a, shift = arrangement, arrangement["shift"]
    flute = Track("flute", 0, a["flute"], 100, 54, shift=shift)
    clarinet = Track("clarinet", 1, a["clarinet"], 96, 44, shift=shift)
    trumpet = Track("trumpet", 2, a["trumpet"], 84, 70, shift=shift)
    horn = Track("horn", 3, a["horn"], 92, 40, shift=shift)
    tuba = Track("tuba", 4, a["tuba"], 100, 64, shift=shift)
    pizz = Track("pizzicato", 5, a["pizzicato"], 90, 84, shift=shift)
    strings = Track("strings", 6, a["strings"], 70, 64, reverb=60, shift=shift)
    glock = Track("glockenspiel", 7, a["glockenspiel"], 70, 90, shift=shift)
    timpani = Track("timpani", 8, a["timpani"], 96, 58, shift=shift)
    drums = Track("drums", DRUM_CHANNEL, 0, 80, 64)
    tracks = [flute, clarinet, trumpet, horn, tuba, pizz, strings, glock, timpani, drums]

    sections = [("A", PROGRESSION_A), ("A2", PROGRESSION_A), ("B", PROGRESSION_B), ("C", PROGRESSION_C),
                ("A3", PROGRESSION_A)]
    bars_per_pass = sum(len(p) for _, p in sections)
    for section, progression, start in played(sections, passes):
        # Accompaniment, bar by bar.
        for i, name in enumerate(progression):
            beat = (start + i) * BEATS_PER_BAR
            root, _, fifth = chord_notes(name, 2)
            if root > midi_note("F#2"):
                root -= 12
                fifth -= 12
            # Oom-pah: the bass on 1 and 3, the strings' chord on 2 and 4.
            tuba.note(beat, 1, root, 96 if section != "C" else 80, 0.8)
            tuba.note(beat + 2, 1, fifth, 86 if section != "C" else 72, 0.8)
            for offbeat in (1, 3):
                for pitch in chord_notes(name, 4):
                    pizz.note(beat + offbeat, 0.5, pitch, 72 if section == "A" else 82, 0.5)
            if section in ("B", "A3"):
                for pitch in chord_notes(name, 3):
                    strings.note(beat, 4, pitch, 64 if section == "B" else 58, 1.0)
            # Drums: kick on 1 and 3, snare on 2 and 4.
            drums.note(beat, 0.5, KICK, 84 if section != "A" else 70)
            drums.note(beat + 2, 0.5, KICK, 74 if section != "A" else 62)
            drums.note(beat + 1, 0.5, SNARE, 60 if section == "A" else 70)
            drums.note(beat + 3, 0.5, SNARE, 60 if section == "A" else 70)
            if section == "B":
                drums.note(beat + 3.5, 0.25, SNARE, 48)
                timpani.note(beat, 1, root + 12, 96 if i % 2 == 0 else 80, 0.9)
            if section in ("C", "A3"):
                for eighth in range(8):
                    drums.note(beat + eighth * 0.5, 0.25, CLOSED_HAT if section == "A3" else TAMBOURINE,
                               58 if eighth % 2 == 0 else 44)
        if section in ("B", "A3"):
            drums.note(start * BEATS_PER_BAR, 1, CRASH, 84)
        # The tune.
        if section == "A":
            flute.melody(start, THEME, 96)
        elif section == "A2":
            flute.melody(start, THEME, 100)
            glock.melody(start, THEME, 64, transpose=12, gate=0.5)
            horn.melody(start, HORN_COUNTER, 78, gate=0.95)
        elif section == "B":
            horn.melody(start, HEROIC, 104, gate=0.95)
            trumpet.melody(start, HEROIC, 70, transpose=12, gate=0.9)
            flute.melody(start + 4, line("F#5:4 E5:4 D5:4 C#5:4"), 70)
        elif section == "C":
            clarinet.melody(start, PLAYFUL, 96, gate=0.6)
            glock.melody(start + 4, line("G6:2 A6:2 F#6:2 E6:2"), 56, gate=0.5)
        else:
            flute.melody(start, THEME_LAST, 104)
            trumpet.melody(start, THEME_LAST, 84, transpose=-12)
            glock.melody(start, THEME_LAST, 60, transpose=12, gate=0.5)
            horn.melody(start, HORN_COUNTER, 84, gate=0.95)

    return midi_file(tracks, TEMPO_BPM, BEATS_PER_BAR), bars_per_pass


def midi_file(tracks, bpm, beats_per_bar):
    """A standard MIDI file of the tracks after a tempo track."""
    tempo = 60000000 // bpm
    body = (b"\x00\xff\x51\x03" + struct.pack(">I", tempo)[1:] + b"\x00\xff\x58\x04" + bytes([beats_per_bar]) +
            b"\x02\x18\x08" + b"\x00\xff\x2f\x00")
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TICKS_PER_BEAT)
    return header + b"MTrk" + struct.pack(">I", len(body)) + body + b"".join(t.chunk() for t in tracks)


def render(midi_bytes, folder):
    """fluidsynth's dry stereo render of a MIDI file, as a float array (frames, 2)."""
    midi = os.path.join(folder, "score.mid")
    raw = os.path.join(folder, "score.raw")
    with open(midi, "wb") as f:
        f.write(midi_bytes)
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "0.5", "-r", str(audio.RATE),
                    "-T", "raw", "-O", "float", "-E", "little", "-F", raw, SOUND_FONT, midi],
                   check=True, capture_output=True)
    return np.fromfile(raw, dtype="<f4").astype(float).reshape(-1, 2)


def reverb(stereo):
    left = audio.sox(stereo[:, 0], "reverb", 35, 50, 70, 100, 10, -4)
    right = audio.sox(stereo[:, 1], "reverb", 35, 50, 75, 100, 13, -4)
    n = min(len(left), len(right))
    return np.stack([left[:n], right[:n]], axis=1)


def main(argv):
    out = contentlib.output_from_argv(argv)
    write_track(out, MUSIC, MARCH)
    return 0


def write_track(out, path, arrangement):
    score, bars = compose(passes=2, arrangement=arrangement)
    write_loop(out, path, score, bars * BEATS_PER_BAR, TEMPO_BPM, PEAK)


def write_loop(out, path, score, beats, bpm, peak):
    """Renders a score of two passes and writes its second pass of `beats`
    beats as a loop: the notes and reverb ringing over the loop's end are
    already in its beginning."""
    loop = beats * audio.RATE * 60 // bpm
    with tempfile.TemporaryDirectory() as folder:
        dry = render(score, folder)
    # Room for the reverb of the second pass's start to come from the first.
    dry = np.concatenate([dry, np.zeros((max(0, 2 * loop - len(dry)), 2))])
    wet = reverb(dry)
    track = wet[loop:2 * loop]
    track = audio.normalize(track, peak)
    audio.write_ogg(out.path(path), [track[:, 0], track[:, 1]], quality=VORBIS_QUALITY)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
