// Euclidean norm: the empty and one-element cases, the worked values, the
// ends of the range of double, NaN and infinity, and random vectors against
// a reference in extended precision.
#include <veltrin_blas/veltrin_blas.hpp>

#include "dense.hpp"
#include "stdout_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
// The smallest positive subnormal.
constexpr double kTiniest = std::numeric_limits<double>::denorm_min();

TEST(Dnrm2, NonPositiveLengthIsPositiveZeroAndReadsNothing) {
  std::vector<double> norms;
  StdoutCapture capture;
  for (int const n : {0, -5}) {
    // Null data is passed for all six combinations, so any read would be invalid.
    for (int const incx : {1, 0, -1}) {
      norms.push_back(_dnrm2(n, nullptr, incx));
    }
  }
  EXPECT_EQ(capture.finish(), "");
  for (double const norm : norms) {
    EXPECT_EQ(norm, 0.0);
    // Needed because -0.0 == 0.0 compares true and would pass the check above.
    EXPECT_FALSE(std::signbit(norm));
  }
}

struct ExactNorm {
  std::string name;
  int n, incx;
  std::vector<double> x;
  double expected;
};

void PrintTo(ExactNorm const& c, std::ostream* os) { *os << c.name; }

class Dnrm2Exact : public ::testing::TestWithParam<ExactNorm> {};

TEST_P(Dnrm2Exact, GivesTheExactNorm) {
  ExactNorm const& c = GetParam();
  double const norm = _dnrm2(c.n, c.x.data(), c.incx);
  // Compared exactly. For one element the norm must be |x| with no rounding from squaring and
  // taking the square root.
  EXPECT_EQ(norm, c.expected);
  EXPECT_FALSE(std::signbit(norm));
}

// With stride 3 the elements read are x[0] = 3 and x[3] = 4, so the 7s are skipped. In the last
// case 2e308 exceeds the largest double, so infinity is the right answer.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, Dnrm2Exact,
    ::testing::Values(ExactNorm{"one_negative", 1, 1, {-3.0}, 3.0},
                      ExactNorm{"one_negative_zero", 1, 1, {-0.0}, 0.0},
                      ExactNorm{"one_smallest_subnormal", 1, 1, {kTiniest}, kTiniest},
                      ExactNorm{"one_largest", 1, 1, {-kMax}, kMax},
                      ExactNorm{"one_awkward_mantissa", 1, 1, {1.0 + 0x1p-52}, 1.0 + 0x1p-52},
                      ExactNorm{"three_four_five", 2, 1, {3.0, 4.0}, 5.0},
                      ExactNorm{"stride_three_skips_between", 2, 3, {3.0, 7.0, 7.0, 4.0}, 5.0},
                      ExactNorm{"negative_zeros", 3, 1, {-0.0, -0.0, -0.0}, 0.0},
                      ExactNorm{"zeros_add_nothing", 4, 1, {0.0, -0.0, 3.0, 4.0}, 5.0},
                      ExactNorm{"one_infinity", 3, 1, {1.0, -kInf, 2.0}, kInf},
                      ExactNorm{"overflowing_norm", 4, 1, {1e308, 1e308, 1e308, 1e308}, kInf}),
    [](auto const& param) { return param.param.name; });

// No spurious overflow or underflow at the ends of the range.
TEST(Dnrm2, LargeAndTinyElementsKeepTheirScale) {
  std::vector<double> const large = {1e308, 1e308, 1e308};
  // Each square overflows, yet the true norm of about 1.73e308 is finite. The squares of 1e-300
  // would underflow to zero.
  EXPECT_NEAR(_dnrm2(3, large.data(), 1) / 1e308, std::sqrt(3.0), 1e-15);

  std::vector<double> const tiny = {1e-300, 1e-300};
  EXPECT_NEAR(_dnrm2(2, tiny.data(), 1) / 1e-300, std::sqrt(2.0), 1e-15);

  std::vector<double> const subnormal = {kTiniest, kTiniest, kTiniest, kTiniest};
  // sqrt(4 * t * t) = 2t exactly. The mixed case's small terms fall far below half an ulp of kMax.
  EXPECT_EQ(_dnrm2(4, subnormal.data(), 1), 2 * kTiniest);

  std::vector<double> const mixed = {kMax, 1e-300, kTiniest};
  EXPECT_EQ(_dnrm2(3, mixed.data(), 1), kMax);
}

