// Defines, in the executable, an error handler that ends the process and a
// CBLAS norm that lies, as another BLAS loaded into the process would.  The
// library's kernel calls must stay bound to its own definitions.
#include <veltrin_blas/veltrin_blas.hpp>

#include <cstdio>
#include <cstdlib>

extern "C" {
// Exported from the executable (ENABLE_EXPORTS), so the dynamic linker
// would prefer them over the library's if the library let it.
__attribute__((visibility("default"))) int xerbla_(char const*, int const*, int) {
  std::printf("foreign xerbla_ called\n");
  std::exit(3);
}
__attribute__((visibility("default"))) double cblas_dnrm2(int, double const*, int) { return -1.0; }
}

int main() {
  double a[4] = {1, 2, 3, 4};
  int ipiv[2] = {0, 0};
  int const rejected = _dgetrf(-1, 2, a, 2, ipiv);
  double const x[2] = {3.0, 4.0};
  double const norm = _dnrm2(2, x, 1);
  std::printf("own kernel: %d %g\n", rejected, norm);
  return (rejected == -2 && norm == 5.0) ? 0 : 1;
}
