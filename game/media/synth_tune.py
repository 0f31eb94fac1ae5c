#!/usr/bin/env python3
"""Writes the game's looping tune as a 16-bit stereo WAV (standard library only).

A 16-bar loop at 120 beats per minute: bass, chords and a lead over Am-F-C-G. Every
note ends inside its own slot and the loop is a whole number of bars, so the end runs
straight into the start with no click when it repeats."""
import math
import struct
import sys
import wave

RATE = 22050
BPM = 120
BEAT = 60.0 / BPM
BARS = 16
TOTAL = int(round(BARS * 4 * BEAT * RATE))

def freq(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)

buf = [0.0] * TOTAL

def add(note, start_beat, beats, wave_fn, level, attack=0.005, release=0.08):
    f = freq(note)
    start = int(start_beat * BEAT * RATE)
    length = int(beats * BEAT * RATE)
    rel = min(int(release * RATE), length // 2)
    att = max(1, int(attack * RATE))
    for i in range(length):
        t = i / RATE
        env = min(1.0, i / att)
        if i > length - rel:
            env *= (length - i) / rel
        env *= math.exp(-1.6 * t)
        buf[(start + i) % TOTAL] += level * env * wave_fn(f * t)

def square(p):
    return 1.0 if (p % 1.0) < 0.5 else -1.0

def triangle(p):
    x = p % 1.0
    return 4 * x - 1 if x < 0.5 else 3 - 4 * x

def sine(p):
    return math.sin(2 * math.pi * p)

# Am, F, C, G as (root for the bass, chord notes).
chords = [(45, (57, 60, 64)), (41, (53, 57, 60)), (48, (55, 60, 64)), (43, (55, 59, 62))]
lead_a = [76, 74, 72, 74, 76, 76, 76, None, 74, 74, 74, None, 76, 79, 79, None]
lead_b = [72, 71, 69, 71, 72, 72, 72, 71, 69, 71, 72, 74, 76, 74, 72, None]

for bar in range(BARS):
    root, notes = chords[bar % 4]
    b0 = bar * 4
    for eighth in range(8):
        bass = root if eighth % 2 == 0 else root + 12
        add(bass, b0 + eighth * 0.5, 0.45, triangle, 0.30)
    for beat in (0, 2):
        for n in notes:
            add(n, b0 + beat, 1.8, square, 0.045, release=0.2)
    if bar >= 4:
        phrase = lead_a if (bar // 4) % 2 == 1 else lead_b
        for i in range(4):
            n = phrase[(bar % 4) * 4 + i]
            if n is not None:
                add(n, b0 + i, 0.9, sine, 0.22)
    # A soft hat on the off-beats.
    for k in range(4):
        start = int((b0 + k + 0.5) * BEAT * RATE)
        seed = 12345 + bar * 4 + k
        for i in range(int(0.03 * RATE)):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (seed / 0x3FFFFFFF) - 1.0
            buf[(start + i) % TOTAL] += 0.05 * noise * (1 - i / (0.03 * RATE))

peak = max(abs(s) for s in buf) or 1.0
gain = 0.8 / peak
out = wave.open(sys.argv[1], "wb")
out.setnchannels(2)
out.setsampwidth(2)
out.setframerate(RATE)
frames = bytearray()
for i, s in enumerate(buf):
    v = int(max(-1.0, min(1.0, s * gain)) * 32767)
    # A slight stereo spread: the right channel trails by a few samples.
    r = int(max(-1.0, min(1.0, buf[i - 11] * gain)) * 32767)
    frames += struct.pack("<hh", v, r)
out.writeframes(bytes(frames))
out.close()
