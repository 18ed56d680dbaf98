#!/usr/bin/env bash
# Makes a test HLS stream with ffmpeg: a test picture with a moving clock and a 1 kHz tone, cut
# into 2 s segments, as OUT/index.m3u8 and OUT/index*.ts. Nothing is made when OUT already holds
# a stream. The stream is written beside OUT first and moved into place whole, so a reader never
# sees half a stream.
#
# usage: make_hls_stream.sh OUT [SECONDS=6] [SIZE=160x90]
set -euo pipefail
out=$1
seconds=${2:-6}
size=${3:-160x90}

if [ -f "$out/index.m3u8" ]; then exit 0; fi
command -v ffmpeg > /dev/null || { echo "make_hls_stream: ffmpeg is missing (scripts/setup installs it)" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.partial.XXXXXX")
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=size=$size:rate=25" -f lavfi -i "sine=f=1000:sample_rate=44100" \
  -t "$seconds" -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac \
  -f hls -hls_time 2 -hls_playlist_type vod -hls_segment_filename "$work/index%d.ts" \
  "$work/index.m3u8"
# Another run may have finished first; its stream is as good as this one.
mv -T "$work" "$out" 2> /dev/null || true
