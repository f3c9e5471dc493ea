#!/usr/bin/env python3
"""Synthesises the demo loop that braidmix-render plays when it is given no input file.

Four bars at 120 BPM of kick, snare, hats and a bass line, all generated here (no samples),
written as 16-bit stereo WAV at 44100 Hz. Deterministic: the same file every run.

    python3 tools/make_demo_loop.py resources/demo/demo-loop.wav
"""

import math
import random
import struct
import sys
import wave

RATE = 44100
BPM = 120.0
BARS = 4
STEP = int(RATE * 60.0 / BPM / 4)  # a sixteenth note
LENGTH = STEP * 16 * BARS


def kick(t):
    if t > 0.45:
        return 0.0
    freq = 45.0 + 110.0 * math.exp(-t * 28.0)
    phase = 2.0 * math.pi * (45.0 * t + 110.0 * (1.0 - math.exp(-t * 28.0)) / 28.0)
    return math.sin(phase) * math.exp(-t * 7.0) * 0.9 + (0.3 if t < 0.002 else 0.0) * (freq > 0)


def snare(t, rng):
    if t > 0.3:
        return 0.0
    tone = math.sin(2.0 * math.pi * 190.0 * t) * math.exp(-t * 30.0) * 0.35
    noise = (rng.random() * 2.0 - 1.0) * math.exp(-t * 16.0) * 0.45
    return tone + noise


def hat(t, rng, open_hat):
    decay = 9.0 if open_hat else 45.0
    if t > 0.4:
        return 0.0
    return (rng.random() * 2.0 - 1.0) * math.exp(-t * decay) * 0.18


BASS_NOTES = [36, 36, 48, 36, 39, 36, 43, 41]  # MIDI notes, one per eighth


def bass(i):
    eighth = STEP * 2
    index = (i // eighth) % len(BASS_NOTES)
    t = (i % eighth) / RATE
    freq = 440.0 * 2.0 ** ((BASS_NOTES[index] - 69) / 12.0)
    phase = (freq * i / RATE) % 1.0
    saw = 2.0 * phase - 1.0
    square = 1.0 if phase < 0.5 else -1.0
    env = math.exp(-t * 5.0)
    return (0.6 * saw + 0.4 * square) * env * 0.32


def main(path):
    rng = random.Random(1234)
    left = [0.0] * LENGTH
    right = [0.0] * LENGTH
    for i in range(LENGTH):
        step = (i // STEP) % 16
        t = (i % STEP) / RATE
        beat_t = (i % (STEP * 4)) / RATE
        k = kick(beat_t) if step % 4 == 0 else 0.0
        if step in (4, 12):
            s = snare(t, rng)
        elif step in (5, 13):
            s = snare(t + STEP / RATE, rng)
        else:
            s = 0.0
        h = hat(t, rng, step % 4 == 2)
        b = bass(i)
        left[i] = k + s + h * 0.7 + b
        right[i] = k + s * 0.9 + h * 1.2 + b
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    gain = 0.8 / peak
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for a, c in zip(left, right):
            frames += struct.pack("<hh", int(a * gain * 32767), int(c * gain * 32767))
        w.writeframes(bytes(frames))
    print(f"wrote {path}: {LENGTH / RATE:.1f} s, {BARS} bars at {BPM:.0f} BPM")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "demo-loop.wav")
