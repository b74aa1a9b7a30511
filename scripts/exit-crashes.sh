#!/usr/bin/env bash
# Reads CTest's record of the last run (the Testing/Temporary folder) and prints, one a line, the
# failed tests whose GoogleTest output says they passed: their process died after the test, as it
# exited. With --real it prints the other failed tests instead.
set -euo pipefail
want=crashed
if [ "${1:-}" = "--real" ]; then want=real; shift; fi
DIR="$1"
[ -e "$DIR/LastTestsFailed.log" ] || exit 0
# The run's own log; CTest writes the failed and the disabled tests' lists beside it.
log="$(ls -t "$DIR"/LastTest*.log 2>/dev/null | grep -v -e LastTestsFailed -e LastTestsDisabled | head -1)"
cut -d: -f2- "$DIR/LastTestsFailed.log" | while IFS= read -r name; do
    [ -n "$name" ] || continue
    verdict="$(awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Test: " { current = substr($0, index($0, "Test: ") + 6) }
        current == name && /\[  PASSED  \]/ { passed = 1 }
        current == name && /\[  FAILED  \]/ { failed = 1 }
        END { print (passed && !failed) ? "crashed" : "real" }' "$log")"
    if [ "$verdict" = "$want" ]; then echo "$name"; fi
done
exit 0
