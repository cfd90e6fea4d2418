#!/usr/bin/env bash
# Runs scripts/run without a display on a copy of the checkout's scripts, whose build folder holds
# stand-ins for the app and the screenshot tool, with stand-ins for apt, dpkg, cmake, xvfb-run and import
# (see standins.sh). Checks that it names each screenshot only once the file is there, and otherwise
# fails saying why: import failed or made an empty file, the app ended before it was photographed, the
# picture with notes playing was not made.
#
#   run-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"
standin_scratch "$checkout"
export STANDIN_DPKG=installed STANDIN_CMAKE=build
unset DISPLAY

artefacts="$copy/build/Rebounda_artefacts/Release"
mkdir -p "$artefacts/VST3/Rebounda.vst3/Contents/x86_64-linux" "$artefacts/Standalone" "$copy/build/tests"
echo "the plug-in stand-in" > "$artefacts/VST3/Rebounda.vst3/Contents/x86_64-linux/Rebounda.so"
# The app runs until it is ended (never longer than the case), or crashes at once.
cat > "$artefacts/Standalone/Rebounda" <<'STANDIN'
#!/usr/bin/env bash
echo "app started" >> "$STANDIN_LOG"
if [ "${STANDIN_APP:-runs}" = crashes ]; then
    echo "Segmentation fault (the app stand-in's)" >&2
    exit 139
fi
exec sleep 30
STANDIN
cat > "$copy/build/tests/rebounda_standalone_screenshot" <<'STANDIN'
#!/usr/bin/env bash
echo "screenshot tool $*" >> "$STANDIN_LOG"
[ "${STANDIN_PLAYING:-picture}" = none ] || echo "the screenshot tool stand-in's picture" > "$1"
STANDIN
chmod +x "$artefacts/Standalone/Rebounda" "$copy/build/tests/rebounda_standalone_screenshot"

shot="$copy/build/rebounda-standalone.png"
playing="$copy/build/rebounda-standalone-playing.png"
passes=0 named=() unnamed=() expect_output=()
case "$case" in
    NamesBothScreenshotsWhenMade)
        passes=1 named=("Screenshot: $shot" "Screenshot with notes playing: $playing") ;;
    FailsSayingWhy/WhereImportFails)
        export STANDIN_IMPORT="import: unable to open X server \`:99'."
        unnamed=("Screenshot: " "Screenshot with notes playing: ")
        expect_output=("import: unable to open X server" "import failed (exit 1)"
                       "No screenshot of the app was made") ;;
    FailsSayingWhy/WhereImportMakesAnEmptyFile)
        export STANDIN_IMPORT=empty
        unnamed=("Screenshot: " "Screenshot with notes playing: ")
        expect_output=("No screenshot of the app was made: $shot is missing or empty") ;;
    FailsSayingWhy/WhereTheAppEndsBeforeItsScreenshot)
        export STANDIN_APP=crashes
        unnamed=("Screenshot: " "Screenshot with notes playing: ")
        expect_output=("Segmentation fault (the app stand-in's)" "the app ended before its screenshot (exit 139)"
                       "No screenshot of the app was made") ;;
    FailsSayingWhy/WhereNoScreenshotWithNotesPlayingIsMade)
        export STANDIN_PLAYING=none
        named=("Screenshot: $shot") unnamed=("Screenshot with notes playing: ")
        expect_output=("No screenshot with notes playing was made: $playing is missing or empty") ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
run_script "$copy/scripts/run"
if [ $passes -eq 1 ]; then
    [ $status -eq 0 ] || fail "exit $status"
else
    [ $status -ne 0 ] || fail "it did not fail"
fi
grep -q "^app started" "$STANDIN_LOG" || fail "the app was not started"
for line in "${named[@]}"; do
    grep -qxF -- "$line" "$scratch/output.log" || fail "not named: $line"
    [ -s "${line#*: }" ] || fail "named, but not there: ${line#*: }"
done
for line in "${unnamed[@]}"; do
    ! grep -q "^$line" "$scratch/output.log" || fail "named though not made: $line"
done
for line in "${expect_output[@]}"; do
    grep -qF -- "$line" "$scratch/output.log" || fail "not said: $line"
done
if [ "${STANDIN_APP:-runs}" = crashes ]; then
    ! grep -q "^import" "$STANDIN_LOG" || fail "the app was photographed after it had ended"
fi
[ $failures -eq 0 ] || exit 1
echo "scripts/run: $case as expected"
