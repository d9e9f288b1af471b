#!/usr/bin/env python3
"""Synthesises the game's music loops and sound effects and encodes them as OGG Vorbis.

    tools/gen_audio.py [--out assets/Audio] [--keep-wav] [--only VFX/Click,Music/BG]

Python 3 standard library only; the encoding needs `oggenc` (Debian: vorbis-tools), which is
only needed when the clips are regenerated. The output is deterministic (fixed seeds), so the
committed files can be rebuilt at will.

Music loops are rendered on a circular buffer: a note that rings past the end of the loop
wraps round to its start, so every track loops without a click.
"""

import argparse
import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050
TWO_PI = 2.0 * math.pi


def note_freq(name):
    """'A4' -> 440.0; sharps as 'C#4'."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8,
             "A": 9, "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    semitone = names[pitch] + 12 * (octave + 1)
    return 440.0 * 2.0 ** ((semitone - 69) / 12.0)


class Buffer:
    """A mono float buffer; with `loop` set, writes past the end wrap to the start."""

    def __init__(self, length, loop):
        self.data = array.array("d", bytes(8 * length))
        self.loop = loop

    def __len__(self):
        return len(self.data)

    def add(self, start, samples, gain):
        n = len(self.data)
        for i, s in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            self.data[j] += s * gain


# Instruments: each returns the samples of one note.

def envelope(i, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def pad(freq, dur):
    """Three detuned saws through a one-pole low-pass: a soft chord pad."""
    n = int(dur * RATE)
    out = []
    phases = [0.0, 0.33, 0.66]
    detune = [1.0, 1.004, 0.996]
    lp = 0.0
    for i in range(n):
        s = 0.0
        for k in range(3):
            phases[k] = (phases[k] + freq * detune[k] / RATE) % 1.0
            s += 2.0 * phases[k] - 1.0
        lp += 0.08 * (s / 3.0 - lp)
        out.append(lp * envelope(i, n, 0.08, 0.25))
    return out


def pluck(freq, dur, brightness=0.5):
    """A decaying square with a closing filter: arpeggios and leads."""
    n = int(dur * RATE)
    out = []
    phase = 0.0
    lp = 0.0
    for i in range(n):
        phase = (phase + freq / RATE) % 1.0
        s = 1.0 if phase < 0.5 else -1.0
        t = i / RATE
        cutoff = 0.02 + brightness * 0.4 * math.exp(-t * 10.0)
        lp += cutoff * (s - lp)
        out.append(lp * math.exp(-t * 5.0) * envelope(i, n, 0.003, 0.03))
    return out


def bell(freq, dur):
    """Two-operator FM: a glassy bell for bright tracks."""
    n = int(dur * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        mod = 1.8 * math.exp(-t * 6.0) * math.sin(TWO_PI * freq * 3.5 * t)
        out.append(math.sin(TWO_PI * freq * t + mod) * math.exp(-t * 3.5) * envelope(i, n, 0.002, 0.05))
    return out


def bass(freq, dur):
    n = int(dur * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        phase = (phase + freq / RATE) % 1.0
        tri = 4.0 * abs(phase - 0.5) - 1.0
        s = tri + 0.3 * math.sin(TWO_PI * 2.0 * phase)
        out.append(s * envelope(i, n, 0.005, 0.05) * (0.6 + 0.4 * math.exp(-i / RATE * 6.0)))
    return out


def kick():
    n = int(0.25 * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 45.0 + 90.0 * math.exp(-t * 30.0)
        phase += TWO_PI * freq / RATE
        out.append(math.sin(phase) * math.exp(-t * 14.0))
    return out


def noise_hit(rng, dur, decay, highpass):
    n = int(dur * RATE)
    out = []
    prev = 0.0
    for i in range(n):
        white = rng.uniform(-1.0, 1.0)
        s = white - highpass * prev
        prev = white
        out.append(s * math.exp(-i / RATE * decay))
    return out


def snare(rng):
    tone = [math.sin(TWO_PI * 190.0 * i / RATE) * math.exp(-i / RATE * 25.0) for i in range(int(0.18 * RATE))]
    hiss = noise_hit(rng, 0.18, 18.0, 0.6)
    return [0.5 * a + 0.7 * b for a, b in zip(tone, hiss)]


def hat(rng, open_hat=False):
    return noise_hit(rng, 0.12 if open_hat else 0.04, 20.0 if open_hat else 80.0, 0.95)


# Songs.

class Song:
    def __init__(self, bpm, bars, seed):
        self.beat = 60.0 / bpm
        self.length = round(bars * 4 * self.beat * RATE)
        self.buf = Buffer(self.length, loop=True)
        self.rng = random.Random(seed)
        self.bars = bars

    def at(self, beat):
        return round(beat * self.beat * RATE)

    def note(self, beat, instrument, freq, beats, gain, **kw):
        self.buf.add(self.at(beat), instrument(freq, beats * self.beat, **kw), gain)

    def hit(self, beat, samples, gain):
        self.buf.add(self.at(beat), samples, gain)


def chords(song, progression, octave_shift, gain, bars=None):
    """One chord per bar, held as a pad."""
    for bar in bars or range(song.bars):
        for name in progression[bar % len(progression)]:
            freq = note_freq(name) * 2.0 ** octave_shift
            song.note(bar * 4, pad, freq, 4.2, gain)


def drums(song, pattern, gain, bars=None):
    """pattern: per 16th step in one bar, a string of 'k' kick, 's' snare, 'h' hat, 'o' open hat."""
    kick_s = kick()
    for bar in bars or range(song.bars):
        for step, hits in enumerate(pattern):
            beat = bar * 4 + step * 0.25
            for h in hits:
                if h == "k":
                    song.hit(beat, kick_s, gain)
                elif h == "s":
                    song.hit(beat, snare(song.rng), gain * 0.6)
                elif h == "h":
                    song.hit(beat, hat(song.rng), gain * 0.25)
                elif h == "o":
                    song.hit(beat, hat(song.rng, open_hat=True), gain * 0.22)


def bassline(song, roots, rhythm, gain, bars=None):
    """roots: one note name per bar; rhythm: (beat offset, length in beats, octave step)."""
    for bar in bars or range(song.bars):
        root = note_freq(roots[bar % len(roots)])
        for offset, beats, octave in rhythm:
            song.note(bar * 4 + offset, bass, root * 2.0 ** octave, beats, gain)


def arpeggio(song, progression, step_beats, instrument, gain, octave_shift=0, bars=None, **kw):
    steps = int(4 / step_beats)
    for bar in bars or range(song.bars):
        chord = progression[bar % len(progression)]
        up_down = chord + chord[-2:0:-1]
        for s in range(steps):
            name = up_down[s % len(up_down)]
            song.note(bar * 4 + s * step_beats, instrument, note_freq(name) * 2.0 ** octave_shift,
                      step_beats * 1.5, gain, **kw)


def melody(song, notes, instrument, gain, **kw):
    """notes: (beat, name, length in beats), beats counted from the loop's start."""
    for beat, name, beats in notes:
        song.note(beat, instrument, note_freq(name), beats, gain, **kw)


