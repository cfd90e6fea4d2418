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

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$2")"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$1" "$2" > "$home/tool.log" 2>&1 || { tail -n 20 "$home/tool.log"; exit 1; }

grep "balls in flight" "$home/tool.log"
read -r width height < <(identify -format '%w %h\n' "$2")
echo "picture $width x $height in $2"
[ "$width" -ge 800 ] && [ "$height" -ge 600 ]
