#!/usr/bin/env bash
# Starts the built standalone app on a virtual display of its own, as a musician would, and checks
# that its window shows the whole editor: 800 x 600 below the window's title bar, with the walls'
# handles drawn in the accent colour where the editor puts them.
#
#   standalone-window-test.sh APP OUTPUT.png
set -euo pipefail
app="$1"
shot="$2"

command -v Xvfb > /dev/null || { echo "needs Xvfb"; exit 77; }

home="$(mktemp -d)"
cleanup() {
    for process in ${pid:-} ${server:-}; do
        kill "$process" 2> /dev/null || true
        wait "$process" 2> /dev/null || true
    done
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

# A virtual display of its own: other tests open windows at the same time, some of them named
# Rebounda too, and the picture below is taken of the whole screen.
for number in $(shuf -i 200-999 -n 20); do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp > "$home/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 1 50); do
        xdpyinfo -display ":$number" > /dev/null 2>&1 && break
        kill -0 "$server" 2> /dev/null || break
        sleep 0.1
    done
    if xdpyinfo -display ":$number" > /dev/null 2>&1; then
        export DISPLAY=":$number"
        break
    fi
    wait "$server" 2> /dev/null || true
    server=""
done
[ -n "${server:-}" ] || { echo "no virtual display could be started"; cat "$home/xvfb.log"; exit 1; }

"$app" > "$home/app.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 100); do
    window="$(xwininfo -root -tree 2> /dev/null | awk '/"Rebounda"/ { print $1; exit }')"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window named Rebounda appeared"; cat "$home/app.log"; exit 1; }

sleep 2
kill -0 "$pid" || { echo "the app ended early"; cat "$home/app.log"; exit 1; }

# The whole screen, cut to the window: capturing the window itself makes ImageMagick raise it and
# wait for it while holding the X server, which can stall the app.
read -r x y width height < <(xwininfo -id "$window" \
    | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
           /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
import -silent -window root -crop "${width}x${height}+${x}+${y}" +repage "$shot"
echo "window $width x $height, picture in $shot"
[ "$width" -ge 800 ] && [ "$height" -ge 600 ] || { echo "the window is smaller than the editor"; exit 1; }

# The editor fills the window's bottom 800 x 600 (inside a one-pixel border); a handle's middle at
# (343, 575) in the editor is the accent colour 0xff20b2aa at alpha 0.4 over black: about (13, 71, 68).
left=$(( (width - 800) / 2 ))
top=$(( height - 600 - left ))
pixel="$(convert "$shot" -format "%[fx:int(255*p{$((left + 343)),$((top + 575))}.r)] %[fx:int(255*p{$((left + 343)),$((top + 575))}.g)] %[fx:int(255*p{$((left + 343)),$((top + 575))}.b)]" info:)"
read -r r g b <<< "$pixel"
echo "handle pixel: $r $g $b"
close() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 6 ]; }
close "$r" 13 && close "$g" 71 && close "$b" 68 || { echo "the wall handle is not where the editor draws it"; exit 1; }
