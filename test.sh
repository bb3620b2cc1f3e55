#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the normal build, the
# core under AddressSanitizer and UBSan, and the threaded core under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps

build() {  # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    ninja -C "$dir" -j2
}

export QT_QPA_PLATFORM=offscreen
build build
ctest --test-dir build --output-on-failure -j2 --timeout 600

core=(-DPELLUCOR_WITH_QT=OFF -DPELLUCOR_BENCH=OFF)
build build-asan "${core[@]}" -DPELLUCOR_SANITIZE=address,undefined
ctest --test-dir build-asan --output-on-failure -j2 --timeout 600

build build-tsan "${core[@]}" -DPELLUCOR_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j2 --timeout 600 -L filter
