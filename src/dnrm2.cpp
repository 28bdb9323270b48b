/*
 * Forwards the Euclidean norm straight to the kernel's CBLAS routine.
 */
#include "kernel_interface.hpp"
#include "veltrin_blas/veltrin_blas.hpp"

double _dnrm2(int n, double const* x, int incx) { return cblas_dnrm2(n, x, incx); }