TEST(Dnrm2, NaNWinsOverEverything) {
  // The NaN is moved through every position, including those next to both infinities.
  for (size_t where = 0; where < 4; ++where) {
    std::vector<double> x = {1.0, kInf, -kInf, 2.0};
    x[where] = kNaN;
    EXPECT_TRUE(std::isnan(_dnrm2(4, x.data(), 1))) << where;
  }
}

// The result for a zero or negative stride is the kernel's own; the call
// must simply be safe and silent with an array that spans the vector.
TEST(Dnrm2, NonPositiveStrideIsSafeAndSilent) {
  std::vector<double> const x = {3.0, 1.0, 4.0, 1.0, 5.0, 9.0, 2.0};
  StdoutCapture capture;
  // Only silence and the absence of a crash are checked, since x holds all seven elements any of
  // these strides might reach.
  for (int const incx : {0, -1, -3}) {
    (void)_dnrm2(3, x.data(), incx);
  }
  EXPECT_EQ(capture.finish(), "");
}

// Reference: the largest magnitude factored out, the scaled squares summed
// in long double.
long double reference_norm(std::vector<double> const& x, int n, int incx) {
  long double largest = 0.0L;
  for (int k = 0; k < n; ++k) {
    largest =
        std::max(largest, std::fabs(static_cast<long double>(x[static_cast<size_t>(k * incx)])));
  }
  // An all-zero vector would otherwise divide by zero below.
  if (largest == 0.0L) {
    return 0.0L;
  }
  long double sum = 0.0L;
  for (int k = 0; k < n; ++k) {
    // Every scaled value lies in [-1, 1], so the sum stays between 1 and n and neither overflows
    // nor underflows.
    long double const scaled = x[static_cast<size_t>(k * incx)] / largest;
    sum += scaled * scaled;
  }
  return largest * std::sqrt(sum);
}

struct RandomNorm {
  int n, incx;
  double scale;
};

void PrintTo(RandomNorm const& r, std::ostream* os) {
  *os << "n" << r.n << "_incx" << r.incx << "_scale" << r.scale;
}

class Dnrm2Random : public ::testing::TestWithParam<RandomNorm> {};

TEST_P(Dnrm2Random, MatchesTheReference) {
  auto const [n, incx, scale] = GetParam();
  std::mt19937_64 rng(static_cast<unsigned>(n * 13 + incx));
  // The length (n-1)*incx + 1 ends exactly at the last strided element. For example, n = 1000 and
  // incx = 3 gives 2998 elements.
  std::vector<double> const x = random_vector(static_cast<size_t>((n - 1) * incx + 1), rng, scale);
  long double const expected = reference_norm(x, n, incx);
  double const norm = _dnrm2(n, x.data(), incx);
  // The error is measured relative to the reference and must stay within 4 ulps of 1.
  EXPECT_LE(std::fabs(norm - expected) / expected, 4 * std::numeric_limits<double>::epsilon())
      << norm << " vs " << static_cast<double>(expected);
}

// 1e300 and 1e200 square past the largest double. 1e-160, 1e-300 and 1e-310 square below the
// smallest normal, and 1e-310 is itself subnormal.
INSTANTIATE_TEST_SUITE_P(ScalesAndStrides, Dnrm2Random,
                         ::testing::Values(RandomNorm{2, 1, 1.0}, RandomNorm{17, 1, 1.0},
                                           RandomNorm{1000, 1, 1.0}, RandomNorm{1000, 3, 1.0},
                                           RandomNorm{100000, 1, 1.0}, RandomNorm{1000, 1, 1e300},
                                           RandomNorm{1000, 2, 1e-300}, RandomNorm{1000, 1, 1e150},
                                           RandomNorm{1000, 5, 1e-160}, RandomNorm{999, 1, 1e-310},
                                           RandomNorm{33, 7, 1e200}));

}  // namespace