def sections(song, length):
    """The song's bars cut into sections of `length` bars: [range, range, ...]."""
    return [range(b, min(b + length, song.bars)) for b in range(0, song.bars, length)]


def fill(song, bar, gain):
    """A snare roll over the last beat of `bar`, leading into the next section."""
    for i in range(4):
        song.hit(bar * 4 + 3 + i * 0.25, snare(song.rng), gain * (0.35 + 0.1 * i))


def phrase_notes(song, bars, scale, gain_beats, seed):
    """A lead line over `bars`: a seeded walk on `scale`, one phrase per two bars, answered
    an octave lower, so no two sections carry the same tune."""
    rng = random.Random(seed)
    notes = []
    degree = 2
    for bar in bars:
        for beat in (0, 1, 1.5, 2, 3):
            if rng.random() < 0.3:
                continue
            degree = max(0, min(len(scale) - 1, degree + rng.choice([-2, -1, -1, 1, 1, 2])))
            notes.append((bar * 4 + beat, scale[degree], gain_beats))
    return notes


# Each track runs through sections that add and drop layers, with its own lead in each, so
# that a loop lasts over a minute before it repeats.

def normal_track():
    """'Music/BG2': the everyday track of menu and play; relaxed, A minor. 32 bars, 69 s."""
    song = Song(bpm=112, bars=32, seed=2)
    prog = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    intro, verse, chorus, bridge = sections(song, 8)
    scale = ["A4", "C5", "D5", "E5", "G5", "A5", "C6"]
    chords(song, prog, 0, 0.18)
    bassline(song, ["A2", "F2", "C3", "G2"], [(0, 1.5, 0), (1.5, 0.5, 0), (2, 1.5, 0), (3.5, 0.5, 1)], 0.35,
             bars=[*verse, *chorus, *bridge])
    bassline(song, ["A2", "F2", "C3", "G2"], [(0, 3.5, 0)], 0.3, bars=intro)
    arpeggio(song, prog, 0.5, pluck, 0.16, octave_shift=1, bars=[*intro, *verse, *chorus], brightness=0.35)
    arpeggio(song, prog, 0.25, bell, 0.07, octave_shift=1, bars=bridge)
    melody(song, phrase_notes(song, chorus, scale, 0.8, 21), pluck, 0.12, brightness=0.6)
    melody(song, phrase_notes(song, bridge, scale, 1.2, 22), bell, 0.1)
    drums(song, ["k", "", "h", "", "s", "", "h", "", "k", "", "", "", "s", "", "h", ""], 0.45, bars=intro)
    drums(song, ["kh", "", "h", "", "sh", "", "h", "", "kh", "", "kh", "", "sh", "", "h", "h"], 0.55,
          bars=[*verse, *chorus])
    drums(song, ["kh", "", "h", "h", "sh", "", "o", "", "kh", "h", "kh", "", "sh", "", "o", "h"], 0.55, bars=bridge)
    for section in (intro, verse, chorus):
        fill(song, section[-1], 0.5)
    return song


