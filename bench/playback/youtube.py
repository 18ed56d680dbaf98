#!/usr/bin/env python3
"""YouTube playback benchmark: CPU seconds (user + system, every thread) to play the same 60 s
720p MP4, served on 127.0.0.1, by the program's YouTube lesson page (bench_youtube_page: the page
in a 1280x720 window, the video's streams given by the demo resolver, the best one, 720p, playing
in the page's 16:9 video area of 1180x664) and by the mpv program with the same options, drawing
into a window the size of that video area, on the same display, alternately in one run.

usage: youtube.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import subprocess

from playback_bench import ROOT, arguments, compare, mpv_command, serve

SECONDS = 60
PAGE = (1280, 720)    # the program's window
WINDOW = (1180, 664)  # the page's video area: 16:9 in the window less its 56 px title bar
VIDEO_ID = "aqz-KE-bpKQ"  # a demo video with a 360p and a 720p stream


def main():
    build, runs, mpv = arguments()
    # Served where the demo resolver names its streams: /media/youtube/720.mp4.
    folder = os.path.join(build, "bench-media", "youtube")
    media = os.path.join(folder, "media", "youtube", "720.mp4")
    subprocess.run([os.path.join(ROOT, "tests/fakes/youtube/make_mp4.sh"), media, str(SECONDS),
                    "1280x720"], check=True)
    server = serve(folder)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    os.environ["TAMREL_API_BASE_URL"] = base
    os.environ["TAMREL_YOUTUBE_RESOLVER"] = os.path.join(build, "tamrel_demo_yt_dlp")
    page = [os.path.join(build, "bench_youtube_page"), VIDEO_ID, str(PAGE[0]), str(PAGE[1])]
    try:
        compare(f"{SECONDS} s of a 1280x720 MP4: the YouTube page in a {PAGE[0]}x{PAGE[1]} "
                f"window (video area {WINDOW[0]}x{WINDOW[1]}), mpv in a "
                f"{WINDOW[0]}x{WINDOW[1]} window",
                page, mpv_command(mpv, base + "/media/youtube/720.mp4", WINDOW), runs)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
