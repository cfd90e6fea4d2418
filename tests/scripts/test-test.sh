#!/usr/bin/env bash
# Runs scripts/test on a copy of the checkout's scripts, with stand-ins for apt, dpkg, cmake and xvfb-run
# (see standins.sh), scripts/mingw-libs and scripts/test-windows, and the real ctest over build folders
# that each hold one passing unit test, but for the one the case leaves without any. Checks that a ctest
# run that found no test fails the whole run before the Windows checks, and that with tests everywhere
# the run reaches them.
#
#   test-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"
standin_scratch "$checkout"
export STANDIN_DPKG=installed STANDIN_CMAKE=build
: > "$STANDIN_LOG"
for script in mingw-libs test-windows; do
    printf '#!/bin/sh\necho "%s" >> "$STANDIN_LOG"\n' "$script" > "$scratch/checkout/scripts/$script"
done

case "$case" in
    GoesOnToTheWindowsChecksWhereEveryBuildHasTests) empty="" ;;
    FailsWhereABuildHasNoTests/Release) empty=build ;;
    FailsWhereABuildHasNoTests/ThreadSanitizer) empty=build-tsan ;;
    FailsWhereABuildHasNoTests/AddressSanitizer) empty=build-asan ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
for build in build build-tsan build-asan; do
    mkdir -p "$scratch/checkout/$build"
    [ "$build" != "$empty" ] || continue
    printf 'add_test(Passes "/bin/true")\nset_tests_properties(Passes PROPERTIES LABELS unit)\n' \
        > "$scratch/checkout/$build/CTestTestfile.cmake"
done

set +e
"$scratch/checkout/scripts/test" > "$scratch/output.log" 2>&1
status=$?
set -e
sed 's/^/  /' "$scratch/output.log"
echo "calls:"
sed 's/^/  /' "$STANDIN_LOG"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
if [ -z "$empty" ]; then
    [ $status -eq 0 ] || fail "exit $status"
    grep -qx "test-windows" "$STANDIN_LOG" || fail "the Windows checks were not reached"
    [ "$(grep -c "100% tests passed" "$scratch/output.log")" -eq 3 ] || fail "not every build's tests ran"
else
    [ $status -ne 0 ] || fail "it did not fail"
    ! grep -qx "test-windows" "$STANDIN_LOG" || fail "it went on to the Windows checks"
    grep -q "^Test project .*/checkout/$empty\$" "$scratch/output.log" || fail "ctest was not run in $empty"
    grep -qF "No tests were found" "$scratch/output.log" || fail "not said: No tests were found"
fi
[ $failures -eq 0 ] || exit 1
echo "scripts/test: $case as expected"
