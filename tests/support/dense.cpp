/*
 * Builds column-major test data and plain reference results to check the library against.
 * random_matrix pads each column below its rows with sentinel_nan(). gap_untouched and same_bits
 * later compare that padding bit by bit, since a NaN never compares equal to itself.
 * rebuild_from_lu and multiply sum in long double, so the references carry less rounding than the
 * routines they check. Every index goes through at(), which computes i + j*ld in size_t.
 */
#include "dense.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

double sentinel_nan() {
  std::uint64_t const bits = 0x7ff8'0000'dead'beefULL;
  double value = 0.0;
  // Copying the bits with memcpy keeps this exact payload, which arithmetic producing a NaN would
  // not set.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Compares bits rather than values: == would call two NaNs unequal and 0.0 equal to -0.0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_bits(std::vector<double> const& a, std::vector<double> const& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::vector<double> random_matrix(int rows, int cols, int ld, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // at(0, cols, ld) is cols*ld, the whole storage, so every slot starts as the sentinel before
  // rows 0..rows-1 are overwritten.
  std::vector<double> a(at(0, cols, ld), sentinel_nan());
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) {
      a[at(i, j, ld)] = uniform(rng);
    }
  }
  return a;
}

std::vector<double> random_vector(std::size_t count, std::mt19937_64& rng, double scale) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> v(count);
  for (auto& value : v) {
    value = scale * uniform(rng);
  }
  return v;
}

bool gap_untouched(std::vector<double> const& a, int rows, int cols, int ld) {
  for (int j = 0; j < cols; ++j) {
    for (int i = rows; i < ld; ++i) {
      if (!same_bits(a[at(i, j, ld)], sentinel_nan())) {
        return false;
      }
    }
  }
  return true;
}

double norm1(std::vector<double> const& a, int rows, int cols, int ld) {
  double largest = 0.0;
  for (int j = 0; j < cols; ++j) {
    double sum = 0.0;
    for (int i = 0; i < rows; ++i) {
      sum += std::fabs(a[at(i, j, ld)]);
    }
    largest = std::max(largest, sum);
  }
  return largest;
}

std::vector<double> rebuild_from_lu(std::vector<double> const& lu, int m, int n, int lda,
                                    std::vector<int> const& ipiv) {
  int const k = std::min(m, n);
  // The product is packed with leading dimension m, whatever lda the factors used.
  std::vector<double> product(at(0, n, m), 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      // (L*U)(i, j) = sum over p <= min(i, j, k-1) of L(i, p) * U(p, j).
      long double sum = 0.0L;
      // L is unit lower with k columns and U upper with k rows, so p stops at min(i, j, k-1); for
      // i=2, j=1, k=2 it sums p = 0..1.
      int const last = std::min({i, j, k - 1});
      for (int p = 0; p <= last; ++p) {
        // The unit diagonal of L is not stored, because lu holds U's diagonal in that slot.
        double const l = (p == i) ? 1.0 : lu[at(i, p, lda)];
        sum += static_cast<long double>(l) * lu[at(p, j, lda)];
      }
      product[at(i, j, m)] = static_cast<double>(sum);
    }
  }
  // The interchanges turned A into L*U in the order j = 0..k-1; undo them
  // in reverse.
  for (int j = k - 1; j >= 0; --j) {
    // ipiv holds 1-based row numbers, so 1 is subtracted before indexing.
    int const r = ipiv[static_cast<std::size_t>(j)] - 1;
    if (r != j) {
      for (int c = 0; c < n; ++c) {
        std::swap(product[at(j, c, m)], product[at(r, c, m)]);
      }
    }
  }
  return product;
}

std::vector<double> multiply(std::vector<double> const& a, int m, int n, int lda, bool transpose,
                             std::vector<double> const& b, int cols, int ldb) {
  // With transpose, op(A) is n-by-m, so the result has n rows and the inner sum runs over m.
  int const rows = transpose ? n : m;
  int const inner = transpose ? m : n;
  std::vector<double> c(at(0, cols, rows), 0.0);
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) {
      long double sum = 0.0L;
      for (int p = 0; p < inner; ++p) {
        double const aip = transpose ? a[at(p, i, lda)] : a[at(i, p, lda)];
        sum += static_cast<long double>(aip) * b[at(p, j, ldb)];
      }
      c[at(i, j, rows)] = static_cast<double>(sum);
    }
  }
  return c;
}
