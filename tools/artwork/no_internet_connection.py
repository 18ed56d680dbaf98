#!/usr/bin/env python3
"""Writes the "no internet connection" animation as Lottie (Bodymovin) JSON.

A Wi-Fi symbol (a dot and three arcs) loses its arcs one after another, from the
outside in, then a dark teal badge with a white cross pops in at its lower right.
Near the end everything returns to the first frame so the animation loops
seamlessly. 400x300, 60 fps, 150 frames (2.5 s).

Only shape layers, groups, ellipse/path shapes, fills, strokes and keyframed
opacity/scale are used, which is what rlottie 0.1 renders reliably.

Usage: no_internet_connection.py [OUTPUT]   (default: assets/images/json/...)
"""

import json
import math
import os
import sys

WIDTH, HEIGHT = 400, 300
FPS, FRAMES = 60, 150

TEAL = "#2F98AC"
DARK_TEAL = "#08353C"
WHITE = "#FFFFFF"

# Geometry of the Wi-Fi symbol: all arcs share the dot's centre and span the
# upper quarter turn (from 225 to 315 degrees, y pointing down).
CENTRE = (200.0, 222.0)
ARC_RADII = (48.0, 94.0, 140.0)
ARC_WIDTH = 24.0
DOT_SIZE = 32.0
FADED = 15  # opacity the arcs fade to, so the symbol stays recognisable

BADGE_CENTRE = (288.0, 220.0)
BADGE_SIZE = 64.0
BADGE_RING = 6.0
CROSS_HALF = 11.0
CROSS_WIDTH = 8.0

EASE_OUT = {"x": [0.33], "y": [1]}
EASE_IN = {"x": [0.67], "y": [0]}


def colour(hex_rgb):
    return [int(hex_rgb[i:i + 2], 16) / 255.0 for i in (1, 3, 5)] + [1]


def static(value):
    return {"a": 0, "k": value}


def animated(frames):
    """frames: list of (time, value); value is a list. Eased between keys."""
    keys = []
    for index, (time, value) in enumerate(frames):
        key = {"t": time, "s": value}
        if index + 1 < len(frames):
            key["i"] = EASE_OUT
            key["o"] = EASE_IN
        keys.append(key)
    return {"a": 1, "k": keys}


def transform(opacity=None, scale=None, position=(0, 0)):
    return {
        "o": opacity if opacity is not None else static(100),
        "r": static(0),
        "p": static([position[0], position[1], 0]),
        "a": static([0, 0, 0]),
        "s": scale if scale is not None else static([100, 100, 100]),
    }


def group_transform():
    return {
        "ty": "tr",
        "p": static([0, 0]),
        "a": static([0, 0]),
        "s": static([100, 100]),
        "r": static(0),
        "o": static(100),
        "sk": static(0),
        "sa": static(0),
        "nm": "Transform",
    }


def group(name, items):
    return {"ty": "gr", "nm": name, "it": items + [group_transform()]}


def stroke(hex_rgb, width):
    return {"ty": "st", "nm": "Stroke", "c": static(colour(hex_rgb)),
            "o": static(100), "w": static(width), "lc": 2, "lj": 2}


def fill(hex_rgb):
    return {"ty": "fl", "nm": "Fill", "c": static(colour(hex_rgb)),
            "o": static(100), "r": 1}


def ellipse(size, centre=(0, 0)):
    return {"ty": "el", "nm": "Ellipse", "d": 1,
            "p": static(list(centre)), "s": static([size, size])}


def path(vertices, in_tangents, out_tangents, closed):
    return {"ty": "sh", "nm": "Path", "ks": static({
        "i": in_tangents, "o": out_tangents, "v": vertices, "c": closed})}


def arc(radius):
    """A 90 degree arc around CENTRE as a single cubic Bezier segment."""
    cx, cy = CENTRE
    start, end = math.radians(225), math.radians(315)
    handle = 4.0 / 3.0 * math.tan((end - start) / 4.0) * radius

    def point(angle):
        return [round(cx + radius * math.cos(angle), 3),
                round(cy + radius * math.sin(angle), 3)]

    def tangent(angle):  # unit direction of travel with growing angle
        return (-math.sin(angle), math.cos(angle))

    ts, te = tangent(start), tangent(end)
    out_start = [round(ts[0] * handle, 3), round(ts[1] * handle, 3)]
    in_end = [round(-te[0] * handle, 3), round(-te[1] * handle, 3)]
    return path([point(start), point(end)],
                [[0, 0], in_end], [out_start, [0, 0]], False)


def line(a, b):
    return path([list(a), list(b)], [[0, 0], [0, 0]], [[0, 0], [0, 0]], False)


def layer(index, name, shapes, ks):
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ks": ks,
            "ao": 0, "shapes": shapes, "ip": 0, "op": FRAMES, "st": 0, "bm": 0}


def arc_opacity(fade_start):
    """Full, fade out over 20 frames from fade_start, hold, fade back in."""
    return animated([(0, [100]), (fade_start, [100]), (fade_start + 20, [FADED]),
                     (122, [FADED]), (142, [100])])


def build():
    layers = []

    # The badge is first so that it is drawn on top of the symbol.
    badge_scale = animated([
        (0, [0, 0, 100]), (66, [0, 0, 100]), (78, [118, 118, 100]),
        (86, [100, 100, 100]), (122, [100, 100, 100]), (134, [0, 0, 100])])
    h = CROSS_HALF
    badge = [
        group("cross", [line((-h, -h), (h, h)), line((-h, h), (h, -h)),
                        stroke(WHITE, CROSS_WIDTH)]),
        group("disc", [ellipse(BADGE_SIZE), fill(DARK_TEAL)]),
        group("ring", [ellipse(BADGE_SIZE + BADGE_RING * 2), fill(WHITE)]),
    ]
    layers.append(layer(1, "badge", badge,
                        transform(scale=badge_scale, position=BADGE_CENTRE)))

    layers.append(layer(2, "dot", [group("dot", [ellipse(DOT_SIZE, CENTRE), fill(TEAL)])],
                        transform()))

    # Outer arc fades first, inner arc last.
    names = ("inner arc", "middle arc", "outer arc")
    fade_starts = (46, 31, 16)
    for offset, (radius, name, start) in enumerate(zip(ARC_RADII, names, fade_starts)):
        layers.append(layer(3 + offset, name,
                            [group(name, [arc(radius), stroke(TEAL, ARC_WIDTH)])],
                            transform(opacity=arc_opacity(start))))

    return {"v": "5.7.4", "fr": FPS, "ip": 0, "op": FRAMES, "w": WIDTH, "h": HEIGHT,
            "nm": "no internet connection", "ddd": 0, "assets": [], "layers": layers,
            "markers": []}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "images", "json",
                           "no_internet_connection.json")
    target = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as out:
        json.dump(build(), out, separators=(",", ":"))
        out.write("\n")
    print(target)


if __name__ == "__main__":
    main()
