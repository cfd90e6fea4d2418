#!/usr/bin/env bash
# Runs the standalone-window screenshot tool in a throw-away home and checks that it saved a picture of
# the whole window.
#
#   standalone-screenshot-test.sh TOOL OUTPUT.png
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "needs an X display (run under xvfb-run)"
    exit 77
fi
command -v identify > /dev/null || { echo "needs identify"; exit 77; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$2")"
# The picture of an earlier run is never judged.
rm -f "$2"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$1" "$2" > "$home/tool.log" 2>&1 || { tail -n 20 "$home/tool.log"; exit 1; }

grep "balls in flight" "$home/tool.log" || { tail -n 20 "$home/tool.log"; echo "the tool did not say how many balls were in flight"; exit 1; }
# ImageMagick in the C locale: in some others (Turkish) it does not know its own words.
size="$(LC_ALL=C identify -format '%w %h\n' "$2")" || { echo "no picture could be read from $2"; exit 1; }
read -r width height <<< "$size"
echo "picture $width x $height in $2"
[ "$width" -ge 800 ] && [ "$height" -ge 600 ]
