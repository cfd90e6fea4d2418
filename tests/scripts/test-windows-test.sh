#!/usr/bin/env bash
# Runs scripts/test-windows on a copy of the checkout's scripts whose scripts/build-windows is a stand-in,
# with stand-ins for id, sudo, mount, the display and Wine (see standins.sh) and the real ctest over the
# build-windows folder the stand-in leaves: one test that records the test volume it is given, or none.
# Checks that the test volume is mounted as root, that where it cannot be the run says why and goes on, that
# a run that found no test fails, and that a DLL Windows lacks is found whatever language objdump speaks and
# however the user's language folds letters.
#
#   test-windows-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"
standin_scratch "$checkout"

# What the Windows build leaves for ctest: a test that records the volume it is given, as a test program
# under Wine would see it, or, built with its tests off, no test at all.
cat > "$copy/scripts/build-windows" <<'STANDIN'
#!/usr/bin/env bash
set -euo pipefail
echo "build-windows $*" >> "$STANDIN_LOG"
build="$(dirname "$0")/../build-windows"
mkdir -p "$build/tests"
[ "${STANDIN_WINDOWS_TESTS:-1}" -eq 1 ] || exit 0
printf '#!/bin/sh\necho "test volume: ${REBOUNDA_TEST_VOLUME:-none}" >> "$STANDIN_LOG"\n' > "$build/tests/volume"
chmod +x "$build/tests/volume"
printf 'add_test(RecordsTheVolume "%s")\n' "$build/tests/volume" > "$build/CTestTestfile.cmake"
STANDIN

passes=1 volume=none expect_output=() unsaid=()
skip_lines=("no small volume could be mounted for the tests' files" "the full-disk cases skip")
case "$case" in
    TheVolumeSkipsSayingWhy/WithoutRootOrSudo)
        export STANDIN_UID=1000
        path_without sudo
        expect_output=("${skip_lines[@]}" "not root, and there is no sudo") ;;
    TheVolumeSkipsSayingWhy/WhereSudoAsksForAPassword)
        export STANDIN_UID=1000 STANDIN_SUDO="sudo: a password is required"
        expect_output=("${skip_lines[@]}" "sudo: a password is required") ;;
    TheVolumeSkipsSayingWhy/AsRootWhereMountIsRefused)
        export STANDIN_UID=0 STANDIN_MOUNT="mount: rebounda-test-volume: permission denied."
        expect_output=("${skip_lines[@]}" "mount: rebounda-test-volume: permission denied.") ;;
    MountsTheVolumeAsRoot)
        export STANDIN_UID=0
        volume=mounted unsaid=("${skip_lines[@]}") ;;
    FailsWhereTheWindowsBuildHasNoTests)
        export STANDIN_UID=0 STANDIN_WINDOWS_TESTS=0
        passes=0 expect_output=("No tests were found" "Windows checks failed: the tests under Wine") ;;
    FindsADllWindowsLacksInTheUsersLanguageToo)
        # objdump speaks the user's language, here Turkish: the DLLs it names must be read all the same, and
        # IMM32.dll known for the system's, though Turkish folds its I to a dotless i. The first DLL judged
        # that Windows lacks is named.
        use_turkish_locale
        export STANDIN_UID=0 STANDIN_DLLS="IMM32.dll KERNEL32.dll libstdc++-6.dll"
        passes=0 expect_output=("needs libstdc++-6.dll, which Windows does not have") ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
run_script "$copy/scripts/test-windows"
if [ $passes -eq 1 ]; then
    [ $status -eq 0 ] || fail "exit $status"
    grep -qx "Windows checks passed" "$scratch/output.log" || fail "the checks did not pass"
    grep -q "^test volume: " "$STANDIN_LOG" || fail "the tests under Wine were not run"
else
    [ $status -ne 0 ] || fail "it did not fail"
    ! grep -q "Windows checks passed" "$scratch/output.log" || fail "it said the checks passed"
fi
for line in "${expect_output[@]}"; do
    grep -qF -- "$line" "$scratch/output.log" || fail "not said: $line"
done
for line in "${unsaid[@]}"; do
    ! grep -qF -- "$line" "$scratch/output.log" || fail "said: $line"
done
case "$volume" in
    mounted)
        grep -q "^mount -t tmpfs .* rebounda-test-volume " "$STANDIN_LOG" || fail "no tmpfs was mounted"
        grep -q "^test volume: Z:/" "$STANDIN_LOG" || fail "the tests were not given the volume" ;;
    none)
        ! grep -q "^test volume: Z:" "$STANDIN_LOG" || fail "the tests were given a volume that is not there" ;;
esac
[ $failures -eq 0 ] || exit 1
echo "scripts/test-windows: $case as expected"
