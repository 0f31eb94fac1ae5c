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
