#ifndef VELTRIN_BLAS_TESTS_DENSE_HPP
#define VELTRIN_BLAS_TESTS_DENSE_HPP

// Small column-major helpers for checking results against plainly written
// references.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// A quiet NaN with a payload of its own: written into memory a call must not
// touch, it shows both a write (the bits change) and a read that reached a
// NaN check or the arithmetic.
double sentinel_nan();
bool same_bits(double a, double b);
bool same_bits(std::vector<double> const& a, std::vector<double> const& b);

inline std::size_t at(int i, int j, int ld) {
  return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(ld);
}

// An rows-by-cols matrix with leading dimension ld: entries uniform in
// [-1, 1], the rows from rows to ld-1 of each column holding sentinel_nan().
std::vector<double> random_matrix(int rows, int cols, int ld, std::mt19937_64& rng);
std::vector<double> random_vector(std::size_t count, std::mt19937_64& rng, double scale = 1.0);

// True when every element outside the rows-by-cols matrix still holds
// sentinel_nan().
bool gap_untouched(std::vector<double> const& a, int rows, int cols, int ld);

// Maximum absolute column sum of the rows-by-cols matrix.
double norm1(std::vector<double> const& a, int rows, int cols, int ld);

// Rebuilds P*L*U (m-by-n, leading dimension m) from the in-place factors and
// pivots that an LU factorisation wrote.
std::vector<double> rebuild_from_lu(std::vector<double> const& lu, int m, int n, int lda,
                                    std::vector<int> const& ipiv);

// c := op(A) * b for an m-by-n A (op = A, or A**T when transpose), b with
// cols columns and leading dimension ldb; the result has leading dimension
// equal to its row count.  Summed in long double.
std::vector<double> multiply(std::vector<double> const& a, int m, int n, int lda, bool transpose,
                             std::vector<double> const& b, int cols, int ldb);

#endif
