#!/usr/bin/env python3
"""Writes sung-vowel.wav (mono 16-bit, 48 kHz, 4 s) beside this script: a voice-like test signal
for the demo and the end-to-end tests, synthesised here so it is ours to ship.

A glottal-like pulse train with vibrato, shaped by the formants of three vowels ("a", "o", "i"),
one per sung note, with short breaths between the notes. Each note peaks at 0.95 of full scale
from its first few milliseconds on, so the capture's automatic gain, which tracks the loudest
sample seen so far, never lifts it: what a phone sends is the file itself. Regenerate exactly
with: python3 make_voice.py
"""
import math
import os
import struct
import wave

RATE = 48000
SECONDS = 4.0
PEAK = 0.95

# Formant centre frequencies (Hz) of three vowels.
VOWELS = [(730, 1090, 2440), (570, 840, 2410), (270, 2290, 3010)]


def formant_weight(freq, centre, width):
    return 1.0 / (1.0 + ((freq - centre) / width) ** 2)


def main():
    total = int(RATE * SECONDS)
    out = [0.0] * total
    phase = 0.0
    for i in range(total):
        t = i / RATE
        # Three sung notes of 1.2 s with a short breath between them.
        note = int(t / 1.3)
        within = t - note * 1.3
        if note > 2 or within > 1.2:
            continue
        pitch = (196.0, 220.0, 247.0)[note] * (1.0 + 0.012 * math.sin(2 * math.pi * 5.5 * t))
        phase += pitch / RATE
        vowel = VOWELS[note]
        value = 0.0
        for harmonic in range(1, 30):
            freq = harmonic * pitch
            if freq > 5000:
                break
            weight = sum(formant_weight(freq, centre, 90.0) for centre in vowel) / harmonic ** 0.7
            value += weight * math.sin(2 * math.pi * harmonic * phase)
        # A 2 ms attack: the note is at full level within its first pitch period.
        envelope = min(1.0, within / 0.002) * min(1.0, (1.2 - within) / 0.08)
        out[i] = value * envelope
    # Each note on its own to the same peak.
    for note in range(3):
        first, last = int(note * 1.3 * RATE), int((note * 1.3 + 1.2) * RATE)
        scale = PEAK / max(abs(v) for v in out[first:last])
        for i in range(first, min(last, total)):
            out[i] *= scale
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in out)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sung-vowel.wav")
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(frames)


if __name__ == "__main__":
    main()
