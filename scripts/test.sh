#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the whole test suite:
#   1. the CI build (optimised, warnings as errors) and all its tests;
#   2. the layout check;
#   3. install into a temporary prefix, check the licence notices and build a
#      consumer through find_package and through pkg-config;
#   4. the build against the machine's packaged LAPACKE and CBLAS
#      (-DVELTRIN_BLAS_KERNEL=system): the whole tree, its interface test,
#      the example program and the install check (the packaged kernels do not
#      meet the library's conditions, so its full suite is not run);
#   5. the AddressSanitizer + UndefinedBehaviorSanitizer build and all its tests;
#   6. the ThreadSanitizer build and the thread and bad-input tests.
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

cmake --preset system
cmake --build --preset system
ctest --preset system
build/system/examples/solve_system
bash scripts/check-install.sh build/system

for preset in asan tsan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
