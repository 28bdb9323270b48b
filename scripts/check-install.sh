#!/usr/bin/env bash
# Installs a configured build into a temporary prefix, checks that the
# licence notices of a bundled kernel are installed, and builds and runs a
# small consumer against it, once through find_package(veltrin_blas) and once
# through pkg-config.
#
# usage: check-install.sh <build-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

# The bundled kernel's licences: the NOTICE names every copyright holder, and
# the full licence file it points to reproduces the notice and disclaimer.
if grep -q '^VELTRIN_BLAS_KERNEL:STRING=bundled$' "$build/CMakeCache.txt"; then
  docdir=$(find "$prefix" -type d -path '*/doc/veltrin_blas' | head -n 1)
  if [ -z "$docdir" ]; then
    echo "install check: no doc/veltrin_blas directory in the install" >&2
    exit 1
  fi
  # holder|file with its licence
  for entry in "The OpenBLAS Project|LICENSE.OpenBLAS" \
    "University of Texas at Austin|copyright.OpenBLAS" \
    "University of Tennessee|copyright.LAPACK" \
    "Intel Corp|copyright.LAPACK"; do
    holder=${entry%%|*}
    file=$docdir/${entry#*|}
    for where in "$docdir/NOTICE" "$file"; do
      if [ ! -f "$where" ]; then
        echo "install check: ${where#"$prefix"/} is not installed" >&2
        exit 1
      fi
      if ! grep -q "$holder" "$where"; then
        echo "install check: ${where#"$prefix"/} does not name $holder" >&2
        exit 1
      fi
    done
    if ! grep -q 'Redistributions in binary form must reproduce' "$file" ||
      ! grep -qi 'PROVIDED BY THE' "$file"; then
      echo "install check: ${file#"$prefix"/} lacks the licence's conditions or disclaimer" >&2
      exit 1
    fi
  done
fi

# CMake package.
cmake -S tests/install -B "$prefix/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer-build" >/dev/null
"$prefix/consumer-build/consumer"

# pkg-config.
pc_dir=$(dirname "$(find "$prefix" -name veltrin_blas.pc | head -n 1)")
export PKG_CONFIG_PATH=$pc_dir
libdir=$(pkg-config --variable=libdir veltrin_blas)
# shellcheck disable=SC2046
c++ -std=c++17 tests/install/consumer.cpp -o "$prefix/consumer-pc" \
  $(pkg-config --cflags --libs veltrin_blas) -Wl,-rpath,"$libdir"
"$prefix/consumer-pc"
echo "install check: ok"
