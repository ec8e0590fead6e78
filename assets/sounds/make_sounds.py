#!/usr/bin/env python3
"""Writes the app's three interface sounds (mono 16-bit WAV, 24 kHz) beside this script.

The sounds are synthesised here from sine partials with soft attacks and exponential decays, so
they are ours to ship and can be regenerated exactly: python3 make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 24000


def tone(freq, start, length, gain, decay, total):
    """One bell-like note: a fundamental and two quieter partials, 5 ms attack, exponential decay."""
    out = [0.0] * total
    first = int(start * RATE)
    count = int(length * RATE)
    for n in range(count):
        i = first + n
        if i >= total:
            break
        t = n / RATE
        envelope = min(1.0, t / 0.005) * math.exp(-t * decay)
        # Fade the last 10 ms so the note never ends on a click.
        envelope *= min(1.0, (count - n) / (0.010 * RATE))
        value = (math.sin(2 * math.pi * freq * t)
                 + 0.35 * math.sin(2 * math.pi * 2 * freq * t)
                 + 0.12 * math.sin(2 * math.pi * 3 * freq * t))
        out[i] = gain * envelope * value / 1.47
    return out


def mix(total, *notes):
    out = [0.0] * total
    for note in notes:
        for i, value in enumerate(note):
            out[i] += value
    return out


def write(name, samples):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".wav")
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
        wav.writeframes(frames)
    print(path, len(samples), "samples")


def main():
    # Success: a bright rising fifth.
    total = int(0.55 * RATE)
    write("QX18_APP_Connect_Ok", mix(total,
                                     tone(659.25, 0.00, 0.30, 0.55, 9.0, total),
                                     tone(987.77, 0.12, 0.43, 0.55, 7.0, total)))
    # Failure: a soft falling minor third, lower and darker.
    total = int(0.60 * RATE)
    write("QX18_APP_Connect_Fail", mix(total,
                                       tone(440.00, 0.00, 0.30, 0.55, 8.0, total),
                                       tone(349.23, 0.16, 0.44, 0.55, 6.0, total)))
    # Searching: one quiet ping per 1.2 s, silent at both ends so that it loops without a seam.
    total = int(1.20 * RATE)
    write("QX18_APP_Searching_Loop", mix(total,
                                         tone(880.00, 0.00, 0.60, 0.35, 10.0, total),
                                         tone(1318.51, 0.00, 0.40, 0.12, 14.0, total)))


if __name__ == "__main__":
    main()
