#!/usr/bin/env bash
# Makes the shooter's media from nothing: pictures with ImageMagick, voices with espeak-ng,
# effects with sox, the tune with synth_tune.py and lame. The results are committed, so
# playing the game needs none of these tools; run this only to change the media.
#   apt-get install imagemagick espeak-ng sox lame python3
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Backdrop, 640x480, 24-bit. It loads with black as the colour key, so it holds no pure
# black pixel: the darkest sky is (8, 10, 36).
$IM -size 640x420 gradient:'rgb(8,10,36)-rgb(70,40,110)' "$tmp/sky.png"
stars=$(python3 -c 'import random; r = random.Random(7); print(" ".join("point %d,%d" % (r.randrange(640), r.randrange(360)) for _ in range(90)))')
$IM "$tmp/sky.png" +antialias -fill 'rgb(235,235,210)' -draw "$stars" \
    -fill 'rgb(250,240,200)' -draw 'circle 540,80 540,108' \
    -fill 'rgb(19,15,49)' -draw 'circle 552,72 552,100' "$tmp/sky2.png"
$IM -size 640x60 gradient:'rgb(60,120,40)-rgb(30,70,20)' "$tmp/ground.png"
$IM "$tmp/sky2.png" \
    -fill 'rgb(40,30,60)' -draw 'polygon 0,420 0,360 60,330 140,370 220,320 300,380 380,340 470,375 560,330 640,365 640,420' \
    "$tmp/ground.png" -append -type TrueColor BMP3:backdrop.bmp

# The target: an ant walking on the ground, on white (white is the key for every later picture).
$IM -size 64x40 xc:white +antialias \
    -stroke 'rgb(40,20,10)' -strokewidth 2 \
    -draw 'line 22,22 12,36' -draw 'line 30,24 30,38' -draw 'line 38,22 48,36' \
    -draw 'line 50,10 56,2' -draw 'line 54,12 62,6' \
    -stroke none -fill 'rgb(150,40,20)' \
    -draw 'ellipse 14,20 12,9 0,360' -draw 'ellipse 32,20 8,7 0,360' -draw 'ellipse 48,16 8,7 0,360' \
    -fill 'rgb(250,230,60)' -draw 'circle 51,14 53,14' \
    -type TrueColor BMP3:target.bmp

# The shooter: a saucer at the top of the screen, firing down.
$IM -size 48x40 xc:white +antialias \
    -fill 'rgb(120,200,240)' -draw 'ellipse 24,12 10,9 180,360' \
    -fill 'rgb(170,170,190)' -draw 'ellipse 24,16 23,8 0,360' \
    -fill 'rgb(90,90,110)' -draw 'rectangle 20,22 28,36' \
    -fill 'rgb(255,80,60)' -draw 'circle 10,16 12,16' -draw 'circle 24,18 26,18' -draw 'circle 38,16 40,16' \
    -type TrueColor BMP3:shooter.bmp

# The projectile: a laser bolt.
$IM -size 8x24 xc:white +antialias \
    -fill 'rgb(255,60,40)' -draw 'roundrectangle 1,0 6,23 3,3' \
    -fill 'rgb(255,230,120)' -draw 'rectangle 3,2 4,21' \
    -type TrueColor BMP3:PROJ.bmp

# Sounds: 22050 Hz, 16-bit, mono PCM.
sox -n -r 22050 -c 1 -b 16 lasergun.wav synth 0.28 square 2200-180 vol 0.35 fade q 0.005 0.28 0.08
say() {  # say <file> <pitch> <speed> <words>
    espeak-ng -p "$2" -s "$3" -w "$tmp/v.wav" "$4"
    sox "$tmp/v.wav" -r 22050 -c 1 -b 16 "$1" norm -3
}
say ant-oomf.wav 30 140 "oomf"
say ant-ee.wav 90 160 "eeee"
say ant-hey.wav 60 170 "hey!"
say ant-stop.wav 50 150 "stop!"

# The tune: a 32-second loop, encoded without a trailing silence pad worth hearing.
python3 synth_tune.py "$tmp/tune.wav"
lame --quiet -b 96 --resample 22.05 "$tmp/tune.wav" MoveIt.mp3
