#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the whole test suite:
#   1. the CI build (optimised, warnings as errors) and all its tests;
#   2. the layout check;
#   3. install into a temporary prefix and build a consumer through
#      find_package and through pkg-config;
#   4. the AddressSanitizer + UndefinedBehaviorSanitizer build and all its tests;
#   5. the ThreadSanitizer build and the thread and bad-input tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
export CTEST_PARALLEL_LEVEL=$jobs

cmake --preset ci
cmake --build --preset ci
ctest --preset ci

bash scripts/check-format.sh
bash scripts/check-install.sh build/ci

for preset in asan tsan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
