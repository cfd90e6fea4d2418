#!/usr/bin/env bash
# Runs the host test that closes the editor during an update check, with a name server that never
# answers: in a mount namespace of its own, /etc/resolv.conf names an address on which the test itself
# takes the queries and answers none, and /etc/nsswitch.conf has host names looked up there alone.
# Needs root (for the namespace and port 53) and the right to make a mount namespace and bind a file in
# it, which a container gives root only with CAP_SYS_ADMIN; skips (77) saying which is missing.
#   silent-name-server-test.sh <host test program>
set -euo pipefail
program="$1"
# A loopback address of this run's own: two runs at once on one machine (two checkouts) would otherwise
# share port 53 there, and one could take the other's queries.
address="127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).53"

if [ "$(id -u)" -ne 0 ] || ! command -v unshare > /dev/null; then
    echo "skipped: a name server of the test's own needs root and unshare"
    exit 77
fi

conf="$(mktemp)" nsswitch="$(mktemp)" output="$(mktemp)"
trap 'rm -f "$conf" "$nsswitch" "$output"' EXIT
# Each try waits 10 s, twice: a close that waited for the resolver would take some 20 s, which no busy
# machine's correct close comes near.
printf 'nameserver %s\noptions timeout:10 attempts:2\n' "$address" > "$conf"
# Host names are looked up by that name server alone, whatever else the machine asks first (its hosts
# file, systemd-resolved, mDNS); its other name services stay as they are.
{ grep -v '^[[:space:]]*hosts:' /etc/nsswitch.conf 2> /dev/null || true; echo "hosts: dns"; } > "$nsswitch"

# Root in a container without CAP_SYS_ADMIN (Docker's and Podman's default) may make neither the
# namespace nor the bind mount in it. Tried alone first, so that only that skips, and a fault of the
# test itself still fails.
if ! refusal="$(unshare -m sh -c 'mount --bind "$1" /etc/resolv.conf' _ "$conf" 2>&1)"; then
    echo "skipped: no mount namespace with a resolv.conf of its own can be made here: ${refusal:-no reason given}"
    exit 77
fi

case=Vst3HostTest.ClosingTheEditorWaitsForNoNameServer
status=0
# The resolver's options come from the bound file alone, not from variables of the caller's.
unshare -m sh -c 'mount --bind "$1" /etc/resolv.conf && { [ ! -e /etc/nsswitch.conf ] || mount --bind "$2" /etc/nsswitch.conf; } \
    && exec env -u RES_OPTIONS -u LOCALDOMAIN -u HOSTALIASES REBOUNDA_SILENT_NAME_SERVER="$3" "$4" \
    --gtest_filter="$5"' _ "$conf" "$nsswitch" "$address" "$program" "$case" 2>&1 | tee "$output" || status=$?
# A filter that names no case runs none, and passes: the case must be seen to run.
grep -qxF "[ RUN      ] $case" "$output" || { echo "the case $case was not run"; exit 1; }
exit $status
