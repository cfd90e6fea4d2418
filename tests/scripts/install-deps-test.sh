#!/usr/bin/env bash
# Runs one of the scripts on a copy of the checkout's scripts, with stand-ins for apt, dpkg and sudo (see
# standins.sh) and a cmake that ends the script at its first build step, and checks from their record what
# its install step asked apt for: a Linux script only the Linux build's packages, no MinGW, no Wine, no
# dpkg-dev, no source package, and never scripts/mingw-libs; a Windows one the Windows toolchain and the
# Windows libraries; scripts/test both, in one apt run; nothing at all when nothing is missing.
#
#   install-deps-test.sh CHECKOUT SCRIPT USER DPKG
#
# USER is root or user (then apt runs through sudo); DPKG is what dpkg-query says of every package
# (unknown, not-installed or installed).
set -euo pipefail
checkout="$1" script="$2" user="$3" answer="$4"
source "$(dirname "$0")/standins.sh"

standin_scratch "$checkout"
export STANDIN_DPKG="$answer" STANDIN_CMAKE=stop
[ "$user" = root ] && export STANDIN_UID=0 || export STANDIN_UID=1000
# The Windows libraries' own build is tested by itself (mingw-libs-test.sh); here only whether it is reached.
printf '#!/bin/sh\necho "mingw-libs" >> "$STANDIN_LOG"\n' > "$copy/scripts/mingw-libs"
# As after installing the Linux build's packages alone: dpkg-dev comes with the Windows build's, which the
# stand-in apt never installs.
path_without dpkg-architecture

run_script "$copy/scripts/$script"
installs="$(grep '^apt-get .*install' "$STANDIN_LOG" || true)"
asks_for() { [[ " $(echo $installs) " == *" $1 "* ]]; }

# Every script builds after installing: the stand-in cmake ends it there.
grep -q '^cmake ' "$STANDIN_LOG" || fail "$script stopped before its build (exit $status)"
! grep -Eq '^apt-get( -[^ ]+)* source( |$)|^apt-cache' "$STANDIN_LOG" || fail "$script asked apt for a source package"

linux=0 windows=0
case "$script" in
    run|bench) linux=1 ;;
    build-windows|test-windows) windows=1 ;;
    test) linux=1 windows=1 ;;
    *) echo "unknown script $script"; exit 2 ;;
esac

if [ "$answer" = installed ]; then
    ! grep -q '^apt-get\|^sudo' "$STANDIN_LOG" || fail "apt was run though every package is installed"
else
    [ "$(grep -c '^apt-get .*install' "$STANDIN_LOG")" -eq 1 ] || fail "not exactly one apt-get install"
    grep -q '^apt-get .*update' "$STANDIN_LOG" || fail "no apt-get update before the install"
    if [ "$user" = root ]; then
        ! grep -q '^sudo' "$STANDIN_LOG" || fail "sudo was used as root"
    else
        [ "$(grep -c '^sudo .*apt-get' "$STANDIN_LOG")" -eq 2 ] \
            || fail "apt-get update and install not run through sudo"
    fi
    for package in cmake juce-modules-source libgtest-dev xvfb; do
        asks_for "$package" || fail "$package not asked for"
    done
    for package in g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
                   libz-mingw-w64-dev wine wine64 dpkg-dev; do
        if [ $windows -eq 1 ]; then
            asks_for "$package" || fail "$package not asked for"
        else
            ! asks_for "$package" || fail "$package asked for, which only the Windows build needs"
        fi
    done
    if [ $linux -eq 1 ]; then
        asks_for libbenchmark-dev || fail "libbenchmark-dev not asked for"
    fi
    if [ $windows -eq 0 ]; then
        ! asks_for build-essential || fail "build-essential asked for, which brings dpkg-dev"
    fi
fi
if [ $windows -eq 1 ]; then
    grep -q '^mingw-libs' "$STANDIN_LOG" || fail "scripts/mingw-libs not run"
else
    ! grep -q '^mingw-libs' "$STANDIN_LOG" || fail "scripts/mingw-libs run for the Linux build"
fi

[ $failures -eq 0 ] || exit 1
echo "scripts/$script asked apt for what its build needs, and no more"
