"""What the playback benchmarks share: the local HTTP server of their media, the mpv program
started with the options the program's player gives its engine, the CPU time of a run, and the
table of the program's page against the mpv program (medians with min-max, run alternately)."""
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

# The options the program's player starts its engine with (plugins/video_player), for mpv.
ENGINE_OPTIONS = [
    "--no-config", "--hwdec=no", "--gpu-hwdec-interop=no", "--load-scripts=no", "--ytdl=no",
    "--osc=no", "--input-default-bindings=no", "--input-vo-keyboard=no",
    "--demuxer-lavf-o=protocol_whitelist=[http,https,tcp,tls,crypto]",
    "--load-unsafe-playlists=no", "--access-references=no",
    "--demuxer-max-bytes=48MiB", "--demuxer-max-back-bytes=16MiB",
    "--scale=bilinear", "--dscale=bilinear", "--cscale=bilinear", "--dither-depth=no",
    "--correct-downscaling=no", "--linear-downscaling=no", "--sigmoid-upscaling=no",
    "--background=#000000", "--ao=null",
]
# What the player sets for an HLS item of its own.
HLS_ITEM_OPTIONS = [
    "--demuxer=lavf", "--demuxer-lavf-format=hls", "--demuxer-lavf-hacks=no",
    "--access-references=yes",
]
PAGE_NAME = "tamrel page"
MPV_NAME = "mpv program"
GOAL = 1.15


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    """Serves the folder on 127.0.0.1 from a thread of its own; the server (shutdown() ends it)."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def arguments():
    """BUILD_DIR and RUNS from the command line, and where the mpv program is."""
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    mpv = shutil.which("mpv")
    if not mpv:
        raise SystemExit("the mpv program is missing (scripts/setup installs it)")
    return build, runs, mpv


def mpv_command(mpv, url, window, item_options=()):
    """The mpv program playing the address to its end in a borderless window of the size given,
    the whole picture in it (black beside it), as the program's video view shows it."""
    width, height = window
    # --gpu-sw: mpv refuses a software OpenGL (as on Xvfb) unless told to take it.
    return [mpv, *ENGINE_OPTIONS, *item_options, "--panscan=0", "--vo=gpu", "--gpu-sw",
            "--keep-open=no", "--really-quiet", f"--geometry={width}x{height}", "--no-border",
            url]


def cpu_seconds(command):
    """Runs the command to its end; its CPU time (user + system, every thread)."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    if process.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({process.returncode}): {errors}")
    return usage.ru_utime + usage.ru_stime


def compare(title, page, mpv, runs):
    """Runs the page's and mpv's commands alternately (so both see the same machine), RUNS times
    each, and prints their CPU seconds and the ratio of the medians against the goal."""
    programs = {PAGE_NAME: page, MPV_NAME: mpv}
    results = {name: [] for name in programs}
    for _ in range(runs):
        for name, command in programs.items():
            results[name].append(cpu_seconds(command))
    print(title)
    print(f"{'player':<16}{'CPU seconds: median':>22}{'min-max':>16}{'runs':>6}")
    medians = {}
    for name, samples in results.items():
        medians[name] = statistics.median(samples)
        spread = f"{min(samples):.2f}-{max(samples):.2f}"
        print(f"{name:<16}{medians[name]:>22.2f}{spread:>16}{len(samples):>6}")
    ratio = medians[PAGE_NAME] / medians[MPV_NAME]
    print(f"ratio tamrel / mpv: {ratio:.2f}x (goal: at most {GOAL:.2f}x)")
    return ratio
