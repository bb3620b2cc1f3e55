#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs the whole test suite: the
# normal build and its Debian package, all of it again under AddressSanitizer and UBSan and
# under ThreadSanitizer, and the fuzz targets over their seeds.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/check-format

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

# Everything again under ThreadSanitizer, the window included. Qt itself is not built for it:
# tests/tsan.supp says what that hides.
build build-tsan -DPELLUCOR_WITH_QT=ON -DPELLUCOR_BENCH=OFF -DPELLUCOR_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 \
suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j2 --timeout 600

# The fuzz targets (clang only), each run once over its seeds; no fuzzing time. Only they
# and what they link are built.
CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELLUCOR_WITH_QT=OFF -DPELLUCOR_BENCH=OFF -DPELLUCOR_FUZZ=ON >/dev/null
ninja -C build-fuzz -j2 fuzzers
ctest --test-dir build-fuzz --output-on-failure --timeout 600 -L fuzz
