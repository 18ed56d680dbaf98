#!/usr/bin/env python3
"""The Linux host program's first picture, watched from outside under Xvfb: the main window
appears once, already centred at 1280 x 720 as start-up asks, with the splash screen drawn, and
never at its first place (10, 10) nor with an empty frame of the engine.

    first_picture_test.py PROGRAM PROBE

PROGRAM is the built tamrel (its data folder beside it), PROBE the start-up benchmark's screen
probe. Run it under a 1600 x 900 display (xvfb-run -s "-screen 0 1600x900x24").
"""
import os
import subprocess
import sys
import tempfile

SCREEN = (1600, 900)
WINDOW = (1280, 720)
LEFT, TOP = (SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2
BACKGROUND = (LEFT + WINDOW[0] // 2, TOP + WINDOW[1] // 4)  # the splash screen's background
FIRST_PLACE_ONLY = (100, 50)  # inside a window left at (10, 10), outside the centred one


def teal(colour):
    r, g, b = colour >> 16, (colour >> 8) & 255, colour & 255
    return g > r + 30 and b > r + 30


def main():
    program, probe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "TAMREL_STORE_PATH": os.path.join(folder, "preferences.ini"),
            "TAMREL_WMIC_COMMAND": os.path.join(folder, "no-wmic"),
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        })
        env.pop("TAMREL_ASSETS_ROOT", None)
        points = [f"{x},{y}" for x, y in (BACKGROUND, FIRST_PLACE_ONLY)]
        output = subprocess.run([probe, "8000", *points, "--", program], env=env,
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                check=True).stdout.decode()
    seen = {0: [], 1: []}
    for line in output.splitlines():
        parts = line.split()
        if parts[:1] == ["CHANGE"]:
            seen[int(parts[2])].append(int(parts[3], 16))
    names = {i: " ".join(f"#{c:06x}" for c in colours) for i, colours in seen.items()}
    failures = []
    if not seen[0] or not teal(seen[0][0]):
        failures.append(f"the first picture at the centred window's background is the splash "
                        f"screen's; seen: {names[0] or 'nothing'}")
    if seen[1]:
        failures.append(f"nothing ever shows at the window's first place; seen: {names[1]}")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print(f"passed: the background point showed {names[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
