#!/bin/sh
# Makes the default pictures of lesson units (a closed book in the pages' colours) that the
# unit lists show when a unit names no picture of its own. The pictures are committed; run
# this again only to change them. Needs Debian's ffmpeg.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/webapps/rorivivozu/images"
mkdir -p "$out"

# book NAME COVER SPINE: a 128 x 128 picture on the page background, the cover in COVER, its
# spine in SPINE, white page edges and a white title label.
book() {
  ffmpeg -loglevel error -y -f lavfi -i "color=c=0xf5f7fa:s=128x128:d=1" -frames:v 1 -vf "\
drawbox=x=34:y=22:w=70:h=88:color=0xe5e7eb:t=fill,\
drawbox=x=30:y=18:w=70:h=88:color=0xffffff:t=fill,\
drawbox=x=30:y=18:w=66:h=88:color=$2:t=fill,\
drawbox=x=30:y=18:w=10:h=88:color=$3:t=fill,\
drawbox=x=50:y=36:w=36:h=12:color=0xffffff:t=fill,\
drawbox=x=50:y=56:w=28:h=4:color=0xffffff@0.7:t=fill,\
drawbox=x=50:y=66:w=32:h=4:color=0xffffff@0.7:t=fill" \
    -fflags +bitexact -flags:v +bitexact $4 "$out/$1"
}

book muban_shu.png 0x2f7de1 0x1f5fb8 ""           # words
book muban_shu1.png 0x16a34a 0x11803a ""          # texts
book muban_shu10_xl.png 0xd97706 0xa85c05 ""      # extension units
book muban_shu19.jpg 0x1f5fb8 0x174a8f "-q:v 3"   # word-exercise units
book muban_shu11.png 0x7c3aed 0x5b21b6 ""         # phonetic units
book muban_shu14.jpg 0x0891b2 0x0e7490 "-q:v 3"   # phonics units, four kinds
book muban_shu15.jpg 0x16a34a 0x11803a "-q:v 3"
book muban_shu16.jpg 0xd97706 0xa85c05 "-q:v 3"
book muban_shu17.jpg 0xdc2626 0xb91c1c "-q:v 3"
book jiaocai1.jpg 0x2f7de1 0x1f5fb8 "-q:v 3"      # a book cover the catalogue names none for
book jiaocai-none-01.jpg 0xe5e7eb 0xd1d5db "-q:v 3"  # no book yet

# The sound mark of a custom homework question's recordings: 32 x 32 in the primary colour,
# a white speaker and two sound bars.
ffmpeg -loglevel error -y -f lavfi -i "color=c=0x2f7de1:s=32x32:d=1" -frames:v 1 -vf "\
drawbox=x=7:y=12:w=5:h=8:color=0xffffff:t=fill,\
drawbox=x=12:y=9:w=3:h=14:color=0xffffff:t=fill,\
drawbox=x=18:y=12:w=2:h=8:color=0xffffff:t=fill,\
drawbox=x=22:y=9:w=2:h=14:color=0xffffff:t=fill" \
  -fflags +bitexact -flags:v +bitexact "$out/mp3_icon.png"

# The picture of a mock exam that names none of its own.
book L_090103.jpg 0x0891b2 0x0e7490 "-q:v 3"
# An exam paper of the exam lists: 96 x 96, a white sheet with its text lines and a red mark.
ffmpeg -loglevel error -y -f lavfi -i "color=c=0xf5f7fa:s=96x96:d=1" -frames:v 1 -vf "\
drawbox=x=24:y=14:w=52:h=70:color=0xe5e7eb:t=fill,\
drawbox=x=20:y=10:w=52:h=70:color=0xffffff:t=fill,\
drawbox=x=20:y=10:w=52:h=10:color=0x2f7de1:t=fill,\
drawbox=x=28:y=30:w=36:h=4:color=0xd1d5db:t=fill,\
drawbox=x=28:y=40:w=30:h=4:color=0xd1d5db:t=fill,\
drawbox=x=28:y=50:w=36:h=4:color=0xd1d5db:t=fill,\
drawbox=x=28:y=60:w=22:h=4:color=0xd1d5db:t=fill,\
drawbox=x=54:y=60:w=12:h=12:color=0xdc2626:t=fill" \
  -fflags +bitexact -flags:v +bitexact "$out/exam_pic.png"
# The preview of an exam paper that names none: 320 x 180 in the page colours.
ffmpeg -loglevel error -y -f lavfi -i "color=c=0xe5e7eb:s=320x180:d=1" -frames:v 1 -vf "\
drawbox=x=120:y=40:w=80:h=100:color=0xffffff:t=fill,\
drawbox=x=120:y=40:w=80:h=14:color=0x2f7de1:t=fill,\
drawbox=x=132:y=68:w=56:h=6:color=0xd1d5db:t=fill,\
drawbox=x=132:y=84:w=44:h=6:color=0xd1d5db:t=fill,\
drawbox=x=132:y=100:w=56:h=6:color=0xd1d5db:t=fill" \
  -fflags +bitexact -flags:v +bitexact -q:v 3 "$out/poser1.jpg"
