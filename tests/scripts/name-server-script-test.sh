#!/usr/bin/env bash
# Runs tests/host/silent-name-server-test.sh with a stand-in for the host test program, and checks when it
# skips (77) and what it says: without root, and as root where no mount namespace with a resolv.conf of its
# own can be made (unshare or the bind mount refused, through the stand-ins; and really, with the
# CAP_SYS_ADMIN capability dropped as a default container drops it). Where it can, it runs the case with
# the resolver's tries set long, and fails when the case fails or is not run.
#
#   name-server-script-test.sh CHECKOUT CASE
set -euo pipefail
checkout="$1" case="$2"
source "$(dirname "$0")/standins.sh"
standin_scratch "$checkout"
# It runs the case its filter names, as GoogleTest does, or, as with a filter that names no case, none.
cat > "$scratch/host-tests" <<'PROGRAM'
#!/usr/bin/env bash
echo "host-tests $* with name server ${REBOUNDA_SILENT_NAME_SERVER:-none}" >> "$STANDIN_LOG"
[ -n "${STANDIN_NO_CASE:-}" ] || echo "[ RUN      ] ${1#--gtest_filter=}"
exit "${STANDIN_PROGRAM_STATUS:-0}"
PROGRAM
chmod +x "$scratch/host-tests"

run=("$checkout/tests/host/silent-name-server-test.sh" "$scratch/host-tests")
expect_status=77 expect_output=() reaches_program=0
case "$case" in
    SkipsWithoutRoot)
        export STANDIN_UID=1000
        expect_output=("skipped: a name server of the test's own needs root") ;;
    SkipsAsRootWhereUnshareIsRefused)
        export STANDIN_UID=0 STANDIN_UNSHARE="Operation not permitted"
        expect_output=("skipped: no mount namespace with a resolv.conf of its own can be made here"
                       "unshare: unshare failed: Operation not permitted") ;;
    SkipsAsRootWhereTheBindMountIsRefused)
        export STANDIN_UID=0 STANDIN_MOUNT="mount: /etc/resolv.conf: permission denied."
        expect_output=("skipped: no mount namespace with a resolv.conf of its own can be made here"
                       "mount: /etc/resolv.conf: permission denied.") ;;
    SkipsAsRootWithoutTheSysAdminCapability)
        # The real unshare and mount, as root with the capability a default container lacks dropped.
        [ "$(/usr/bin/id -u)" -eq 0 ] || { echo "skipped: dropping a capability needs root"; exit 77; }
        command -v setpriv > /dev/null || { echo "skipped: needs setpriv"; exit 77; }
        drop=(setpriv --bounding-set=-sys_admin --inh-caps=-sys_admin --)
        refusal="$("${drop[@]}" true 2>&1)" || { echo "skipped: CAP_SYS_ADMIN cannot be dropped here: $refusal"; exit 77; }
        rm "$scratch/bin/unshare" "$scratch/bin/mount"
        run=("${drop[@]}" "${run[@]}")
        expect_output=("skipped: no mount namespace with a resolv.conf of its own can be made here: unshare: ") ;;
    RunsTheCaseWhereTheNamespaceCanBeMade)
        export STANDIN_UID=0
        expect_status=0 reaches_program=1
        expect_output=() ;;
    FailsWhenTheCaseFails)
        export STANDIN_UID=0 STANDIN_PROGRAM_STATUS=1
        expect_status=1 reaches_program=1 ;;
    FailsWhenNoCaseIsRun)
        export STANDIN_UID=0 STANDIN_NO_CASE=1
        expect_status=1 reaches_program=1
        expect_output=("the case Vst3HostTest.ClosingTheEditorWaitsForNoNameServer was not run") ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
run_script "${run[@]}"
[ $status -eq $expect_status ] || fail "exit $status, expected $expect_status"
for line in "${expect_output[@]}"; do
    grep -qF -- "$line" "$scratch/output.log" || fail "not said: $line"
done
if [ $reaches_program -eq 1 ]; then
    grep -qxE "host-tests --gtest_filter=Vst3HostTest\.ClosingTheEditorWaitsForNoNameServer with name server 127(\.[0-9]+){2}\.53" \
        "$STANDIN_LOG" || fail "the case was not run alone with its name server"
    address="$(sed -n 's/^host-tests .* with name server //p' "$STANDIN_LOG")"
    # What the namespace's /etc/resolv.conf says: only the silent name server, tried twice for 10 s; and
    # its /etc/nsswitch.conf, where the machine has one, that host names are asked of it alone.
    expect_bound=("nameserver $address" "options timeout:10 attempts:2")
    [ ! -e /etc/nsswitch.conf ] || expect_bound+=("hosts: dns")
    for line in "${expect_bound[@]}"; do
        grep -qxF "  bound: $line" "$STANDIN_LOG" || fail "no bound file says: $line"
    done
else
    ! grep -q '^host-tests' "$STANDIN_LOG" || fail "the case was run"
fi
[ $failures -eq 0 ] || exit 1
echo "silent-name-server-test.sh: $case as expected"
