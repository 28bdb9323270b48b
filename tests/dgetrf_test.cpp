// LU factorisation: result codes and their precedence, reports, quick
// returns, the worked cases, and the factorisation itself on random shapes.
#include <veltrin_blas/veltrin_blas.hpp>

#include "dense.hpp"
#include "reports.hpp"
#include "stdout_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kUnwrittenPivot = -77;

struct RejectedCall {
  std::string name;
  int m, n, lda;
  std::vector<double> a;  // empty: a null pointer
  int expected;
  int reported_position;  // 0: nothing may be printed
};

void PrintTo(RejectedCall const& c, std::ostream* os) { *os << c.name; }

class DgetrfRejects : public ::testing::TestWithParam<RejectedCall> {};

// Every rejected call returns its code, prints one report (or none for the
// NaN pre-check) and leaves a and ipiv exactly as they were.
TEST_P(DgetrfRejects, ReturnsCodeReportsOnceAndTouchesNothing) {
  RejectedCall const& c = GetParam();
  std::vector<double> a = c.a;
  std::vector<double> const before = a;
  std::vector<int> ipiv(8, kUnwrittenPivot);

  StdoutCapture capture;
  int const result = _dgetrf(c.m, c.n, a.empty() ? nullptr : a.data(), c.lda, ipiv.data());
  std::string const output = capture.finish();

  EXPECT_EQ(result, c.expected);
  EXPECT_TRUE(is_report_or_silence(output, "DGETRF", c.reported_position));
  EXPECT_TRUE(same_bits(a, before));
  EXPECT_EQ(ipiv, std::vector<int>(8, kUnwrittenPivot));
}

std::vector<double> const kSix = {1, 2, 3, 4, 5, 6};

INSTANTIATE_TEST_SUITE_P(
    ArgumentChecks, DgetrfRejects,
    ::testing::Values(
        RejectedCall{"negative_m", -1, 3, 3, kSix, -2, 1},
        RejectedCall{"negative_m_and_n", -1, -1, 1, kSix, -2, 1},
        RejectedCall{"negative_n", 2, -1, 2, kSix, -3, 2},
        RejectedCall{"negative_n_with_bad_lda", 2, -1, 1, kSix, -3, 2},
        RejectedCall{"lda_zero_for_empty_matrix", 0, 4, 0, {}, -5, 4},
        RejectedCall{"lda_below_m_with_no_columns", 3, 0, 2, {}, -5, 4},
        RejectedCall{"lda_below_m", 3, 2, 2, kSix, -5, 4},
        RejectedCall{"nan_before_lda_check", 3, 2, 2, {1, kNaN, 3, 4, 5, 6}, -4, 0},
        RejectedCall{"nan_in_first_lda_rows", 3, 2, 2, {1, 2, 3, kNaN, 5, 6}, -4, 0},
        RejectedCall{
            "negative_m_scans_nothing", -1, 2, 3, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, -2, 1},
        RejectedCall{"negative_n_scans_nothing", 3, -1, 3, {kNaN, kNaN, kNaN}, -3, 2},
        RejectedCall{"quiet_nan", 2, 3, 2, {1, 2, 3, 4, 5, kNaN}, -4, 0},
        RejectedCall{"signalling_nan", 2, 3, 2, {1, 2, kSignallingNaN, 4, 5, 6}, -4, 0},
        RejectedCall{"negative_nan", 2, 1, 2, {-kNaN, 1}, -4, 0}),
    [](auto const& param) { return param.param.name; });

TEST(Dgetrf, EmptyMatrixReadsAndWritesNothing) {
  EXPECT_EQ(_dgetrf(0, 4, nullptr, 1, nullptr), 0);
  EXPECT_EQ(_dgetrf(3, 0, nullptr, 3, nullptr), 0);

  std::vector<double> a = {kNaN, kNaN, kNaN};  // past the matrix: never read
  std::vector<int> ipiv(3, kUnwrittenPivot);
  EXPECT_EQ(_dgetrf(3, 0, a.data(), 3, ipiv.data()), 0);
  EXPECT_EQ(ipiv, std::vector<int>(3, kUnwrittenPivot));
}

struct WorkedCase {
  std::string name;
  int m, n, lda;
  std::vector<double> a;
  int expected;
  std::vector<int> pivots;
  std::vector<double> factors;
};

void PrintTo(WorkedCase const& c, std::ostream* os) { *os << c.name; }

class DgetrfWorked : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(DgetrfWorked, GivesTheExactFactorsAndPivots) {
  WorkedCase const& c = GetParam();
  std::vector<double> a = c.a;
  std::vector<int> ipiv(c.pivots.size() + 1, kUnwrittenPivot);

  StdoutCapture capture;
  int const result = _dgetrf(c.m, c.n, a.data(), c.lda, ipiv.data());
  EXPECT_EQ(capture.finish(), "");

  EXPECT_EQ(result, c.expected);
  std::vector<int> expected_pivots = c.pivots;
  expected_pivots.push_back(kUnwrittenPivot);  // only min(m, n) are written
  EXPECT_EQ(ipiv, expected_pivots);
  EXPECT_EQ(a, c.factors);
}

