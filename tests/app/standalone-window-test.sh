#!/usr/bin/env bash
# Starts the built standalone app on a virtual display of its own, as a musician would, and checks
# that its window shows the whole editor: 800 x 600 below the window's title bar, with the walls'
# handles drawn in the accent colour where the editor puts them. Then clicks the header's Colours
# button and the preset name with the mouse, and checks that the palette and the preset browser
# open. Saves a picture of each state beside OUTPUT.png (-palette.png, -presets.png).
#
#   standalone-window-test.sh APP OUTPUT.png [LAUNCHER]
#
# LAUNCHER runs APP, for the Windows build the Wine wrapper (cmake/wine-run); with one, only the
# window and its first picture are checked.
set -euo pipefail
app="$1"
shot="$2"
launcher=("${@:3}")

for tool in Xvfb xdpyinfo xdotool xwininfo import convert; do
    command -v "$tool" > /dev/null || { echo "needs $tool"; exit 77; }
done
# The pictures of an earlier run are never judged, nor left to be taken for this run's.
pictures=("$shot" "${shot%.png}-palette.png" "${shot%.png}-presets.png")
rm -f "${pictures[@]}"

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
# Rebounda too, and the pictures below are taken of the whole screen.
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
    # A server still starting after that long is given up on, not waited for.
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
    server=""
done
[ -n "${server:-}" ] || { echo "no virtual display could be started"; cat "$home/xvfb.log"; exit 1; }

"${launcher[@]}" "$app" > "$home/app.log" 2>&1 &
pid=$!

# The first window named Rebounda, or nothing: awk reads the whole list, so that xwininfo is never cut
# off mid-way (which pipefail would count as a failure).
find_window() {
    xwininfo -root -tree 2> /dev/null | awk '!found && /"Rebounda"/ { print $1; found = 1 }' || true
}

window=""
for _ in $(seq 1 300); do
    window="$(find_window)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window named Rebounda appeared"; cat "$home/app.log"; exit 1; }

sleep 2
kill -0 "$pid" || { echo "the app ended early"; cat "$home/app.log"; exit 1; }
# Under Wine the first window of that name may be replaced by another as the app starts.
window="$(find_window)"
[ -n "$window" ] || { echo "the window named Rebounda went away"; cat "$home/app.log"; exit 1; }

geometry="$(xwininfo -id "$window" \
    | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
           /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')" \
    || { echo "the window's place and size could not be read"; exit 1; }
read -r x y width height <<< "$geometry"
[[ "$x $y $width $height" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] \
    || { echo "the window's place and size could not be read: $geometry"; exit 1; }
echo "window $width x $height"
[ "$width" -ge 800 ] && [ "$height" -ge 600 ] || { echo "the window is smaller than the editor"; exit 1; }

# The editor fills the window's bottom 800 x 600, inside a one-pixel border.
left=$(( (width - 800) / 2 ))
top=$(( height - 600 - left ))

# ImageMagick runs in the C locale: in others it may not know its own format names (in Turkish, the I
# of "info:" is not the upper case of i), and read nothing.
#
# The whole screen, cut to the window: capturing the window itself makes ImageMagick raise it and
# wait for it while holding the X server, which can stall the app. A picture that cannot be taken fails
# the test, saying why; none is left in its place.
capture() {
    local refusal
    rm -f "$1"
    if ! refusal="$(LC_ALL=C import -silent -window root -crop "${width}x${height}+${x}+${y}" +repage "$1" 2>&1)"; then
        echo "no picture could be taken for $1: ${refusal:-import failed without saying why}"
        exit 1
    fi
    echo "picture in $1"
}

# Whether the picture's pixel at editor point (px, py) is within 10 of the colour r g b; the pixel's
# colour is left in seen.
pixel_matches() {
    local picture="$1" px=$(( left + $2 )) py=$(( top + $3 )) r g b
    # A picture whose pixel cannot be read fails the test at once: that is no colour still to come.
    if ! seen="$(LC_ALL=C convert "$picture" -format \
            "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)] %[fx:int(255*p{$px,$py}.b)]\n" info:)" \
        || ! [[ "$seen" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]]; then
        echo "no colour could be read from $picture${seen:+: $seen}"
        exit 1
    fi
    read -r r g b <<< "$seen"
    for pair in "$r $4" "$g $5" "$b $6"; do
        set -- $pair
        [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 10 ] || return 1
    done
}

# Fails unless the picture's pixel at editor point (px, py) is within 10 of the colour r g b.
expect_pixel() {
    local what="$7"
    pixel_matches "$@" || { echo "$what: $seen"; echo "$what is not drawn where expected"; exit 1; }
    echo "$what: $seen"
}

# Takes the picture until its pixel at editor point (px, py) is within 10 of the colour r g b: how soon
# the app has drawn depends on the machine and how busy it is. Fails when it is not so after 20 s.
capture_showing() {
    local give_up=$(( SECONDS + 20 ))
    capture "$1"
    while ! pixel_matches "$@" && [ $SECONDS -lt $give_up ]; do
        sleep 0.5
        capture "$1"
    done
    expect_pixel "$@"
}

# Clicks an editor point with the mouse.
click() {
    xdotool mousemove $(( x + left + $1 )) $(( y + top + $2 )) click 1
    sleep 1
}

# A handle's middle: the accent colour 0xff20b2aa at alpha 0.4 over black.
capture_showing "$shot" 343 575 13 71 68 "the bottom-left wall handle"

if [ ${#launcher[@]} -gt 0 ]; then
    # Under Wine without a window manager, the clicks xdotool sends do not reach the app's window
    # (tried here); the picture above is the check there.
    echo "clicks not checked under $(basename "${launcher[0]}")"
    exit 0
fi

click 88 15 # Colours
capture_showing "${shot%.png}-palette.png" 56 81 32 178 170 "the palette's first swatch (lightseagreen)"
expect_pixel "${shot%.png}-palette.png" 344 297 255 255 255 "the palette's last swatch (white)"

click 400 500 # outside the palette, which closes it
click 689 15  # the preset name
# The first tile, "Slow Down" (deepskyblue), left of its name.
capture_showing "${shot%.png}-presets.png" 66 136 0 185 247 "the preset browser's first tile"
