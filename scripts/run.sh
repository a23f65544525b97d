#!/usr/bin/env bash
# Builds Orvane (optimised) and starts it. Installs what the build needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build/release -j2 --target orvane orvanectl
exec build/release/bin/orvane "$@"
