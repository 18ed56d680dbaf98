#!/usr/bin/env python3
"""YouTube playback benchmark: CPU seconds (user + system, every thread) to play the same 60 s
720p MP4, served on 127.0.0.1, by the program's YouTube lesson page (bench_youtube_page: the page
in a 1280x720 window, the video's streams given by the demo resolver, the best one, 720p, playing
in the page's 16:9 video area of 1180x664) and by the mpv program with the same options, drawing
into a window the size of that video area, on the same display, alternately in one run.

usage: youtube.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import shutil
import statistics
import subprocess
import sys

from run import ROOT, cpu_seconds, serve

SECONDS = 60
PAGE = (1280, 720)    # the program's window
WINDOW = (1180, 664)  # the page's video area: 16:9 in the window less its 56 px title bar
VIDEO_ID = "aqz-KE-bpKQ"  # a demo video with a 360p and a 720p stream

# The options the program's player starts its engine with (plugins/video_player), for mpv.
OPTIONS = [
    "--no-config", "--hwdec=no", "--gpu-hwdec-interop=no", "--load-scripts=no", "--ytdl=no",
    "--osc=no", "--input-default-bindings=no", "--input-vo-keyboard=no",
    "--demuxer-lavf-o=protocol_whitelist=[http,https,tcp,tls,crypto]",
    "--load-unsafe-playlists=no", "--access-references=no",
    "--scale=bilinear", "--dscale=bilinear", "--cscale=bilinear", "--dither-depth=no",
    "--correct-downscaling=no", "--linear-downscaling=no", "--sigmoid-upscaling=no",
    "--background=#000000", "--ao=null", "--panscan=0",
]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    mpv = shutil.which("mpv")
    if not mpv:
        raise SystemExit("the mpv program is missing (scripts/setup installs it)")
    # Served where the demo resolver names its streams: /media/youtube/720.mp4.
    folder = os.path.join(build, "bench-media", "youtube")
    media = os.path.join(folder, "media", "youtube", "720.mp4")
    subprocess.run([os.path.join(ROOT, "tests/fakes/youtube/make_mp4.sh"), media, str(SECONDS),
                    "1280x720"], check=True)
    server = serve(folder)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    os.environ["TAMREL_API_BASE_URL"] = base
    os.environ["TAMREL_YOUTUBE_RESOLVER"] = os.path.join(build, "tamrel_demo_yt_dlp")
    width, height = WINDOW
    programs = {
        "tamrel YouTube page": [os.path.join(build, "bench_youtube_page"), VIDEO_ID,
                                str(PAGE[0]), str(PAGE[1])],
        # --gpu-sw: mpv refuses a software OpenGL (as on Xvfb) unless told to take it.
        "mpv program": [mpv, *OPTIONS, "--vo=gpu", "--gpu-sw", "--keep-open=no", "--really-quiet",
                        f"--geometry={width}x{height}", "--no-border",
                        base + "/media/youtube/720.mp4"],
    }
    results = {name: [] for name in programs}
    for _ in range(runs):  # alternately, so both see the same machine
        for name, command in programs.items():
            results[name].append(cpu_seconds(command))
    server.shutdown()

    print(f"{SECONDS} s of a 1280x720 MP4: the YouTube page in a {PAGE[0]}x{PAGE[1]} window "
          f"(video area {width}x{height}), mpv in a {width}x{height} window")
    print(f"{'player':<22}{'CPU seconds (median)':>24}{'min-max':>16}{'runs':>6}")
    medians = {}
    for name, samples in results.items():
        medians[name] = statistics.median(samples)
        spread = f"{min(samples):.2f}-{max(samples):.2f}"
        print(f"{name:<22}{medians[name]:>24.2f}{spread:>16}{len(samples):>6}")
    ratio = medians["tamrel YouTube page"] / medians["mpv program"]
    print(f"ratio tamrel / mpv: {ratio:.2f}x (goal: at most 1.15x)")


if __name__ == "__main__":
    main()
