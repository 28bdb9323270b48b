#!/usr/bin/env bash
# Builds the optimised library with its benchmarks, runs them, and writes
# the table and plot that the README shows (docs/benchmarks.md and .png,
# and the table again inside README.md).
# Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release -DVELTRIN_BLAS_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset release >/dev/null
mkdir -p docs
build/release/bench/veltrin_blas_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out=build/release/bench-run.json --benchmark_out_format=json "$@"
python="${PYTHON:-/usr/bin/python3}"
[ -x "$python" ] || python=python3
"$python" bench/report.py build/release/bench-run.json docs/benchmarks.md docs/benchmarks.png README.md
