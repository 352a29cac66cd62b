#!/usr/bin/env python3
"""Writes entree.wav, the program's start sound: two short rising beeps, mono, 11025 Hz, 16-bit PCM.

Run it from this folder to make the file again; the result is committed beside it.
"""
import math
import struct
import wave

RATE = 11025
AMPLITUDE = 0.45 * 32767


def tone(frequency, seconds):
    count = int(RATE * seconds)
    fade = int(RATE * 0.01)
    samples = []
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples.append(int(AMPLITUDE * envelope * math.sin(2 * math.pi * frequency * i / RATE)))
    return samples


def silence(seconds):
    return [0] * int(RATE * seconds)


samples = tone(880, 0.15) + silence(0.08) + tone(1320, 0.25)
with wave.open("entree.wav", "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(b"".join(struct.pack("<h", s) for s in samples))