INSTANTIATE_TEST_SUITE_P(
    SmallMatrices, DgetrfWorked,
    ::testing::Values(
        WorkedCase{"one_by_one_zero", 1, 1, 1, {0.0}, 1, {1}, {0.0}},
        WorkedCase{"one_by_one_five", 1, 1, 1, {5.0}, 0, {1}, {5.0}},
        WorkedCase{"three_by_three_zero",
                   3,
                   3,
                   3,
                   std::vector<double>(9, 0.0),
                   1,
                   {1, 2, 3},
                   std::vector<double>(9, 0.0)},
        // Rows (1, 2) and (2, 4): row 1 is the pivot row, U(1, 1) is exactly 0.
        WorkedCase{"singular_two_by_two", 2, 2, 2, {1, 2, 2, 4}, 2, {2, 2}, {2, 0.5, 4, 0}},
        // |1| = |-1|: the topmost candidate wins and nothing is interchanged.
        WorkedCase{"tie_keeps_topmost", 2, 2, 2, {1, -1, 3, 5}, 0, {1, 2}, {1, -1, 3, 8}},
        // Column 0 is zero: no interchange, no scaling, first singular step 1;
        // the factorisation still completes the second step.
        WorkedCase{"zero_first_column", 2, 2, 2, {0, 0, 1, 2}, 1, {1, 2}, {0, 0, 1, 2}}),
    [](auto const& param) { return param.param.name; });

// The gap row holds a NaN that the pre-check must not see and the
// factorisation must not write.
TEST(Dgetrf, GapBetweenColumnsIsNeitherReadNorWritten) {
  std::vector<double> a = {1, 2, sentinel_nan(), 3, 4, sentinel_nan()};
  std::vector<int> ipiv(2);
  EXPECT_EQ(_dgetrf(2, 2, a.data(), 3, ipiv.data()), 0);
  EXPECT_TRUE(same_bits(a[2], sentinel_nan()));
  EXPECT_TRUE(same_bits(a[5], sentinel_nan()));
  EXPECT_EQ(a[0], 2.0);
  EXPECT_EQ(a[1], 0.5);
  EXPECT_EQ(a[3], 4.0);
  EXPECT_EQ(a[4], 1.0);
}

TEST(Dgetrf, InfinitiesPassTheNaNCheck) {
  std::vector<double> a = {kInf, -kInf, 1.0, 2.0};
  std::vector<int> ipiv(2);
  int const result = _dgetrf(2, 2, a.data(), 2, ipiv.data());
  EXPECT_GE(result, 0);
  EXPECT_EQ(ipiv[0], 1);
}

TEST(Dgetrf, WideAndTallShapesWriteMinMNPivots) {
  for (auto [m, n] : {std::pair{3, 2}, std::pair{2, 3}}) {
    std::vector<double> a = {4, 2, 1, 3, 5, 7};
    std::vector<int> ipiv(3, kUnwrittenPivot);
    EXPECT_EQ(_dgetrf(m, n, a.data(), m, ipiv.data()), 0);
    EXPECT_NE(ipiv[0], kUnwrittenPivot);
    EXPECT_NE(ipiv[1], kUnwrittenPivot);
    EXPECT_EQ(ipiv[2], kUnwrittenPivot);
  }
}

struct Shape {
  int m, n, lda;
};

void PrintTo(Shape const& s, std::ostream* os) { *os << s.m << "x" << s.n << "_lda" << s.lda; }

class DgetrfRandom : public ::testing::TestWithParam<Shape> {};

// ||P*L*U - A||_1 / (n ||A||_1 eps) stays small, as in LAPACK's own tests;
// the pivots are in range and the gap rows keep their sentinel NaN (which
// the NaN pre-check would also have caught had it read them).
TEST_P(DgetrfRandom, FactorsReproduceTheMatrix) {
  auto const [m, n, lda] = GetParam();
  std::mt19937_64 rng(static_cast<unsigned>(m * 1000 + n));
  std::vector<double> const original = random_matrix(m, n, lda, rng);
  std::vector<double> a = original;
  std::vector<int> ipiv(static_cast<size_t>(std::min(m, n)) + 1, kUnwrittenPivot);

  ASSERT_EQ(_dgetrf(m, n, a.data(), lda, ipiv.data()), 0);

  EXPECT_TRUE(gap_untouched(a, m, n, lda));
  int const k = std::min(m, n);
  for (int j = 0; j < k; ++j) {
    EXPECT_GE(ipiv[static_cast<size_t>(j)], j + 1);
    EXPECT_LE(ipiv[static_cast<size_t>(j)], m);
  }
  EXPECT_EQ(ipiv[static_cast<size_t>(k)], kUnwrittenPivot);
  for (int j = 0; j < k; ++j) {  // partial pivoting bounds every multiplier by 1
    for (int i = j + 1; i < m; ++i) {
      EXPECT_LE(std::fabs(a[at(i, j, lda)]), 1.0);
    }
  }

  std::vector<double> const rebuilt = rebuild_from_lu(a, m, n, lda, ipiv);
  std::vector<double> difference(rebuilt.size());
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      difference[at(i, j, m)] = rebuilt[at(i, j, m)] - original[at(i, j, lda)];
    }
  }
  double const eps = std::numeric_limits<double>::epsilon();
  double const ratio =
      norm1(difference, m, n, m) / (std::max(m, n) * norm1(original, m, n, lda) * eps);
  EXPECT_LT(ratio, 30.0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DgetrfRandom,
                         ::testing::Values(Shape{1, 1, 1}, Shape{1, 7, 3}, Shape{7, 1, 9},
                                           Shape{5, 5, 7}, Shape{17, 9, 20}, Shape{9, 17, 12},
                                           Shape{64, 64, 70}, Shape{150, 100, 151},
                                           Shape{100, 150, 103}, Shape{300, 300, 301},
                                           Shape{513, 257, 520}));

}  // namespace
