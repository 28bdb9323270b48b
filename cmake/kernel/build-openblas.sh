#!/usr/bin/env bash
# Builds the BLAS/LAPACK kernel that the library links statically: OpenBLAS
# from Debian's source package, serial (it computes on the caller's thread)
# and thread-safe (its buffer pool is locked), with every x86-64 code path
# from SSE3 to AVX-512 chosen at run time.
#
# usage: build-openblas.sh <install-dir> <jobs>
#
# Leaves <install-dir>/lib/libopenblas.a, its headers in <install-dir>/include,
# OpenBLAS's licence and Debian's copyright file for the package in
# <install-dir>/share (the library carries OpenBLAS in binary form, so these
# ship with it), and the exact source version in <install-dir>/VERSION.
# Writes <install-dir>/DONE last, so an interrupted build is never taken for
# a finished one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
jobs=${2:-2}

rm -rf "$prefix"
mkdir -p "$prefix/src" "$prefix/lib"

"$here/fetch-debian-source.sh" openblas 0.3.21 "$prefix/src"
src=$(find "$prefix/src" -mindepth 1 -maxdepth 1 -type d -name 'openblas-0.3.21*' | head -n 1)

patch -d "$src" -p1 --forward --quiet <"$here/openblas-getrs-info.patch"

# USE_THREAD=0 USE_LOCKING=1: no thread pool of its own, safe to call from
#   several threads at once.
# NO_LAPACKE=1: LAPACKE comes from Debian's liblapacke-dev.
# NOFORTRAN=1: target libs builds no Fortran; this keeps libgfortran out.
# NO_SHARED=1, target libs: only the static archive, with BLAS, CBLAS and
#   OpenBLAS's own DGETRF/DGETRS (and the few LAPACK routines it carries).
options=(
  USE_THREAD=0 USE_LOCKING=1
  DYNAMIC_ARCH=1 TARGET=PRESCOTT DYNAMIC_LIST="NEHALEM SANDYBRIDGE HASWELL ZEN SKYLAKEX"
  NO_LAPACKE=1 NOFORTRAN=1 NO_AFFINITY=1 NO_WARMUP=1 NO_SHARED=1
  NEED_PIC=1
)
make -C "$src" -j"$jobs" -s "${options[@]}" libs
# install adds the kernel's own cblas.h and openblas_config.h.
make -C "$src" -s "${options[@]}" PREFIX="$prefix/install" install >/dev/null

mkdir -p "$prefix/include"
cp "$prefix/install/include/cblas.h" "$prefix/install/include/openblas_config.h" "$prefix/include/"
cp "$prefix/install/lib/libopenblas.a" "$prefix/lib/libopenblas.a"
mkdir -p "$prefix/share"
cp "$src/LICENSE" "$prefix/share/LICENSE"
cp "$src/debian/copyright" "$prefix/share/copyright"
dpkg-parsechangelog -l "$src/debian/changelog" -S Version >"$prefix/VERSION"
rm -rf "$prefix/src" "$prefix/install"
touch "$prefix/DONE"
