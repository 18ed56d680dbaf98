#!/usr/bin/env python3
"""Playback benchmark: CPU seconds (user + system, every thread) to play the same 60 s HLS stream,
served on 127.0.0.1, by the program's player page (bench_playback_page: the page in a 1280x720
window, its playlist handed out by a fake Student API, the whole picture in the page's video area
of 1280x252) and by the mpv program with the same options, drawing into a window the size of that
video area, on the same display, alternately in one run.

usage: run.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import subprocess

from playback_bench import HLS_ITEM_OPTIONS, ROOT, arguments, compare, mpv_command, serve

SECONDS = 60
STREAM_SIZE = "640x360"
PAGE = (1280, 720)    # the program's window
WINDOW = (1280, 252)  # the player page's video area: the window's width, 35% of 720


def main():
    build, runs, mpv = arguments()
    stream = os.path.join(build, "bench-media", f"hls-{SECONDS}s-{STREAM_SIZE}")
    subprocess.run([os.path.join(ROOT, "tests/fakes/hls/make_hls_stream.sh"), stream,
                    str(SECONDS), STREAM_SIZE], check=True)
    server = serve(stream)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    # The playlist as the Student API hands it out: segments named by absolute addresses.
    with open(os.path.join(stream, "index.m3u8")) as source:
        lines = [line if line.startswith("#") or not line.strip() else base + line
                 for line in source.read().splitlines()]
    playlist = os.path.join(build, "bench-media", "lesson.m3u8")
    with open(playlist, "w") as out:
        out.write("\n".join(lines) + "\n")
    page = [os.path.join(build, "bench_playback_page"), playlist, str(PAGE[0]), str(PAGE[1])]
    try:
        compare(f"{SECONDS} s of a {STREAM_SIZE} HLS stream: the player page in a "
                f"{PAGE[0]}x{PAGE[1]} window (video area {WINDOW[0]}x{WINDOW[1]}), mpv in a "
                f"{WINDOW[0]}x{WINDOW[1]} window",
                page, mpv_command(mpv, base + "index.m3u8", WINDOW, HLS_ITEM_OPTIONS), runs)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
