// Factorises a small general matrix, solves A*x = b with the factors, and
// checks the solution by its residual ||A*x - b|| / (||A|| ||x||).
#include <veltrin_blas/veltrin_blas.hpp>

#include <cstdio>
#include <vector>

int main() {
  constexpr int n = 4;
  // Column-major: each row of this listing is one column of A.
  std::vector<double> const a_original = {
      4.0,  -2.0, 1.0,  3.0,   // column 0
      -1.0, 5.0,  2.0,  -3.0,  // column 1
      2.0,  1.0,  -6.0, 1.0,   // column 2
      1.0,  3.0,  2.0,  7.0,   // column 3
  };
  std::vector<double> const b = {5.0, 7.0, -1.0, 8.0};

  std::vector<double> lu = a_original;
  std::vector<int> ipiv(n);
  int const factor_status = _dgetrf(n, n, lu.data(), n, ipiv.data());
  if (factor_status != 0) {
    std::printf("_dgetrf returned %d\n", factor_status);
    return 1;
  }

  std::vector<double> x = b;
  int const solve_status = _dgetrs('N', n, 1, lu.data(), n, ipiv.data(), x.data(), n);
  if (solve_status != 0) {
    std::printf("_dgetrs returned %d\n", solve_status);
    return 1;
  }

  // r := A*x - b, formed by _dgemv on the original matrix.
  std::vector<double> r = b;
  _dgemv('N', n, n, 1.0, a_original.data(), n, x.data(), 1, -1.0, r.data(), 1);
  double const residual =
      _dnrm2(n, r.data(), 1) / (_dnrm2(n * n, a_original.data(), 1) * _dnrm2(n, x.data(), 1));

  std::printf("solution of A*x = b:\n");
  for (int i = 0; i < n; ++i) {
    std::printf("  x[%d] = %.15g\n", i, x[static_cast<size_t>(i)]);
  }
  std::printf("relative residual ||A*x - b|| / (||A|| ||x||) = %.3g\n", residual);
  return residual < 1e-14 ? 0 : 1;
}
