#!/usr/bin/env python3
"""Start-up benchmark: the time from process start until the splash screen is on screen, and
resident memory at that moment, for tamrel against a bare Qt Widgets window showing one image,
measured from outside under X (the programs print nothing for it). Also the time until tamrel's
sign-in page is shown, the splash screen's 600 ms wait included, and the resident memory then.

usage: run.py BUILD_DIR [RUNS]   (under a display of its own of 1600 x 900, as scripts/bench runs it)

Both windows are 1280 x 720, centred on the screen, with the same background image. The probe
watches two points: one in the background above the logo (the splash is on screen when it shows
the background's colour, the colour the bare window shows there) and one where the sign-in
page's form lies (the sign-in page is shown when its colour leaves the background's).
"""
import os
import statistics
import subprocess
import sys
import tempfile

SCREEN = (1600, 900)
WINDOW = (1280, 720)
LEFT, TOP = (SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2
BACKGROUND_POINT = (LEFT + WINDOW[0] // 2, TOP + WINDOW[1] // 4)  # above the logo
FORM_POINT = (LEFT + WINDOW[0] // 5, TOP + WINDOW[1] // 2)        # inside the sign-in form
TOLERANCE = 12  # per colour channel: the two programs may scale the image a little differently


def close(a, b):
    return all(abs(((a >> s) & 255) - ((b >> s) & 255)) <= TOLERANCE for s in (0, 8, 16))


def probe(build, duration_ms, command, env):
    points = [f"{x},{y}" for x, y in (BACKGROUND_POINT, FORM_POINT)]
    output = subprocess.run(
        [os.path.join(build, "bench_screen_probe"), str(duration_ms), *points, "--", *command],
        env=env, cwd=os.path.dirname(command[0]), stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, check=True).stdout.decode()
    changes = []
    for line in output.splitlines():
        parts = line.split()
        if parts[:1] == ["CHANGE"]:
            changes.append((float(parts[1]), int(parts[2]), int(parts[3], 16), int(parts[4])))
    return changes


def splash(changes, background):
    """(ms, KiB) of the first moment the background point shows the background's colour."""
    for ms, point, colour, kib in changes:
        if point == 0 and close(colour, background):
            return ms, kib
    return None


def sign_in(changes):
    """(ms, KiB) of the first change of the form point away from the colour the splash screen gave
    it (its first colour other than the empty screen's black)."""
    splash_colour = None
    for ms, point, colour, kib in changes:
        if point != 1:
            continue
        if splash_colour is None:
            if colour != 0:
                splash_colour = colour
        elif not close(colour, splash_colour):
            return ms, kib
    return None


def summary(values):
    return f"{statistics.median(values):8.1f}  ({min(values):.1f}-{max(values):.1f})"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    image = os.path.join(build, "data/bundle/assets/images/png/bg.png")
    bare = [os.path.join(build, "bench_bare_window"), image]
    tamrel = [os.path.join(build, "tamrel")]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ)
        env.update({
            "TAMREL_WMIC_COMMAND": os.path.join(folder, "no-wmic"),
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "QT_LOGGING_RULES": "*.debug=false",
        })
        # The background's colour at the probe point, as the bare window shows it.
        calibration = probe(build, 1500, bare, env)
        background = [c for ms, p, c, _ in calibration if p == 0][-1]

        results = {"bare Qt window": [], "tamrel": []}
        sign_ins = []
        for run in range(runs):  # alternate, so both see the same machine
            found = splash(probe(build, 1000, bare, env), background)
            if not found:
                raise SystemExit("the bare window never showed its image")
            results["bare Qt window"].append(found)

            env["TAMREL_STORE_PATH"] = os.path.join(folder, f"store-{run}.ini")  # a first run
            changes = probe(build, 4000, tamrel, env)
            found = splash(changes, background)
            if not found:
                raise SystemExit("tamrel never showed its splash screen")
            results["tamrel"].append(found)
            shown = sign_in(changes)
            if shown is None:
                raise SystemExit(f"tamrel never showed its sign-in page: {changes}")
            sign_ins.append(shown)

    print(f"{runs} alternating runs, median (min-max)")
    print(f"{'program':<16}{'splash on screen ms':>30}{'resident MiB then':>32}")
    medians = {}
    for name, samples in results.items():
        ms = [s[0] for s in samples]
        mib = [s[1] / 1024 for s in samples]
        medians[name] = (statistics.median(ms), statistics.median(mib))
        print(f"{name:<16}{summary(ms):>30}{summary(mib):>32}")
    (t_ms, t_mib), (b_ms, b_mib) = medians["tamrel"], medians["bare Qt window"]
    print(f"ratio tamrel / bare: time {t_ms / b_ms:.2f}x, memory {t_mib / b_mib:.2f}x "
          f"(goal: at most 1.3x on both)")
    shown_ms = [ms for ms, _ in sign_ins]
    shown_mib = [kib / 1024 for _, kib in sign_ins]
    print(f"tamrel sign-in page shown (the splash screen's 600 ms wait included): "
          f"{summary(shown_ms).strip()} ms, resident {summary(shown_mib).strip()} MiB, "
          f"{statistics.median(shown_mib) / b_mib:.2f}x the bare window's (goal: at most 1.6x)")


if __name__ == "__main__":
    main()
