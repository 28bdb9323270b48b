// Calls each entry point once through the installed header and library.
#include <veltrin_blas/veltrin_blas.hpp>

#include <cstdio>

// b is A times x_check: 2*1 + 1*2 = 4 and 4*1 + 4*2 = 12, so the solve should give back 1 and 2.
int main() {
  double a[4] = {2, 4, 1, 4};  // [[2, 1], [4, 4]]
  double const original[4] = {2, 4, 1, 4};
  int ipiv[2];
  double b[2] = {4, 12};
  double const x_check[2] = {1, 2};
  double y[2] = {0, 0};

  int const factored = _dgetrf(2, 2, a, 2, ipiv);
  int const solved = _dgetrs('N', 2, 1, a, 2, ipiv, b, 2);
  // Uses original because _dgetrf has overwritten a with its factors.
  _dgemv('N', 2, 2, 1.0, original, 2, x_check, 1, 0.0, y, 1);
  double const norm = _dnrm2(2, y, 1);

  // sqrt(4*4 + 12*12) = sqrt(160), about 12.649, hence the narrow bounds.
  bool const ok = factored == 0 && solved == 0 && b[0] == 1.0 && b[1] == 2.0 && y[0] == 4.0 &&
                  y[1] == 12.0 && norm > 12.64 && norm < 12.65;
  std::printf("consumer: %s\n", ok ? "ok" : "wrong results");
  return ok ? 0 : 1;
}
