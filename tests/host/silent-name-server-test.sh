#!/usr/bin/env bash
# Runs the host test that closes the editor during an update check, with a name server that never
# answers: in a mount namespace of its own, /etc/resolv.conf names an address on which the test itself
# takes the queries and answers none. Needs root (for the namespace and port 53); skips (77) without.
#   silent-name-server-test.sh <host test program>
set -euo pipefail
program="$1"
address=127.0.83.53

if [ "$(id -u)" -ne 0 ] || ! command -v unshare > /dev/null; then
    echo "skipped: a name server of the test's own needs root and unshare"
    exit 77
fi

conf="$(mktemp)"
trap 'rm -f "$conf"' EXIT
printf 'nameserver %s\n' "$address" > "$conf"

unshare -m sh -c 'mount --bind "$1" /etc/resolv.conf && exec env REBOUNDA_SILENT_NAME_SERVER="$2" "$3" \
    --gtest_filter=Vst3HostTest.ClosingTheEditorWaitsForNoNameServer' _ "$conf" "$address" "$program"