def high_score_track():
    """'Music/BG': the track of a run that beats the record; driving, E minor. 36 bars, 63 s."""
    song = Song(bpm=138, bars=36, seed=1)
    prog = [["E3", "G3", "B3"], ["C3", "E3", "G3"], ["D3", "F#3", "A3"], ["B2", "D#3", "F#3"]]
    parts = sections(song, 12)
    chords(song, prog, 1, 0.14)
    bassline(song, ["E2", "C2", "D2", "B1"], [(i * 0.5, 0.45, 1 if i % 4 == 3 else 0) for i in range(8)], 0.32)
    lead = []
    phrase = ["E5", "G5", "B5", "A5", "G5", "F#5", "E5", "D5"]
    for bar in parts[0]:
        for i in range(4):
            if (bar + i) % 3 != 2:
                lead.append((bar * 4 + i, phrase[(bar * 2 + i) % len(phrase)], 0.9))
    melody(song, lead, pluck, 0.15, brightness=0.7)
    scale = ["E5", "F#5", "G5", "A5", "B5", "D6", "E6"]
    melody(song, phrase_notes(song, parts[1], scale, 0.45, 11), pluck, 0.13, brightness=0.8)
    arpeggio(song, prog, 0.25, bell, 0.08, octave_shift=1, bars=parts[2])
    melody(song, phrase_notes(song, parts[2], scale, 0.9, 12), pluck, 0.12, brightness=0.5)
    drums(song, ["kh", "h", "o", "h", "skh", "h", "o", "h", "kh", "h", "ko", "h", "sh", "h", "o", "sh"], 0.6,
          bars=[*parts[0], *parts[2]])
    drums(song, ["kh", "h", "kh", "h", "sh", "h", "o", "h", "kh", "h", "kh", "o", "sh", "h", "sh", "s"], 0.6,
          bars=parts[1])
    for part in parts[:2]:
        fill(song, part[-1], 0.55)
    return song


