// Matrix-vector product: the letter test, the kernel's argument checks and
// quick returns, the scaling rules, strides, and random products against a
// plainly written reference.
#include <veltrin_blas/veltrin_blas.hpp>

#include "dense.hpp"
#include "reports.hpp"
#include "stdout_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A = [[1, 2], [3, 4]] column-major.
std::vector<double> const kA = {1, 3, 2, 4};

// Any letter but the exact upper-case N and T returns without a trace, even
// with arguments the kernel would reject and with null pointers.
TEST(Dgemv, EveryOtherLetterDoesNothing) {
  for (int value = -128; value < 128; ++value) {
    char const letter = static_cast<char>(value);
    if (letter == 'N' || letter == 'T') {
      continue;
    }
    std::vector<double> y = {5, 6};
    double const x[2] = {10, 20};
    StdoutCapture capture;
    _dgemv(letter, 2, 2, 1.0, kA.data(), 2, x, 1, 0.0, y.data(), 1);
    _dgemv(letter, -1, -1, 1.0, nullptr, 0, nullptr, 0, 0.0, nullptr, 0);
    EXPECT_EQ(capture.finish(), "") << "letter " << value;
    EXPECT_EQ(y, (std::vector<double>{5, 6})) << "letter " << value;
  }
}

struct WorkedProduct {
  std::string name;
  char trans;
  int m, n, lda;
  std::vector<double> a, x;
  int incx;
  std::vector<double> expected;
};

void PrintTo(WorkedProduct const& c, std::ostream* os) { *os << c.name; }

class DgemvWorked : public ::testing::TestWithParam<WorkedProduct> {};

TEST_P(DgemvWorked, GivesTheExactProduct) {
  WorkedProduct const& c = GetParam();
  std::vector<double> y(c.expected.size(), kNaN);  // beta 0: never read
  _dgemv(c.trans, c.m, c.n, 1.0, c.a.data(), c.lda, c.x.data(), c.incx, 0.0, y.data(), 1);
  EXPECT_EQ(y, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SmallProducts, DgemvWorked,
    ::testing::Values(
        WorkedProduct{"plain", 'N', 2, 2, 2, kA, {10, 20}, 1, {50, 110}},
        // A negative stride walks x from its far end: x is (20, 10).
        WorkedProduct{"reversed_x", 'N', 2, 2, 2, kA, {10, 20}, -1, {40, 100}},
        WorkedProduct{"transposed", 'T', 3, 2, 3, {1, 3, 5, 2, 4, 6}, {1, 1, 1}, 1, {9, 12}},
        // Rows 2 of each column are the gap: a NaN there would show.
        WorkedProduct{
            "gap_not_read", 'N', 2, 2, 3, {1, 3, kNaN, 2, 4, kNaN}, {10, 20}, 1, {50, 110}},
        WorkedProduct{
            "gap_not_read_transposed", 'T', 2, 2, 3, {1, 3, kNaN, 2, 4, kNaN}, {1, 1}, 1, {4, 6}}),
    [](auto const& param) { return param.param.name; });

struct RejectedProduct {
  std::string name;
  char trans;
  int m, n, lda, incx, incy;
  int position;  // counting the storage order as argument 1
};

void PrintTo(RejectedProduct const& c, std::ostream* os) { *os << c.name; }

class DgemvRejects : public ::testing::TestWithParam<RejectedProduct> {};

// One report naming the routine, y as it was.  The kernel numbers arguments
// either with the storage order (CBLAS) or without it (its Fortran DGEMV);
// the number shows which check failed first.
TEST_P(DgemvRejects, ReportsTheFirstFailingCheckOnce) {
  RejectedProduct const& c = GetParam();
  std::vector<double> a(16, 1.0);
  std::vector<double> x(8, 1.0);
  std::vector<double> y = {kNaN, 7, -0.0, kInf, 1, 2, 3, 4};
  std::vector<double> const before = y;

  StdoutCapture capture;
  _dgemv(c.trans, c.m, c.n, 2.0, a.data(), c.lda, x.data(), c.incx, 0.0, y.data(), c.incy);
  std::string const output = capture.finish();

  EXPECT_TRUE(is_single_report(output, "dgemv"));
  EXPECT_TRUE(is_single_report(output, "dgemv", c.position) ||
              is_single_report(output, "dgemv", c.position - 1))
      << output;
  EXPECT_TRUE(same_bits(y, before));
}

INSTANTIATE_TEST_SUITE_P(
    ArgumentChecks, DgemvRejects,
    ::testing::Values(RejectedProduct{"negative_m", 'N', -1, 2, 1, 1, 1, 3},
                      RejectedProduct{"negative_m_and_n", 'N', -1, -1, 1, 1, 1, 3},
                      RejectedProduct{"negative_n", 'T', 2, -1, 2, 1, 1, 4},
                      RejectedProduct{"lda_zero_for_empty_matrix", 'N', 0, 3, 0, 1, 1, 7},
                      RejectedProduct{"lda_below_m_transposed", 'T', 3, 2, 2, 1, 1, 7},
                      RejectedProduct{"lda_before_strides", 'N', 3, 2, 2, 0, 0, 7},
                      RejectedProduct{"zero_incx_for_empty_matrix", 'N', 0, 3, 1, 0, 1, 9},
                      RejectedProduct{"zero_incx_before_incy", 'T', 2, 2, 2, 0, 0, 9},
                      RejectedProduct{"zero_incy", 'N', 2, 2, 2, 1, 0, 12}),
    [](auto const& param) { return param.param.name; });

// An empty product returns before y is scaled, even by beta = 0.
TEST(Dgemv, EmptyProductLeavesYUnscaled) {
  std::vector<double> y = {1, 2, 3};
  _dgemv('T', 0, 3, 1.0, nullptr, 1, nullptr, 1, 0.0, y.data(), 1);
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3}));
  _dgemv('N', 3, 0, 1.0, nullptr, 3, nullptr, 1, 0.0, y.data(), 1);
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3}));
}

