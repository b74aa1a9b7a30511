#!/usr/bin/env bash
# Runs that start at the same moment each get a display of their own: a run that shared another's
# display would see that run's windows and the input its hook tests inject.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(mktemp -d)"
. "$ROOT/scripts/wine-env.sh"
trap 'rm -rf "$BUILD"' EXIT
runs=4
for i in $(seq $runs); do
    (
        unset DISPLAY
        wine_env_xvfb
        # Held until every run has started, so that all of them compete for the same numbers.
        sleep 2
        lock="$(tr -d ' \n' <"/tmp/.X${DISPLAY#:}-lock" 2>/dev/null)"
        alive=no
        kill -0 "$_XVFB_PID" 2>/dev/null && alive=yes
        echo "$DISPLAY $_XVFB_PID $lock $alive" >"$BUILD/run$i"
        kill "$_XVFB_PID" 2>/dev/null
    ) &
done
wait
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }
cat "$BUILD"/run*
check "every run reported" test "$(cat "$BUILD"/run* | wc -l)" = "$runs"
check "every run has a display of its own" test "$(cut -d' ' -f1 "$BUILD"/run* | sort -u | wc -l)" = "$runs"
check "every display is held by the server its run started" \
    test -z "$(awk '$2 != $3 || $4 != "yes"' "$BUILD"/run*)"
exit $failures
