#!/usr/bin/env bash
# Installs a configured build into a temporary prefix and builds and runs a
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
