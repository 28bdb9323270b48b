#include "kernel_interface.hpp"
#include "veltrin_blas/veltrin_blas.hpp"

// Only the exact upper-case letters select a product; any other value returns
// without calling the kernel, so nothing is read, written or reported.
void _dgemv(char trans, int m, int n, double alpha, double const* a, int lda, double const* x,
            int incx, double beta, double* y, int incy) {
  if (trans == 'N') {
    cblas_dgemv(CblasColMajor, CblasNoTrans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  } else if (trans == 'T') {
    cblas_dgemv(CblasColMajor, CblasTrans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  }
}
