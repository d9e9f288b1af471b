#!/usr/bin/env python3
"""Synthesises the game's music loops and sound effects and encodes them as OGG Vorbis.

    tools/gen_audio.py [--out assets/Audio] [--keep-wav]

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


def chords(song, progression, octave_shift, gain):
    """One chord per bar, held as a pad."""
    for bar in range(song.bars):
        for name in progression[bar % len(progression)]:
            freq = note_freq(name) * 2.0 ** octave_shift
            song.note(bar * 4, pad, freq, 4.2, gain)


def drums(song, pattern, gain):
    """pattern: per 16th step in one bar, a string of 'k' kick, 's' snare, 'h' hat, 'o' open hat."""
    kick_s = kick()
    for bar in range(song.bars):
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


def bassline(song, roots, rhythm, gain):
    """roots: one note name per bar; rhythm: (beat offset, length in beats, octave step)."""
    for bar in range(song.bars):
        root = note_freq(roots[bar % len(roots)])
        for offset, beats, octave in rhythm:
            song.note(bar * 4 + offset, bass, root * 2.0 ** octave, beats, gain)


def arpeggio(song, progression, step_beats, instrument, gain, octave_shift=0, **kw):
    steps = int(4 / step_beats)
    for bar in range(song.bars):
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


def normal_track():
    """'Music/BG2': the everyday track of menu and play; relaxed, A minor."""
    song = Song(bpm=112, bars=8, seed=2)
    prog = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    chords(song, prog, 0, 0.18)
    bassline(song, ["A2", "F2", "C3", "G2"], [(0, 1.5, 0), (1.5, 0.5, 0), (2, 1.5, 0), (3.5, 0.5, 1)], 0.35)
    arpeggio(song, prog, 0.5, pluck, 0.16, octave_shift=1, brightness=0.35)
    drums(song, ["kh", "", "h", "", "sh", "", "h", "", "kh", "", "kh", "", "sh", "", "h", "h"], 0.55)
    return song


def high_score_track():
    """'Music/BG': the track of a run that beats the record; driving, E minor."""
    song = Song(bpm=138, bars=8, seed=1)
    prog = [["E3", "G3", "B3"], ["C3", "E3", "G3"], ["D3", "F#3", "A3"], ["B2", "D#3", "F#3"]]
    chords(song, prog, 1, 0.14)
    bassline(song, ["E2", "C2", "D2", "B1"], [(i * 0.5, 0.45, 1 if i % 4 == 3 else 0) for i in range(8)], 0.32)
    lead = []
    phrase = ["E5", "G5", "B5", "A5", "G5", "F#5", "E5", "D5"]
    for bar in range(8):
        for i in range(4):
            if (bar + i) % 3 != 2:
                lead.append((bar * 4 + i, phrase[(bar * 2 + i) % len(phrase)], 0.9))
    melody(song, lead, pluck, 0.15, brightness=0.7)
    drums(song, ["kh", "h", "o", "h", "skh", "h", "o", "h", "kh", "h", "ko", "h", "sh", "h", "o", "sh"], 0.6)
    return song


def reward_track():
    """'Music/BG3': the triple-score reward phase; bright and quick, C major."""
    song = Song(bpm=150, bars=8, seed=3)
    prog = [["C4", "E4", "G4", "C5"], ["A3", "C4", "E4", "A4"], ["F3", "A3", "C4", "F4"], ["G3", "B3", "D4", "G4"]]
    chords(song, [c[:3] for c in prog], 0, 0.12)
    bassline(song, ["C2", "A1", "F1", "G1"], [(0, 0.5, 0), (1, 0.5, 1), (2, 0.5, 0), (3, 0.5, 1)], 0.3)
    arpeggio(song, prog, 0.25, bell, 0.14, octave_shift=1)
    drums(song, ["kh", "h", "h", "h", "skh", "h", "h", "kh", "kh", "h", "h", "h", "skh", "h", "sh", "s"], 0.55)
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


# Output.

def finish(samples):
    """Normalises to a peak of 0.9 with a gentle saturation; 16-bit integers."""
    peak = max(1e-9, max(abs(s) for s in samples))
    out = array.array("h")
    for s in samples:
        v = math.tanh(1.2 * s / peak) / math.tanh(1.2) * 0.9
        out.append(int(max(-32767, min(32767, round(v * 32767)))))
    return out


def write_wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav_path, ogg_path, quality):
    subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-o", ogg_path, wav_path], check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Audio"))
    parser.add_argument("--keep-wav", action="store_true", help="keep the WAV files next to the OGGs")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("oggenc not found: apt-get install vorbis-tools")

    clips = [
        ("Music/BG", lambda: high_score_track().buf.data, 1),
        ("Music/BG2", lambda: normal_track().buf.data, 1),
        ("Music/BG3", lambda: reward_track().buf.data, 1),
        ("VFX/Jump", jump_effect, 2),
        ("VFX/Prop_Circle_Sfx", circle_effect, 2),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, quality in clips:
            pcm = finish(list(make()))
            wav = os.path.join(tmp, os.path.basename(name) + ".wav")
            write_wav(wav, pcm)
            ogg = os.path.join(args.out, name + ".ogg")
            os.makedirs(os.path.dirname(ogg), exist_ok=True)
            encode(wav, ogg, quality)
            if args.keep_wav:
                shutil.copy(wav, os.path.join(args.out, name + ".wav"))
            print(f"{ogg}: {len(pcm) / RATE:.2f} s, {os.path.getsize(ogg) // 1024} KB")


if __name__ == "__main__":
    main()
