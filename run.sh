#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer; arguments go to the viewer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j2 pellucor
exec ./build/src/app/pellucor "$@"
