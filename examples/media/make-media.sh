#!/usr/bin/env bash
# Makes the examples' media from nothing: pictures with ImageMagick, sounds with sox. The
# results are committed, so building and running the examples needs none of these tools;
# run this only to change the media.
#   apt-get install imagemagick sox libsox-fmt-all
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A ball on magenta: magenta is the colour key the colour-key example sets.
$IM -size 64x64 xc:'rgb(255,0,255)' +antialias \
    -fill 'rgb(200,40,30)' -draw 'circle 32,32 32,2' \
    -fill 'rgb(250,150,120)' -draw 'circle 24,22 24,14' \
    -type TrueColor BMP3:ball.bmp

# A ship with its own alpha (PNG keeps it; no colour key needed).
$IM -size 64x48 xc:none +antialias \
    -fill 'rgb(170,180,200)' -draw 'polygon 4,40 32,4 60,40 32,30' \
    -fill 'rgb(90,200,250)' -draw 'ellipse 32,22 6,8 0,360' \
    -fill 'rgb(255,140,40)' -draw 'rectangle 26,32 38,44' \
    -strip PNG32:ship.png

# An arrow pointing right, to show mirror and rotation.
$IM -size 96x48 xc:none +antialias \
    -fill 'rgb(60,200,90)' -draw 'polygon 0,16 60,16 60,0 95,24 60,47 60,32 0,32' \
    -fill 'rgb(255,255,255)' -draw 'rectangle 4,20 20,28' \
    -strip PNG32:arrow.png

# An 8-frame sheet (4 columns, 2 rows of 64 x 64): a three-spoked wheel turning 15 degrees
# a frame, so the eighth leads back to the first.
for i in 0 1 2 3 4 5 6 7; do
    a=$((i * 15))
    $IM -size 64x64 xc:none +antialias \
        -fill 'rgb(240,200,40)' -draw 'circle 32,32 32,4' \
        -fill 'rgb(120,80,20)' -draw 'circle 32,32 32,24' \
        -stroke 'rgb(120,80,20)' -strokewidth 5 \
        -draw "translate 32,32 rotate $a line 0,0 0,-26" \
        -draw "translate 32,32 rotate $((a + 120)) line 0,0 0,-26" \
        -draw "translate 32,32 rotate $((a + 240)) line 0,0 0,-26" \
        -strip PNG32:"$tmp/wheel$i.png"
done
$IM "$tmp"/wheel[0-3].png +append "$tmp/row0.png"
$IM "$tmp"/wheel[4-7].png +append "$tmp/row1.png"
$IM "$tmp/row0.png" "$tmp/row1.png" -append -strip PNG32:wheel.png

# A white card with a dark rim: sprites tint it with SetSpriteDiffuse.
$IM -size 80x80 xc:'rgb(40,40,40)' -fill white -draw 'rectangle 4,4 75,75' -type TrueColor -strip PNG24:card.png

# A tiled floor for the bitmap examples.
$IM -size 32x32 xc:'rgb(40,60,110)' -fill 'rgb(70,100,160)' -draw 'rectangle 0,0 15,15' \
    -draw 'rectangle 16,16 31,31' -write mpr:tile +delete -size 320x240 tile:mpr:tile \
    -strip PNG24:tiles.png

# The terrain's heightmap and colour map (Python, a fixed seed).
python3 make-heightmap.py

# A soft white dot, bright in the middle, its alpha following its brightness: particles add it
# or blend it by its alpha.
$IM -size 32x32 radial-gradient:white-black -alpha copy -strip PNG32:spark.png

# Sounds: 22050 Hz, 16-bit, mono PCM.
sox -n -r 22050 -c 1 -b 16 blip.wav synth 0.4 sine 660 vol 0.5 fade q 0.01 0.4 0.15
sox -n -r 22050 -c 1 -b 16 hum.wav synth 1.0 sawtooth 110 sine 220 vol 0.3 fade q 0.02 1.0 0.02
# A four-bar tune that loops cleanly: each note fades in and out on its own.
notes="C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4"
parts=()
for n in $notes; do
    sox -n -r 22050 -c 1 -b 16 "$tmp/$n-${#parts[@]}.wav" synth 0.25 triangle "$n" vol 0.4 fade q 0.01 0.25 0.08
    parts+=("$tmp/$n-${#parts[@]}.wav")
done
sox "${parts[@]}" -C 3 tune.ogg
