#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the library and runs the example
# calling program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset release
cmake --build --preset release --target solve_system
build/release/examples/solve_system