def reward_track():
    """'Music/BG3': the triple-score reward phase; bright and quick, C major. 40 bars, 64 s."""
    song = Song(bpm=150, bars=40, seed=3)
    prog = [["C4", "E4", "G4", "C5"], ["A3", "C4", "E4", "A4"], ["F3", "A3", "C4", "F4"], ["G3", "B3", "D4", "G4"]]
    parts = sections(song, 8)
    chords(song, [c[:3] for c in prog], 0, 0.12)
    bassline(song, ["C2", "A1", "F1", "G1"], [(0, 0.5, 0), (1, 0.5, 1), (2, 0.5, 0), (3, 0.5, 1)], 0.3)
    arpeggio(song, prog, 0.25, bell, 0.14, octave_shift=1, bars=[*parts[0], *parts[2], *parts[4]])
    arpeggio(song, prog, 0.5, pluck, 0.13, octave_shift=1, bars=[*parts[1], *parts[3]], brightness=0.6)
    scale = ["C5", "D5", "E5", "G5", "A5", "C6", "D6"]
    melody(song, phrase_notes(song, parts[1], scale, 0.5, 31), bell, 0.12)
    melody(song, phrase_notes(song, parts[3], scale, 0.5, 32), pluck, 0.12, brightness=0.7)
    melody(song, phrase_notes(song, parts[4], scale, 0.9, 33), bell, 0.1)
    drums(song, ["kh", "h", "h", "h", "skh", "h", "h", "kh", "kh", "h", "h", "h", "skh", "h", "sh", "s"], 0.55)
    for part in parts[:4]:
        fill(song, part[-1], 0.5)
    return song


def jump_effect():
    """'VFX/Jump': a quick rising sweep with a breath of noise."""
    dur = 0.4
    n = int(dur * RATE)
    rng = random.Random(7)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 260.0 + 900.0 * (t / dur) ** 0.7
        phase += TWO_PI * freq / RATE
        body = math.sin(phase) + 0.3 * math.sin(2.0 * phase)
        env = min(1.0, t / 0.01) * math.exp(-t * 6.0)
        out.append((body * 0.8 + rng.uniform(-1.0, 1.0) * 0.15 * math.exp(-t * 20.0)) * env)
    return out


def circle_effect():
    """'VFX/Prop_Circle_Sfx': a shimmering arpeggio that circles up and back down."""
    buf = Buffer(int(1.1 * RATE), loop=False)
    names = ["C5", "E5", "G5", "C6", "E6", "C6", "G5", "E5"]
    for k, name in enumerate(names):
        buf.add(int(k * 0.09 * RATE), bell(note_freq(name), 0.45), 0.5)
    return list(buf.data)


