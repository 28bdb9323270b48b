#ifndef VELTRIN_BLAS_SRC_KERNEL_INTERFACE_HPP
#define VELTRIN_BLAS_SRC_KERNEL_INTERFACE_HPP

// The kernel library's LAPACKE and CBLAS declarations, as the kernel chosen
// at configure time ships them.

#include <cblas.h>
#include <lapacke.h>

#include <type_traits>

// The entry points pass their 32-bit ints straight through: the kernel must
// use the LP64 interface.
static_assert(std::is_same_v<lapack_int, int>, "the kernel's LAPACKE must take 32-bit ints");

// The codes the callers' contract names; a kernel header with other values
// could not serve these entry points.
static_assert(LAPACK_COL_MAJOR == 102);
static_assert(CblasColMajor == 102 && CblasNoTrans == 111 && CblasTrans == 112);

#endif
