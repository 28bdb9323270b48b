#ifndef VELTRIN_BLAS_VELTRIN_BLAS_HPP
#define VELTRIN_BLAS_VELTRIN_BLAS_HPP

// Dense linear algebra on column-major double data.
//
// Each function takes the argument list of the BLAS or LAPACK routine of the
// same name without the storage-order argument, fixes column-major order and
// forwards to the kernel library's LAPACKE or CBLAS routine.  The kernel
// checks the arguments, reports a rejected one on standard output through its
// error handler and returns; nothing here throws.
//
// Matrices are column-major: element (i, j) of a matrix with leading
// dimension ld lies at index i + j*ld.  The functions have C++ linkage; their
// exported symbols carry the argument types shown here.

#include "veltrin_blas/export.hpp"

// LU factorisation with partial pivoting, in place: A = P*L*U.
// a: m-by-n matrix, overwritten by L (unit diagonal not stored) and U.
// ipiv: receives min(m, n) 1-based row interchanges.
// Returns 0 on success; i > 0 when U(i-1, i-1) is exactly zero (the
// factorisation is still complete); -4 when a holds a NaN and the NaN
// pre-check is on; -2, -3, -5 for an invalid m, n, lda.
VELTRIN_BLAS_API int _dgetrf(int m, int n, double* a, int lda, int* ipiv);

// Solves op(A)*X = B with the factorisation from _dgetrf, X written over B.
// trans: 'N' for A, 'T' or 'C' for A**T, either case.
// Returns 0 on success; -5 or -8 when a or b holds a NaN and the NaN
// pre-check is on; -2, -3, -4, -6, -9 for an invalid trans, n, nrhs, lda,
// ldb.  A zero pivot is not tested: the solve divides by it.
VELTRIN_BLAS_API int _dgetrs(char trans, int n, int nrhs, double const* a, int lda, int const* ipiv,
                             double* b, int ldb);

// y := alpha*A*x + beta*y (trans 'N') or y := alpha*A**T*x + beta*y ('T').
// A is m-by-n for both letters.  Any other letter, lower case included,
// returns at once and touches nothing.  A negative stride walks its vector
// from the far end; the pointer is always the lowest-addressed element.
VELTRIN_BLAS_API void _dgemv(char trans, int m, int n, double alpha, double const* a, int lda,
                             double const* x, int incx, double beta, double* y, int incy);

// Euclidean norm of n elements of x with stride incx, without spurious
// overflow or underflow.  n <= 0 gives +0.0 and reads nothing.
VELTRIN_BLAS_API double _dnrm2(int n, double const* x, int incx);

#endif
