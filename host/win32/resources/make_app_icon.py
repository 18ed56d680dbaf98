#!/usr/bin/env python3
"""Writes app_icon.ico, the host program's icon, from the application's logo.

The icon holds the logo at 16, 32, 48 and 256 pixels, each stored as a PNG image (the form
Windows Vista and later read for every size). ffmpeg renders the sizes; this script packs them.

    python3 host/win32/resources/make_app_icon.py [logo.png] [app_icon.ico]
"""

import pathlib
import struct
import subprocess
import sys

SIZES = (16, 32, 48, 256)

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_LOGO = HERE.parents[2] / "assets" / "images" / "png" / "logo.png"
DEFAULT_ICON = HERE / "app_icon.ico"


def render_png(logo: pathlib.Path, size: int) -> bytes:
    """The logo scaled to size x size pixels, as a 32-bit RGBA PNG."""
    return subprocess.run(
        ["ffmpeg", "-v", "error", "-i", str(logo),
         "-vf", f"scale={size}:{size}:flags=lanczos", "-pix_fmt", "rgba",
         "-frames:v", "1", "-f", "image2pipe", "-vcodec", "png", "-"],
        check=True, stdout=subprocess.PIPE).stdout


def pack_icon(images: list[tuple[int, bytes]]) -> bytes:
    """An ICO file: the directory header, one 16-byte entry per image, then the images."""
    header = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 = icon, count
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        data += png
        offset += len(png)
    return header + entries + data


def main() -> int:
    logo = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_LOGO
    icon = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_ICON
    icon.write_bytes(pack_icon([(size, render_png(logo, size)) for size in SIZES]))
    print(f"wrote {icon}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