def tone(freq, dur, decay, wave_shape="sine", sweep=0.0, attack=0.002):
    """One decaying note; `sweep` glides the pitch by that many octaves over the note."""
    n = int(dur * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * 2.0 ** (sweep * t / dur)
        phase = (phase + f / RATE) % 1.0
        if wave_shape == "sine":
            s = math.sin(TWO_PI * phase)
        elif wave_shape == "tri":
            s = 4.0 * abs(phase - 0.5) - 1.0
        else:
            s = 1.0 if phase < 0.5 else -1.0
        out.append(s * math.exp(-t * decay) * envelope(i, n, attack, 0.02))
    return out


def mix(length, parts):
    """parts: (start seconds, samples, gain), summed into one clip of `length` seconds."""
    buf = Buffer(int(length * RATE), loop=False)
    for start, samples, gain in parts:
        buf.add(int(start * RATE), samples, gain)
    return list(buf.data)


BOUNCE_STEPS = 8
# A major pentatonic climbing from G4: each bounce of a combo one step higher.
BOUNCE_NOTES = ["G4", "A4", "B4", "D5", "E5", "G5", "A5", "B5"]


def bounce_effect(step):
    """'VFX/Bounce<step>': a soft rubbery knock; the step sets its pitch."""
    freq = note_freq(BOUNCE_NOTES[step - 1])
    return mix(0.2, [(0.0, tone(freq, 0.18, 22.0, "tri", sweep=-0.25), 1.0),
                     (0.0, tone(freq * 2.0, 0.06, 60.0, "sine"), 0.3)])


# Score balls: (name, base note, shimmer partials). Larger prizes ring longer and brighter.
SCORE_BALLS = [
    ("White", "E5", 1, 30.0),
    ("Protect", "C5", 1, 24.0),
    ("Blue", "G5", 2, 22.0),
    ("Green", "A5", 2, 18.0),
    ("Gold", "C6", 3, 12.0),
    ("Red", "E6", 4, 9.0),
]


def score_ball_effect(note, partials, decay, seed):
    """'VFX/Ball_<kind>': a glassy pop: a noise tick and a bell chord."""
    rng = random.Random(seed)
    freq = note_freq(note)
    parts = [(0.0, noise_hit(rng, 0.03, 120.0, 0.9), 0.4)]
    for k in range(partials):
        f = freq * (1.0, 1.5, 2.0, 2.5)[k]
        parts.append((0.025 * k, tone(f, 0.5, decay, "sine"), 0.7 / (1 + k * 0.4)))
    return mix(0.55, parts)


def barrier_break_effect():
    """'VFX/Barrier_Break': a crunch of filtered noise over a low thud."""
    rng = random.Random(41)
    crunch = noise_hit(rng, 0.35, 12.0, 0.3)
    lp, smooth = 0.0, []
    for s in crunch:
        lp += 0.35 * (s - lp)
        smooth.append(lp)
    return mix(0.4, [(0.0, smooth, 1.0), (0.0, tone(90.0, 0.3, 14.0, "sine", sweep=-0.8), 0.9),
                     (0.04, noise_hit(rng, 0.1, 40.0, 0.9), 0.3)])


def multiplier_effect():
    """'VFX/Multiplier_Up': two quick rising square notes, a fifth apart."""
    return mix(0.35, [(0.0, tone(note_freq("C5"), 0.14, 14.0, "square"), 0.35),
                      (0.09, tone(note_freq("G5"), 0.25, 10.0, "square"), 0.35),
                      (0.09, tone(note_freq("G6"), 0.2, 16.0, "sine"), 0.3)])


def level_effect():
    """'VFX/Level_Up': a short major fanfare of bells."""
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(k * 0.08, bell(note_freq(n), 0.6), 0.5) for k, n in enumerate(notes)]
    parts.append((0.32, pad(note_freq("C4"), 0.6), 0.6))
    return mix(1.0, parts)


def sweep_noise(rng, dur, start_cut, end_cut, decay):
    """White noise through a one-pole low-pass whose cutoff glides from start to end."""
    n = int(dur * RATE)
    out, lp = [], 0.0
    for i in range(n):
        cut = start_cut + (end_cut - start_cut) * i / n
        lp += cut * (rng.uniform(-1.0, 1.0) - lp)
        out.append(lp * math.exp(-i / RATE * decay) * envelope(i, n, 0.01, 0.05))
    return out


