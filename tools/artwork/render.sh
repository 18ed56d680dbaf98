#!/bin/sh
# Regenerates the application's artwork under assets/ from the sources in this
# directory. Not part of the build; run it by hand after editing a source:
#
#   tools/artwork/render.sh
#
# Needs: rsvg-convert (librsvg2-bin) and python3. The font step copies the
# Noto Sans Arabic faces from fonts-noto-core and is skipped with a warning
# when that package is not installed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
svg=$here/svg
png=$root/assets/images/png
json=$root/assets/images/json
fonts=$root/assets/fonts

command -v rsvg-convert >/dev/null 2>&1 || {
    echo "render.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
    exit 1
}
command -v python3 >/dev/null 2>&1 || {
    echo "render.sh: python3 not found" >&2
    exit 1
}

mkdir -p "$png" "$json" "$fonts"

# render SOURCE OUTPUT WIDTH HEIGHT
render() {
    rsvg-convert --width "$3" --height "$4" --format png \
        --output "$png/$2" "$svg/$1"
    echo "$png/$2"
}

# Full-window background, wide logo, square logo, home tab illustration.
render bg.svg bg.png 1920 1080
render tamrel.svg tamrel.png 1000 400
render logo.svg logo.png 512 512
render play_logo.svg play_logo.png 800 800

# 128 px monochrome icons: svg/icon_NAME.svg -> NAME.png
for source in "$svg"/icon_*.svg; do
    name=$(basename "$source" .svg)
    render "$name.svg" "${name#icon_}.png" 128 128
done

# 256 px service tiles: svg/tile_NAME.svg -> NAME.png
for source in "$svg"/tile_*.svg; do
    name=$(basename "$source" .svg)
    render "$name.svg" "${name#tile_}.png" 256 256
done

# Lottie animation shown while the network is unreachable.
python3 "$here/no_internet_connection.py" "$json/no_internet_connection.json"

# Arabic UI font (Noto Sans Arabic, SIL OFL 1.1) from fonts-noto-core.
noto=/usr/share/fonts/truetype/noto
copied=0
for weight in Regular Medium SemiBold Bold ExtraBold Black; do
    face=$noto/NotoSansArabic-$weight.ttf
    if [ -f "$face" ]; then
        cp "$face" "$fonts/"
        echo "$fonts/NotoSansArabic-$weight.ttf"
        copied=1
    fi
done
if [ "$copied" = 0 ]; then
    echo "render.sh: warning: $noto/NotoSansArabic-*.ttf not found" \
         "(apt-get install fonts-noto-core); fonts left unchanged" >&2
fi
