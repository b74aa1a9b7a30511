#!/usr/bin/env bash
# The benchmarks read the program's figures from its Linux process. Other prefixes may run a
# program of the same name at the same time: the process found must be the one of this prefix.
# Stand-in processes carry a name of their own, so real programs running elsewhere do not count.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(mktemp -d)"
. "$ROOT/scripts/wine-env.sh"
NAME="WineEnvPidStandIn$$.exe"
stand_in() { WINEPREFIX="$1" bash -c "exec -a '$NAME' sleep 60" </dev/null >/dev/null & pids+=($!); }
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null; rm -rf "$BUILD"; }
trap cleanup EXIT
failures=0
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1 (found '$2', expected '$3')"; failures=$((failures + 1)); fi; }

# The other prefix's process starts first, so it is the first one found by name alone.
stand_in "$BUILD/other-wineprefix"
sleep 0.2
check "a program of another prefix alone is not taken" "$(wine_env_pid "$NAME")" ""
stand_in "$WINEPREFIX"
own=${pids[1]}
sleep 0.2
check "the program of this prefix is taken beside another prefix's" "$(wine_env_pid "$NAME")" "$own"
exit $failures
