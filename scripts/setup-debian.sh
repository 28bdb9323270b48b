#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and measure
# veltrin_blas.  Runs apt-get as root (through sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config binutils   # toolchain
  dpkg-dev patch xz-utils ca-certificates                 # apt-get source of the kernel
  liblapacke-dev                                          # LAPACKE, linked in statically
  libblas-dev                                             # CBLAS for the system-kernel build
  googletest libgtest-dev libbenchmark-dev                # tests and benchmarks
  clang-format                                            # layout check
  python3 python3-matplotlib                              # benchmark table and plot
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${packages[@]}" >/dev/null
