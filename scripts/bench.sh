#!/usr/bin/env bash
# Builds everything as ./test does and runs every benchmark (bench/*.exe) under Wine.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR="$BUILD"
"$ROOT/scripts/setup.sh"
if [ ! -e "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)"
cmake --build "$BUILD" --target program -j "$(nproc)"
. "$ROOT/scripts/wine-env.sh"
wine_env_start display
status=0
shopt -s nullglob
for exe in "$BUILD"/bench/*.exe; do
    echo "== $(basename "$exe")"
    (cd "$(dirname "$exe")" && wine "$exe") || status=1
done
echo "== program"
. "$ROOT/scripts/bench-program.sh" || status=1
exit $status
