// Makes one rejected call per reporting entry point and then carries on:
// the process must survive every report, and its standard output must hold
// exactly one line per rejected call, in order, before its own last line.
#include <veltrin_blas/veltrin_blas.hpp>

#include <cstdio>

int main() {
  double a[4] = {1, 2, 3, 4};
  double b[2] = {1, 1};
  int ipiv[2] = {0, 0};

  int const factor = _dgetrf(-1, 2, a, 2, ipiv);
  int const solve = _dgetrs('X', 2, 1, a, 2, ipiv, b, 2);
  _dgemv('N', 2, 2, 1.0, a, 1, b, 1, 0.0, b, 1);
  // Not rejected: no report.
  _dgemv('x', -1, -1, 1.0, nullptr, 0, nullptr, 0, 0.0, nullptr, 0);
  double const norm = _dnrm2(2, b, 0);

  std::printf("carried on: %d %d %s\n", factor, solve, norm >= 0.0 ? "norm" : "no-norm");
  return (factor == -2 && solve == -2 && b[0] == 1.0 && b[1] == 1.0) ? 0 : 1;
}
