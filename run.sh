#!/usr/bin/env bash
# Installs what is missing, builds, and shows the loader at work on a small generated log.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j2 pellucor-cli pellucor-gen
log=build/sample.log
[ -f "$log" ] || ./build/bench/pellucor-gen --seed 1 --lines 2000 --format mixed -o "$log"
./build/src/cli/pellucor-cli "$log" | head -n 40
echo "... $(./build/src/cli/pellucor-cli --count "$log") records; errors only: $(./build/src/cli/pellucor-cli --levels 16 --count "$log")"