def prop_effects():
    """The power-ups without a clip of their own before: 'VFX/Prop_<kind>'."""
    rng = random.Random(51)
    return {
        # A swirl: noise sweeping down under a falling wobble.
        "Whirlpool": mix(0.8, [(0.0, sweep_noise(rng, 0.75, 0.5, 0.03, 2.0), 1.2),
                               (0.0, tone(660.0, 0.75, 3.0, "tri", sweep=-1.5), 0.4)]),
        # A pop and a shower of bright specks.
        "Burst": mix(0.6, [(0.0, noise_hit(rng, 0.2, 20.0, 0.2), 0.8),
                           (0.0, tone(120.0, 0.2, 18.0, "sine", sweep=-1.0), 0.8)] +
                     [(0.03 + 0.05 * k, tone(note_freq(n), 0.12, 30.0, "sine"), 0.25)
                      for k, n in enumerate(["E6", "B5", "G6", "D6", "A6"])]),
        # A humming pull that rises.
        "Magnet": mix(0.6, [(0.0, tone(220.0, 0.55, 3.0, "square", sweep=1.0, attack=0.04), 0.25),
                            (0.0, tone(330.0, 0.55, 3.0, "sine", sweep=1.0, attack=0.04), 0.4)]),
        # Three rising chimes: triple score.
        "Reward": mix(0.8, [(k * 0.1, bell(note_freq(n), 0.5), 0.45)
                            for k, n in enumerate(["G5", "C6", "E6"])]),
        # A bright shield chord swelling in.
        "Invincibility": mix(0.8, [(0.0, pad(note_freq(n), 0.75), 0.5) for n in ["C5", "E5", "G5"]] +
                             [(0.0, tone(note_freq("C6"), 0.7, 4.0, "sine", attack=0.05), 0.4)]),
    }


def death_hole_effect():
    """'VFX/Death_Hole': the ball sucked into the hole: a long fall of pitch into rumble."""
    rng = random.Random(61)
    return mix(1.0, [(0.0, tone(520.0, 0.9, 2.5, "tri", sweep=-3.0), 0.7),
                     (0.0, sweep_noise(rng, 0.9, 0.2, 0.01, 2.0), 1.2)])


def death_block_effect():
    """'VFX/Death_Block': a hard smash on a block: noise crack, clang and a low hit."""
    rng = random.Random(62)
    return mix(0.7, [(0.0, noise_hit(rng, 0.3, 16.0, 0.1), 0.9),
                     (0.0, tone(70.0, 0.4, 8.0, "sine", sweep=-0.5), 1.0),
                     (0.0, tone(311.0, 0.5, 9.0, "square"), 0.25),
                     (0.0, tone(466.0, 0.5, 11.0, "square"), 0.2)])


def tick_effect():
    """'VFX/Countdown_Tick': a wooden tick for each second of the continue countdown."""
    rng = random.Random(71)
    return mix(0.12, [(0.0, tone(1200.0, 0.1, 50.0, "sine"), 0.8), (0.0, noise_hit(rng, 0.02, 200.0, 0.9), 0.3)])


def go_effect():
    """'VFX/Countdown_Go': the countdown's end: a bright rising chord."""
    return mix(0.7, [(0.0, tone(note_freq(n), 0.6, 5.0, "square", sweep=0.08), 0.18)
                     for n in ["C5", "E5", "G5", "C6"]])


def new_best_effect():
    """'VFX/NewBest': a little victory phrase, ending on a held chord."""
    notes = [(0.0, "G5"), (0.1, "C6"), (0.2, "E6"), (0.3, "G6")]
    parts = [(t, bell(note_freq(n), 0.8), 0.45) for t, n in notes]
    parts += [(0.4, pad(note_freq(n), 0.8), 0.4) for n in ["C5", "E5", "G5"]]
    return mix(1.3, parts)


def click_effect():
    """'VFX/Click': a button press, short and dry."""
    return mix(0.06, [(0.0, tone(1800.0, 0.05, 90.0, "sine"), 0.7), (0.0, tone(900.0, 0.05, 70.0, "tri"), 0.5)])


