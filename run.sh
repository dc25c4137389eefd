#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool with its built-in simulated device.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kx9config
exec build/app/kx9config --demo "$@"
