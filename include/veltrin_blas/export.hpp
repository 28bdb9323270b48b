#ifndef VELTRIN_BLAS_EXPORT_HPP
#define VELTRIN_BLAS_EXPORT_HPP

// The library is built with hidden visibility; only what carries this mark
// is exported.
#if defined(__GNUC__) || defined(__clang__)
#define VELTRIN_BLAS_API __attribute__((visibility("default")))
#else
#define VELTRIN_BLAS_API
#endif

#endif