def switch_effect():
    """'VFX/Switch': a switch flipped: two clicks, low then high."""
    return mix(0.14, [(0.0, tone(700.0, 0.05, 80.0, "tri"), 0.7), (0.06, tone(1400.0, 0.06, 70.0, "sine"), 0.7)])


# Output.

def finish(samples, level=0.9):
    """Normalises to a peak of `level` with a gentle saturation; 16-bit integers."""
    peak = max(1e-9, max(abs(s) for s in samples))
    out = array.array("h")
    for s in samples:
        v = math.tanh(1.2 * s / peak) / math.tanh(1.2) * level
        out.append(int(max(-32767, min(32767, round(v * 32767)))))
    return out


def write_wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav_path, ogg_path, quality, name):
    # A serial number from the clip's name: oggenc would pick a random one, and the files
    # would differ from run to run.
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", str(serial), "-o", ogg_path,
                    wav_path], check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Audio"))
    parser.add_argument("--keep-wav", action="store_true", help="keep the WAV files next to the OGGs")
    parser.add_argument("--only", help="comma-separated clip names (Music/BG, VFX/Click, ...)")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("oggenc not found: apt-get install vorbis-tools")

    # (name, samples, OGG quality, peak level): frequent small sounds sit lower, so that they
    # do not crowd the rarer ones; noisy clips lower too, as the encoding's ripple rises
    # above the level they are made at.
    clips = [
        ("Music/BG", lambda: high_score_track().buf.data, 1, 0.85),
        ("Music/BG2", lambda: normal_track().buf.data, 1, 0.85),
        ("Music/BG3", lambda: reward_track().buf.data, 1, 0.85),
        ("VFX/Jump", jump_effect, 2, 0.9),
        ("VFX/Prop_Circle_Sfx", circle_effect, 2, 0.9),
        ("VFX/Barrier_Break", barrier_break_effect, 2, 0.7),
        ("VFX/Multiplier_Up", multiplier_effect, 2, 0.7),
        ("VFX/Level_Up", level_effect, 2, 0.8),
        ("VFX/Death_Hole", death_hole_effect, 2, 0.8),
        ("VFX/Death_Block", death_block_effect, 2, 0.85),
        ("VFX/Countdown_Tick", tick_effect, 2, 0.7),
        ("VFX/Countdown_Go", go_effect, 2, 0.8),
        ("VFX/NewBest", new_best_effect, 2, 0.85),
        ("VFX/Click", click_effect, 2, 0.6),
        ("VFX/Switch", switch_effect, 2, 0.6),
    ]
    clips += [(f"VFX/Bounce{step}", lambda step=step: bounce_effect(step), 2, 0.5)
              for step in range(1, BOUNCE_STEPS + 1)]
    clips += [(f"VFX/Ball_{kind}", lambda a=(note, partials, decay, k): score_ball_effect(*a), 2, 0.55)
              for k, (kind, note, partials, decay) in enumerate(SCORE_BALLS)]
    clips += [(f"VFX/Prop_{kind}", lambda samples=samples: samples, 2, 0.8)
              for kind, samples in prop_effects().items()]
    only = set(args.only.split(",")) if args.only else None
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, quality, level in clips:
            if only and name not in only:
                continue
            pcm = finish(list(make()), level)
            wav = os.path.join(tmp, os.path.basename(name) + ".wav")
            write_wav(wav, pcm)
            ogg = os.path.join(args.out, name + ".ogg")
            os.makedirs(os.path.dirname(ogg), exist_ok=True)
            encode(wav, ogg, quality, name)
            if args.keep_wav:
                shutil.copy(wav, os.path.join(args.out, name + ".wav"))
            print(f"{ogg}: {len(pcm) / RATE:.2f} s, {os.path.getsize(ogg) // 1024} KB")


if __name__ == "__main__":
    main()
