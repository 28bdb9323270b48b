/*
 * Forwards the LU factorisation to LAPACKE with column-major order fixed.
 */
#include "kernel_interface.hpp"
#include "veltrin_blas/veltrin_blas.hpp"

int _dgetrf(int m, int n, double* a, int lda, int* ipiv) {
  return LAPACKE_dgetrf(LAPACK_COL_MAJOR, m, n, a, lda, ipiv);
}
