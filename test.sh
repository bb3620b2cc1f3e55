#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the normal build and its
# Debian package, all of it again under AddressSanitizer and UBSan, and the threaded core under
# ThreadSanitizer.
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
# The Debian package made from that build, unpacked and tried.
tests/package/package-test.sh build

# Everything again under AddressSanitizer and UBSan, the window included.
build build-asan -DPELLUCOR_BENCH=OFF -DPELLUCOR_SANITIZE=address,undefined
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j2 --timeout 600

# The threaded core under ThreadSanitizer.
core=(-DPELLUCOR_WITH_QT=OFF -DPELLUCOR_BENCH=OFF)
build build-tsan "${core[@]}" -DPELLUCOR_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j2 --timeout 600 -L filter
