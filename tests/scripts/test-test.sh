#!/usr/bin/env bash
# Runs scripts/test on a copy of the checkout's scripts, with stand-ins for apt, dpkg, cmake and xvfb-run
# (see standins.sh), scripts/mingw-libs and scripts/test-windows, and the real ctest over build folders
# that each hold one passing unit test, but for the one the case leaves without any. Checks that a ctest
# run that found no test fails the whole run before the Windows checks, that with tests everywhere the
# run reaches them, and that each run lists the tests it skipped with the reasons they gave.
#
#   test-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"
standin_scratch "$checkout"
export STANDIN_DPKG=installed STANDIN_CMAKE=build
for script in mingw-libs test-windows; do
    printf '#!/bin/sh\necho "%s" >> "$STANDIN_LOG"\n' "$script" > "$copy/scripts/$script"
done

skips=0
case "$case" in
    GoesOnToTheWindowsChecksWhereEveryBuildHasTests) empty="" ;;
    ListsTheSkippedTestsWithTheirReasons) empty="" skips=1 ;;
    FailsWhereABuildHasNoTests/Release) empty=build ;;
    FailsWhereABuildHasNoTests/ThreadSanitizer) empty=build-tsan ;;
    FailsWhereABuildHasNoTests/AddressSanitizer) empty=build-asan ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
for build in build build-tsan build-asan; do
    mkdir -p "$copy/$build"
    [ "$build" != "$empty" ] || continue
    printf 'add_test(Passes "/bin/true")\nset_tests_properties(Passes PROPERTIES LABELS unit)\n' \
        > "$copy/$build/CTestTestfile.cmake"
    [ $skips -eq 1 ] || continue
    # A script that skips as the name-server test's does, and a parameterised GoogleTest case as the
    # discovered ones do, its name going on with its parameter.
    cat >> "$copy/$build/CTestTestfile.cmake" <<'TESTS'
add_test(ScriptSkips "/bin/sh" "-c" "echo 'skipped: no mount namespace here: Operation not permitted'; exit 77")
set_tests_properties(ScriptSkips PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
add_test([=[Cases/Suite.CaseSkips/Wide  # GetParam() = Wide]=] "/bin/sh" "-c" "printf '%s\\n' '[ RUN      ] Cases/Suite.CaseSkips/Wide' 'Loading something' 'case.cpp:12: Skipped' 'needs an X display' '' '[  SKIPPED ] Cases/Suite.CaseSkips/Wide (0 ms)'")
set_tests_properties([=[Cases/Suite.CaseSkips/Wide  # GetParam() = Wide]=] PROPERTIES LABELS unit SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
TESTS
done

run_script "$copy/scripts/test"
if [ -z "$empty" ]; then
    [ $status -eq 0 ] || fail "exit $status"
    grep -qx "test-windows" "$STANDIN_LOG" || fail "the Windows checks were not reached"
    [ "$(grep -c "100% tests passed" "$scratch/output.log")" -eq 3 ] || fail "not every build's tests ran"
    if [ $skips -eq 1 ]; then
        for line in "  ScriptSkips: no mount namespace here: Operation not permitted" \
                    "  Cases/Suite.CaseSkips/Wide: needs an X display"; do
            [ "$(grep -cxF -- "$line" "$scratch/output.log")" -eq 3 ] || fail "not said after every run: $line"
        done
    else
        ! grep -q "^Skipped:" "$scratch/output.log" || fail "skips listed where none were"
    fi
else
    [ $status -ne 0 ] || fail "it did not fail"
    ! grep -qx "test-windows" "$STANDIN_LOG" || fail "it went on to the Windows checks"
    grep -q "^Test project .*/checkout/$empty\$" "$scratch/output.log" || fail "ctest was not run in $empty"
    grep -qF "No tests were found" "$scratch/output.log" || fail "not said: No tests were found"
fi
[ $failures -eq 0 ] || exit 1
echo "scripts/test: $case as expected"
