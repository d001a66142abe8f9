#!/usr/bin/env python3
"""Synthesises the game's sound effects and the bonus level's song into assets/audio/.

Every sound is made here from sines and seeded noise; nothing is recorded or downloaded.
The effects are 16-bit mono WAV files at 22050 Hz. The song is written as WAV, then encoded
to OGG Vorbis by tools/encode_ogg (libsndfile), which this script builds with g++ when needed.

Usage: tools/gen_sounds.py [--out DIR] [--no-song]
The output is committed; the game never runs this script.
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

import ogg_serial

RATE = 22050
TWO_PI = 2.0 * math.pi


def midi_hz(note):
    """Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """MIDI number of a name such as "A4", "G#5" or "Bb3"."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        pitch, rest = pitch + 1, rest[1:]
    elif rest[0] == "b":
        pitch, rest = pitch - 1, rest[1:]
    return 12 * (int(rest) + 1) + pitch


class Wavetable:
    """One cycle of a tone built from harmonics, read with a phase accumulator (fast in Python)."""

    SIZE = 2048

    def __init__(self, harmonics):
        self.table = [0.0] * self.SIZE
        for k, amp in harmonics:
            for i in range(self.SIZE):
                self.table[i] += amp * math.sin(TWO_PI * k * i / self.SIZE)
        peak = max(abs(v) for v in self.table) or 1.0
        self.table = [v / peak for v in self.table]

    def render(self, out, start, length, freq, envelope, vibrato=0.0, bend=None):
        """Adds `length` samples at `start`; envelope(t) gives the gain, bend(t) a pitch factor."""
        table, size = self.table, self.SIZE
        phase = 0.0
        end = min(len(out), start + length)
        for i in range(max(start, 0), end):
            t = (i - start) / RATE
            f = freq
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TWO_PI * 5.5 * t) * min(1.0, t / 0.2)
            if bend:
                f *= bend(t)
            out[i] += envelope(t) * table[int(phase) & (size - 1)]
            phase += f * size / RATE


SINE = Wavetable([(1, 1.0)])
PLUCK = Wavetable([(1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.12), (6, 0.08)])
BRASS = Wavetable([(k, 1.0 / k) for k in range(1, 9)])
SOFT_SQUARE = Wavetable([(1, 1.0), (3, 0.33), (5, 0.2), (7, 0.1)])
LEAD = Wavetable([(1, 1.0), (2, 0.4), (3, 0.3), (4, 0.15), (5, 0.1)])
PAD = Wavetable([(1, 1.0), (3, 0.11), (5, 0.04)])
BASS = Wavetable([(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.18), (5, 0.1)])


def decay(rate_per_s, attack=0.003, gain=1.0):
    """An envelope: a short linear attack, then an exponential fall."""
    def env(t):
        rise = min(1.0, t / attack) if attack > 0 else 1.0
        return gain * rise * math.exp(-rate_per_s * t)
    return env


def adsr(length, attack=0.01, decay_s=0.08, sustain=0.6, release=0.06, gain=1.0):
    """A held-note envelope that ends at `length` seconds."""
    def env(t):
        if t < attack:
            g = t / attack
        elif t < attack + decay_s:
            g = 1.0 - (1.0 - sustain) * (t - attack) / decay_s
        else:
            g = sustain
        if t > length - release:
            g *= max(0.0, (length - t) / release)
        return gain * g
    return env


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def at(seconds):
    return int(seconds * RATE)


def add_noise(out, start, length, envelope, rng, lowpass=1.0, highpass=0.0):
    """Adds seeded white noise through a one-pole low-pass (0..1, 1 = open) and high-pass."""
    lp = hp_prev_in = hp_prev_out = 0.0
    for i in range(max(start, 0), min(len(out), start + length)):
        t = (i - start) / RATE
        x = rng.uniform(-1.0, 1.0)
        lp += lowpass * (x - lp)
        y = lp
        if highpass > 0.0:
            hp = highpass * (hp_prev_out + y - hp_prev_in)
            hp_prev_in, hp_prev_out = y, hp
            y = hp
        out[i] += envelope(t) * y


def add_sweep(out, start, length, f0, f1, sweep_rate, envelope):
    """A sine whose pitch falls exponentially from f0 towards f1 (drum bodies, thuds)."""
    phase = 0.0
    for i in range(max(start, 0), min(len(out), start + length)):
        t = (i - start) / RATE
        f = f1 + (f0 - f1) * math.exp(-sweep_rate * t)
        out[i] += envelope(t) * math.sin(phase)
        phase += TWO_PI * f / RATE


def finish(samples, peak=0.85, fade=0.004):
    """Normalises to `peak` and fades both ends so that no file starts or stops with a click."""
    top = max(abs(v) for v in samples) or 1.0
    scale = peak / top
    n = len(samples)
    fade_n = max(1, int(fade * RATE))
    out = []
    for i, v in enumerate(samples):
        g = scale
        if i < fade_n:
            g *= i / fade_n
        if i > n - fade_n:
            g *= (n - i) / fade_n
        out.append(v * g)
    return out


# ---- Effects ---------------------------------------------------------------------------------

def click():
    """A UI tick: a very short high blip on a breath of noise."""
    s = silence(0.045)
    SINE.render(s, 0, len(s), 2800.0, decay(180.0, attack=0.0008))
    add_noise(s, 0, len(s), decay(260.0, attack=0.0005, gain=0.35), random.Random(1), lowpass=0.6)
    return finish(s, peak=0.7, fade=0.001)


def openskin():
    """A sparkle: quick bell blips climbing, with a soft shimmer of noise."""
    s = silence(0.7)
    rng = random.Random(2)
    notes = ["G6", "C7", "E7", "G7", "E7", "C8"]
    for i, name in enumerate(notes):
        start = at(0.055 * i)
        f = midi_hz(note(name))
        SINE.render(s, start, len(s) - start, f, decay(9.0, gain=0.8))
        SINE.render(s, start, len(s) - start, f * 2.76, decay(22.0, gain=0.25))
    add_noise(s, 0, len(s), lambda t: 0.06 * math.sin(math.pi * min(1.0, t / 0.6)), rng,
              lowpass=0.9, highpass=0.9)
    return finish(s, peak=0.75)


def collect_cube():
    """A bright pluck; the game raises its pitch along a chain of pick-ups."""
    s = silence(0.26)
    f = midi_hz(note("C6"))
    PLUCK.render(s, 0, len(s), f, decay(16.0, attack=0.002))
    SINE.render(s, 0, len(s), f * 2.0, decay(30.0, attack=0.002, gain=0.3))
    return finish(s, peak=0.8)


def push():
    """A low thud with a short gritty scrape behind it."""
    s = silence(0.5)
    add_sweep(s, 0, len(s), 120.0, 48.0, 18.0, decay(9.0, attack=0.002))
    rng = random.Random(4)
    grit = lambda t: 0.35 * math.sin(math.pi * min(1.0, t / 0.42)) * (0.6 + 0.4 * math.sin(
        TWO_PI * 31.0 * t))
    add_noise(s, at(0.02), at(0.42), grit, rng, lowpass=0.08)
    return finish(s, peak=0.85)


def stage_done():
    """A rising two-note chime."""
    s = silence(1.0)
    for start, name in ((0.0, "E5"), (0.16, "B5")):
        f = midi_hz(note(name))
        i = at(start)
        for ratio, gain, rate in ((1.0, 1.0, 4.0), (2.0, 0.45, 6.0), (3.0, 0.2, 9.0),
                                  (4.2, 0.12, 12.0)):
            SINE.render(s, i, len(s) - i, f * ratio, decay(rate, attack=0.003, gain=gain))
    return finish(s, peak=0.8)


def win():
    """A short fanfare: an arpeggio up to a held top note over its chord."""
    s = silence(1.25)
    arpeggio = [(0.0, "C5"), (0.11, "E5"), (0.22, "G5")]
    for start, name in arpeggio:
        BRASS.render(s, at(start), at(0.16), midi_hz(note(name)), adsr(0.16, gain=0.7))
    top = at(0.33)
    BRASS.render(s, top, len(s) - top, midi_hz(note("C6")), adsr(0.92, release=0.35, gain=0.8),
                 vibrato=0.006)
    for name in ("C5", "E5", "G5"):
        PAD.render(s, top, len(s) - top, midi_hz(note(name)), adsr(0.92, attack=0.05,
                                                                  release=0.4, gain=0.25))
    return finish(s, peak=0.8)


def lose():
    """Falling tones that sag at the end."""
    s = silence(1.25)
    for i, name in enumerate(("G4", "E4", "C4")):
        SOFT_SQUARE.render(s, at(0.24 * i), at(0.22), midi_hz(note(name)),
                           adsr(0.22, sustain=0.7, gain=0.7))
    last = at(0.72)
    SOFT_SQUARE.render(s, last, len(s) - last, midi_hz(note("B3")),
                       adsr(0.53, sustain=0.8, release=0.3, gain=0.7),
                       bend=lambda t: 1.0 - 0.08 * min(1.0, t / 0.5))
    return finish(s, peak=0.75)


def coin():
    """A coin ping: a quick note and a ringing fourth above it."""
    s = silence(0.45)
    SOFT_SQUARE.render(s, 0, at(0.07), midi_hz(note("B5")), adsr(0.07, release=0.01, gain=0.6))
    i = at(0.07)
    SOFT_SQUARE.render(s, i, len(s) - i, midi_hz(note("E6")), decay(8.0, attack=0.002,
                                                                     gain=0.6))
    return finish(s, peak=0.75)


EFFECTS = {
    "click": click,
    "openskin": openskin,
    "collect_cube": collect_cube,
    "push": push,
    "stage_done": stage_done,
    "win": win,
    "lose": lose,
    "coin": coin,
}

# ---- The song --------------------------------------------------------------------------------

BPM = 120.0
BEAT = 60.0 / BPM
BAR = 4 * BEAT

# Chords by bar: root of the bass, and the pad's notes.
CHORDS = {
    "Am": ("A1", ["A3", "C4", "E4"]),
    "F": ("F1", ["F3", "A3", "C4"]),
    "C": ("C2", ["G3", "C4", "E4"]),
    "G": ("G1", ["G3", "B3", "D4"]),
    "E": ("E1", ["G#3", "B3", "E4"]),
}

# Melodies as (beat, note, beats), beats counted from the start of the phrase.
PHRASE_A = [
    (0, "E5", 1), (1, "A5", 1), (2, "C6", 1), (3, "B5", 0.5), (3.5, "A5", 0.5),
    (4, "C6", 1.5), (5.5, "A5", 0.5), (6, "F5", 2),
    (8, "G5", 1), (9, "E5", 1), (10, "G5", 1), (11, "C6", 1),
    (12, "B5", 1.5), (13.5, "A5", 0.5), (14, "G5", 1), (15, "D5", 1),
    (16, "E5", 1), (17, "A5", 1), (18, "C6", 1), (19, "E6", 1),
    (20, "D6", 1), (21, "C6", 0.5), (21.5, "A5", 0.5), (22, "F5", 1), (23, "A5", 1),
    (24, "G5", 1), (25, "E5", 0.5), (25.5, "G5", 0.5), (26, "C6", 1), (27, "B5", 1),
    (28, "A5", 3),
]
CHORDS_A = ["Am", "F", "C", "G", "Am", "F", "C", "G"]

PHRASE_B = [
    (0, "A5", 0.5), (0.5, "C6", 0.5), (1, "F6", 1), (2, "E6", 0.5), (2.5, "C6", 0.5),
    (3, "A5", 1),
    (4, "B5", 0.5), (4.5, "D6", 0.5), (5, "G6", 1), (6, "F6", 0.5), (6.5, "D6", 0.5),
    (7, "B5", 1),
    (8, "C6", 0.5), (8.5, "E6", 0.5), (9, "A6", 1.5), (10.5, "G6", 0.5), (11, "E6", 1),
    (12, "D6", 1), (13, "B5", 1), (14, "G#5", 1), (15, "E5", 1),
    (16, "A5", 0.5), (16.5, "C6", 0.5), (17, "F6", 1), (18, "E6", 0.5), (18.5, "C6", 0.5),
    (19, "A5", 1),
    (20, "B5", 0.5), (20.5, "D6", 0.5), (21, "G6", 1), (22, "F6", 0.5), (22.5, "D6", 0.5),
    (23, "B5", 1),
    (24, "C6", 1), (25, "B5", 1), (26, "A5", 1), (27, "G#5", 1),
    (28, "A5", 4),
]
CHORDS_B = ["F", "G", "Am", "E", "F", "G", "Am", "Am"]

# A soft phrase over the quiet bars: no drums, no bass, so nothing sounds below 60 Hz there.
PHRASE_QUIET = [
    (0, "C6", 1.5), (1.5, "A5", 0.5), (2, "F5", 2),
    (4, "D6", 1.5), (5.5, "B5", 0.5), (6, "G5", 2),
    (8, "E6", 1), (9, "C6", 1), (10, "A5", 2),
    (12, "E5", 0.5), (12.5, "G5", 0.5), (13, "A5", 1), (14, "B5", 1), (15, "E6", 1),
]
CHORDS_QUIET = ["F", "G", "Am", "E"]

# Sections: (name, chords per bar, melody or None, style). "full" plays every drum, "light"
# only kick and hats, "quiet" only the pad and a soft lead.
FORM = [
    ("intro", ["Am", "Am"], None, "light"),
    ("a", CHORDS_A, PHRASE_A, "full"),
    ("b", CHORDS_B, PHRASE_B, "full"),
    ("quiet", CHORDS_QUIET, PHRASE_QUIET, "quiet"),
    ("a2", CHORDS_A, PHRASE_A, "full"),
    ("outro", ["F", "G", "Am", "Am"], None, "full"),
]


def kick(out, t, gain=0.75):
    add_sweep(out, at(t), at(0.35), 160.0, 42.0, 28.0, decay(9.0, attack=0.001, gain=gain))


def snare(out, t, rng, gain=0.28):
    add_sweep(out, at(t), at(0.12), 260.0, 180.0, 40.0, decay(30.0, attack=0.001, gain=gain))
    add_noise(out, at(t), at(0.18), decay(22.0, attack=0.001, gain=gain * 1.3), rng,
              lowpass=0.7, highpass=0.85)


def hat(out, t, rng, gain=0.07):
    add_noise(out, at(t), at(0.05), decay(90.0, attack=0.0005, gain=gain), rng, lowpass=1.0,
              highpass=0.6)


def song():
    """About 70 s of an original tune in A minor at 120 beats per minute: kick on every beat,
    snare on two and four, eighth-note hats and bass, a pad, and a lead melody, with four quiet
    bars of pad and soft lead before the last verse. The kick falls to 42 Hz and the bass roots
    (E1 to G1, 41 to 49 Hz) sit below 60 Hz, where a 1024-bin spectrum's bin 0 hears them."""
    bars = sum(len(chords) for _, chords, _, _ in FORM)
    out = [0.0] * (at(bars * BAR) + at(1.0))
    rng = random.Random(7)
    bar = 0
    for name, chords, melody, style in FORM:
        t0 = bar * BAR
        last_section = name == "outro"
        quiet = style == "quiet"
        for i, chord in enumerate(chords):
            tb = t0 + i * BAR
            root, pad_notes = CHORDS[chord]
            final_bar = last_section and i == len(chords) - 1
            if not quiet:
                # Drums: the kick on every beat keeps clear, regular low peaks in the spectrum.
                for beat in range(4):
                    if final_bar and beat > 0:
                        break
                    kick(out, tb + beat * BEAT)
                    if style == "full" and beat in (1, 3):
                        snare(out, tb + beat * BEAT, rng)
                if not final_bar:
                    for eighth in range(8):
                        hat(out, tb + eighth * BEAT / 2, rng, gain=0.08 if eighth % 2 else 0.05)
                # Bass: eighth notes on the root, up an octave on the off-beat of beat four.
                f_root = midi_hz(note(root))
                steps = 1 if final_bar else 8
                for eighth in range(steps):
                    f = f_root * (2.0 if eighth == 7 else 1.0)
                    length = BAR if final_bar else BEAT / 2
                    BASS.render(out, at(tb + eighth * BEAT / 2), at(length), f,
                                adsr(length, attack=0.004, decay_s=0.1, sustain=0.55,
                                     release=0.03, gain=0.32))
            # Pad: the chord, softly, under the sections with a melody and the outro.
            if melody or last_section:
                for p in pad_notes:
                    PAD.render(out, at(tb), at(BAR), midi_hz(note(p)),
                               adsr(BAR, attack=0.15, decay_s=0.2, sustain=0.8, release=0.2,
                                    gain=0.03 if quiet else 0.045))
        if melody:
            lead_gain = 0.09 if quiet else 0.16
            for beat, name_, beats in melody:
                length = beats * BEAT * 0.92
                LEAD.render(out, at(t0 + beat * BEAT), at(length), midi_hz(note(name_)),
                            adsr(length, attack=0.008, decay_s=0.1, sustain=0.65, release=0.05,
                                 gain=lead_gain), vibrato=0.004)
        bar += len(chords)
    return finish(out, peak=0.89, fade=0.05)


