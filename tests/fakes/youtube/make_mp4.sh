#!/usr/bin/env bash
# Makes a test MP4 with ffmpeg: a test picture with a moving clock and a 440 Hz tone, H.264 and
# AAC, its index at the front (so that a player can start and seek over HTTP at once). Nothing is
# made when OUT exists. The file is written beside OUT first and moved into place whole.
#
# usage: make_mp4.sh OUT [SECONDS=10] [SIZE=640x360]
set -euo pipefail
out=$1
seconds=${2:-10}
size=${3:-640x360}

if [ -f "$out" ]; then exit 0; fi
command -v ffmpeg > /dev/null || { echo "make_mp4: ffmpeg is missing (scripts/setup installs it)" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
work=$(mktemp "$out.partial.XXXXXX")
trap 'rm -f "$work"' EXIT
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=$size:rate=25" -f lavfi -i "sine=f=440:sample_rate=44100" \
  -t "$seconds" -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k \
  -movflags +faststart -f mp4 "$work"
# Another run may have finished first; its file is as good as this one.
chmod 644 "$work"
mv -n "$work" "$out"