// alpha = 0 and beta = 1 read and write nothing; -0.0 counts as 0.
TEST(Dgemv, ZeroAlphaUnitBetaTouchesNothing) {
  for (double const alpha : {0.0, -0.0}) {
    std::vector<double> y = {kNaN, 2};
    _dgemv('N', 2, 2, alpha, nullptr, 2, nullptr, 1, 1.0, y.data(), 1);
    _dgemv('T', 2, 2, alpha, nullptr, 2, nullptr, 1, 1.0, nullptr, 1);
    EXPECT_TRUE(same_bits(y[0], kNaN));
    EXPECT_EQ(y[1], 2.0);
  }
}

struct Scaling {
  std::string name;
  double alpha, beta;
  std::vector<double> y_in;
  std::vector<double> expected;  // NaN entries: expect a NaN
};

void PrintTo(Scaling const& c, std::ostream* os) { *os << c.name; }

class DgemvScaling : public ::testing::TestWithParam<Scaling> {};

TEST_P(DgemvScaling, FollowsTheScalingRules) {
  Scaling const& c = GetParam();
  std::vector<double> y = c.y_in;
  double const x[2] = {10, 20};
  // With alpha 0 neither A nor x is read, so they are null there.
  bool const reads_a = c.alpha != 0.0;
  _dgemv('N', 2, 2, c.alpha, reads_a ? kA.data() : nullptr, 2, reads_a ? x : nullptr, 1, c.beta,
         y.data(), 1);
  for (size_t i = 0; i < y.size(); ++i) {
    if (std::isnan(c.expected[i])) {
      EXPECT_TRUE(std::isnan(y[i])) << i;
    } else {
      EXPECT_EQ(y[i], c.expected[i]) << i;
      EXPECT_EQ(std::signbit(y[i]), std::signbit(c.expected[i])) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AlphaAndBeta, DgemvScaling,
    ::testing::Values(Scaling{"zero_alpha_doubles_y", 0.0, 2.0, {1, -3}, {2, -6}},
                      Scaling{
                          "zero_beta_overwrites_nan_and_inf", 1.0, 0.0, {kNaN, -kInf}, {50, 110}},
                      Scaling{"zero_beta_zero_alpha_stores_zeros", 0.0, 0.0, {kNaN, kInf}, {0, 0}},
                      Scaling{"nan_alpha_is_no_quick_return", kNaN, 1.0, {1, 2}, {kNaN, kNaN}},
                      Scaling{"nan_beta_with_zero_alpha", 0.0, kNaN, {1, 2}, {kNaN, kNaN}},
                      Scaling{"general", -0.5, 3.0, {1, 2}, {-22, -49}}),
    [](auto const& param) { return param.param.name; });

// With alpha non-zero every element of A and x is read: an infinity in A
// reaches y even where x is zero.
TEST(Dgemv, InfinityInAReachesYThroughAZeroOfX) {
  std::vector<double> const a = {1, 3, kInf, 4};
  double const x[2] = {1, 0};
  std::vector<double> y = {0, 0};
  _dgemv('N', 2, 2, 1.0, a.data(), 2, x, 1, 0.0, y.data(), 1);
  EXPECT_TRUE(std::isnan(y[0]));  // inf * 0
  EXPECT_EQ(y[1], 3.0);
}

// Element k of a vector of length len with stride inc.
size_t element(int k, int len, int inc) {
  return inc > 0 ? static_cast<size_t>(k) * static_cast<size_t>(inc)
                 : static_cast<size_t>(len - 1 - k) * static_cast<size_t>(-inc);
}

struct RandomProduct {
  char trans;
  int m, n, lda, incx, incy;
};

void PrintTo(RandomProduct const& p, std::ostream* os) {
  *os << p.trans << "_" << p.m << "x" << p.n << "_lda" << p.lda << "_incx" << p.incx << "_incy"
      << p.incy;
}

class DgemvRandom : public ::testing::TestWithParam<RandomProduct> {};

// Against a reference summed in long double; the gap rows of A and the
// array elements between the strided ones of y are neither read nor written.
TEST_P(DgemvRandom, MatchesTheReference) {
  auto const [trans, m, n, lda, incx, incy] = GetParam();
  std::mt19937_64 rng(static_cast<unsigned>(m * 7919 + n * 31 + incx * 3 + incy));
  std::vector<double> const a = random_matrix(m, n, lda, rng);
  int const len_x = trans == 'N' ? n : m;
  int const len_y = trans == 'N' ? m : n;
  std::vector<double> const x_values = random_vector(static_cast<size_t>(len_x), rng);
  std::vector<double> const y_values = random_vector(static_cast<size_t>(len_y), rng);
  double const alpha = 1.25;
  double const beta = -0.75;

  std::vector<double> x(static_cast<size_t>((len_x - 1) * std::abs(incx) + 1), sentinel_nan());
  std::vector<double> y(static_cast<size_t>((len_y - 1) * std::abs(incy) + 1), sentinel_nan());
  for (int k = 0; k < len_x; ++k) x[element(k, len_x, incx)] = x_values[static_cast<size_t>(k)];
  for (int k = 0; k < len_y; ++k) y[element(k, len_y, incy)] = y_values[static_cast<size_t>(k)];

  _dgemv(trans, m, n, alpha, a.data(), lda, x.data(), incx, beta, y.data(), incy);

  double const eps = std::numeric_limits<double>::epsilon();
  for (int k = 0; k < len_y; ++k) {
    long double sum = 0.0L;
    long double magnitude = 0.0L;
    for (int p = 0; p < len_x; ++p) {
      double const apk = trans == 'N' ? a[at(k, p, lda)] : a[at(p, k, lda)];
      sum += static_cast<long double>(apk) * x_values[static_cast<size_t>(p)];
      magnitude += std::fabs(static_cast<long double>(apk) * x_values[static_cast<size_t>(p)]);
    }
    long double const expected =
        alpha * sum + beta * static_cast<long double>(y_values[static_cast<size_t>(k)]);
    long double const bound =
        (len_x + 2) * eps *
        (std::fabs(alpha) * magnitude + std::fabs(beta * y_values[static_cast<size_t>(k)]));
    EXPECT_LE(std::fabs(y[element(k, len_y, incy)] - expected), bound) << "element " << k;
  }
  std::vector<bool> is_element(y.size(), false);
  for (int k = 0; k < len_y; ++k) is_element[element(k, len_y, incy)] = true;
  for (size_t i = 0; i < y.size(); ++i) {
    if (!is_element[i]) {
      EXPECT_TRUE(same_bits(y[i], sentinel_nan())) << "y[" << i << "] between elements";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndStrides, DgemvRandom,
    ::testing::Values(RandomProduct{'N', 1, 1, 1, 1, 1}, RandomProduct{'T', 1, 1, 1, 1, 1},
                      RandomProduct{'N', 7, 5, 9, 1, 1}, RandomProduct{'T', 7, 5, 9, 1, 1},
                      RandomProduct{'N', 7, 5, 7, -1, 2}, RandomProduct{'T', 7, 5, 8, 3, -2},
                      RandomProduct{'N', 64, 33, 70, -3, -1}, RandomProduct{'T', 64, 33, 70, 2, 1},
                      RandomProduct{'N', 300, 200, 301, 1, -1},
                      RandomProduct{'T', 300, 200, 301, -2, 3},
                      RandomProduct{'N', 700, 300, 700, 1, 1},
                      RandomProduct{'T', 700, 300, 703, 1, 1}));

}  // namespace
