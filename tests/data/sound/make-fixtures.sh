#!/usr/bin/env bash
# Makes the small sound fixtures of the tests (needs sox and lame).
set -euo pipefail
cd "$(dirname "$0")"
tone() { sox -n -r "$1" -c "$2" -b 16 "$3" synth "$4" sine 440 vol 0.5; }
tone 8000 1 tone16.wav 0.1
sox tone16.wav -e ima-adpcm ima.wav
sox tone16.wav -e u-law ulaw.wav
sox tone16.wav -e a-law alaw.wav
sox tone16.wav -e ms-adpcm msadpcm.wav
sox tone16.wav -e gsm-full-rate gsm.wav
tone 11025 2 stereo.wav 0.05
# Samples wider than 16 bits: float (format 3, 32 and 64-bit) and deeper PCM, which sox
# writes as extensible formats. The mixer plays them as 16-bit PCM.
sox tone16.wav -e floating-point -b 32 float32.wav
sox tone16.wav -e floating-point -b 64 float64.wav
sox tone16.wav -b 24 pcm24.wav
sox tone16.wav -b 32 pcm32.wav
python3 - <<'PY'
import struct
def wave(path, fmt, data, fact=None):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if fact is not None: body += b"fact" + struct.pack("<II", 4, fact)
    body += b"data" + struct.pack("<I", len(data)) + data + b"\0" * (len(data) & 1)
    open(path, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
def chunks(path):
    b, out, i = open(path, "rb").read(), {}, 12
    while i + 8 <= len(b):
        n = struct.unpack("<I", b[i + 4:i + 8])[0]
        out[b[i:i + 4]] = b[i + 8:i + 8 + n]
        i += 8 + n + (n & 1)
    return out
# Float samples past full scale and between steps: rounded to the nearest step, clamped.
edges = [0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 0.25 / 32768, 0.5 / 32768, -0.5 / 32768,
         32767.5 / 32768]
wave("float_edges.wav", struct.pack("<HHIIHH", 3, 1, 8000, 32000, 4, 32),
     struct.pack("<%df" % len(edges), *edges), len(edges))
# The float file again as an extensible format with the float subformat.
c = chunks("float32.wav")
guid = struct.pack("<H", 3) + bytes.fromhex("000000001000800000aa00389b71")
fmt = struct.pack("<H", 0xFFFE) + c[b"fmt "][2:16] + struct.pack("<HHI", 22, 32, 4) + guid
wave("float32_extensible.wav", fmt, c[b"data"], 800)
# Block codecs whose data stops inside a block, with no fact chunk to say where the sound
# ends: GSM 6.10 one byte into its third block, IMA ADPCM 100 bytes into its second.
c = chunks("gsm.wav")
wave("gsm_partial.wav", c[b"fmt "], c[b"data"][:2 * 65 + 1])
c = chunks("ima.wav")
wave("ima_partial.wav", c[b"fmt "], c[b"data"][:256 + 100])
PY
# MPEG layer 3 inside a WAV file: lame's stream behind a format chunk of tag 0x55.
sox -n -r 22050 -c 1 -b 16 mp3src.wav synth 0.2 sine 440 vol 0.5
lame --quiet -b 32 mp3src.wav mp3.mp3
python3 - <<'PY'
import struct
mp3 = open("mp3.mp3", "rb").read()
# 12 codec bytes: id 1, padding flags 2, block size, frames per block 1, delay 1393.
extra = struct.pack("<HIHHH", 1, 2, 104, 1, 1393)
fmt = struct.pack("<HHIIHHH", 0x55, 1, 22050, 4000, 1, 0, len(extra)) + extra
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(mp3)) + mp3
if len(mp3) & 1: body += b"\0"
open("mp3.wav", "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
rm -f mp3src.wav mp3.mp3
# A looping tune for the music tests: 0.5 s, mono, 22050 Hz.
sox -n -r 22050 -c 1 -b 16 loopsrc.wav synth 0.5 sine 330 vol 0.5
# 64 kbit/s leaves room for the Info frame whose delay and padding make the seam gapless.
lame --quiet -b 64 loopsrc.wav loop.mp3
rm -f loopsrc.wav
# An 8 kHz tune (MPEG 2.5): 24 kbit/s is the least that leaves lame room for the Info
# frame, whose delay and padding make its length exact.
sox -n -r 8000 -c 1 -b 16 tune8k.wav synth 0.5 sine 330 vol 0.5
lame --quiet -b 24 tune8k.wav tune8k.mp3
rm -f tune8k.wav