# ---- Output ----------------------------------------------------------------------------------

def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        i = max(-32767, min(32767, int(round(v * 32767.0))))
        frames += i.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def build_encoder(tools_dir, build_dir):
    """Compiles tools/encode_ogg.cpp against libsndfile once; returns the binary's path."""
    exe = os.path.join(build_dir, "encode_ogg")
    src = os.path.join(tools_dir, "encode_ogg.cpp")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(src):
        os.makedirs(build_dir, exist_ok=True)
        subprocess.run(["g++", "-std=c++17", "-O2", "-o", exe, src, "-lsndfile"], check=True)
    return exe


def main():
    tools_dir = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(tools_dir)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "audio"))
    parser.add_argument("--no-song", action="store_true", help="only the effects")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in EFFECTS.items():
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, make())
        print(f"{path}: {os.path.getsize(path)} bytes")
    if args.no_song:
        return 0
    encoder = build_encoder(tools_dir, os.path.join(root, "build", "tools"))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "bonus_song.wav")
        write_wav(wav, song())
        ogg = os.path.join(args.out, "bonus_song.ogg")
        subprocess.run([encoder, wav, ogg, "0.3"], check=True)
        ogg_serial.set_serial(ogg)
    print(f"{ogg}: {os.path.getsize(ogg)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
