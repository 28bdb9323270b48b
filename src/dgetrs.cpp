#include "kernel_interface.hpp"
#include "veltrin_blas/veltrin_blas.hpp"

// The letter goes to the kernel as given: it accepts N, T and C in either case.
int _dgetrs(char trans, int n, int nrhs, double const* a, int lda, int const* ipiv, double* b,
            int ldb) {
  return LAPACKE_dgetrs(LAPACK_COL_MAJOR, trans, n, nrhs, a, lda, ipiv, b, ldb);
}
