#!/usr/bin/env python3
"""Playback benchmark: CPU seconds (user + system, every thread) to play the same 60 s HLS stream,
served on 127.0.0.1, by the program's player page (bench_playback_page: the page in a 1280x720
window, its playlist handed out by a fake Student API, the picture in the page's video area of
1280x252) and by the mpv program with the same options, drawing into a window the size of that
video area, on the same display, alternately in one run.

usage: run.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import functools
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SECONDS = 60
STREAM_SIZE = "640x360"
PAGE = (1280, 720)    # the program's window
WINDOW = (1280, 252)  # the player page's video area: the window's width, 35% of 720

# The options the program's player starts its engine with (plugins/video_player), for mpv.
SHARED_OPTIONS = [
    "--no-config", "--hwdec=no", "--gpu-hwdec-interop=no", "--load-scripts=no", "--ytdl=no",
    "--osc=no", "--input-default-bindings=no", "--input-vo-keyboard=no",
    "--demuxer-lavf-o=protocol_whitelist=[http,https,tcp,tls,crypto]",
    "--load-unsafe-playlists=no",
    # What the program sets for an HLS item of its own.
    "--demuxer=lavf", "--demuxer-lavf-format=hls", "--demuxer-lavf-hacks=no",
    "--access-references=yes",
    "--scale=bilinear", "--dscale=bilinear", "--cscale=bilinear", "--dither-depth=no",
    "--correct-downscaling=no", "--linear-downscaling=no", "--sigmoid-upscaling=no",
    "--background=#000000", "--ao=null", "--panscan=1.0",
]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def cpu_seconds(command):
    """Runs the command to its end; its CPU time and its exit code."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    if process.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({process.returncode}): {errors}")
    return usage.ru_utime + usage.ru_stime


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    mpv = shutil.which("mpv")
    if not mpv:
        raise SystemExit("the mpv program is missing (scripts/setup installs it)")
    stream = os.path.join(build, "bench-media", f"hls-{SECONDS}s-{STREAM_SIZE}")
    subprocess.run([os.path.join(ROOT, "tests/fakes/hls/make_hls_stream.sh"), stream,
                    str(SECONDS), STREAM_SIZE], check=True)
    server = serve(stream)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    url = base + "index.m3u8"
    # The playlist as the Student API hands it out: segments named by absolute addresses.
    with open(os.path.join(stream, "index.m3u8")) as source:
        lines = [line if line.startswith("#") or not line.strip() else base + line
                 for line in source.read().splitlines()]
    playlist = os.path.join(build, "bench-media", "lesson.m3u8")
    with open(playlist, "w") as out:
        out.write("\n".join(lines) + "\n")
    width, height = WINDOW
    programs = {
        "tamrel player page": [os.path.join(build, "bench_playback_page"), playlist,
                               str(PAGE[0]), str(PAGE[1])],
        # --gpu-sw: mpv refuses a software OpenGL (as on Xvfb) unless told to take it.
        "mpv program": [mpv, *SHARED_OPTIONS, "--vo=gpu", "--gpu-sw", "--keep-open=no",
                        "--really-quiet",
                        f"--geometry={width}x{height}", "--no-border", url],
    }
    results = {name: [] for name in programs}
    for _ in range(runs):  # alternately, so both see the same machine
        for name, command in programs.items():
            results[name].append(cpu_seconds(command))
    server.shutdown()

    print(f"{SECONDS} s of a {STREAM_SIZE} HLS stream: the player page in a {PAGE[0]}x{PAGE[1]} "
          f"window (video area {width}x{height}), mpv in a {width}x{height} window")
    print(f"{'player':<20}{'CPU seconds (median)':>24}{'runs':>8}")
    medians = {}
    for name, samples in results.items():
        medians[name] = statistics.median(samples)
        print(f"{name:<20}{medians[name]:>24.2f}{len(samples):>8}")
    ratio = medians["tamrel player page"] / medians["mpv program"]
    print(f"ratio tamrel / mpv: {ratio:.2f}x (goal: at most 1.15x)")


if __name__ == "__main__":
    main()
