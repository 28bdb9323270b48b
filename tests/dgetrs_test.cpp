// LU solve: result codes and their precedence, reports, quick returns, the
// letters, the worked systems and random systems checked by residual.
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
constexpr double kInf = std::numeric_limits<double>::infinity();

// The factorisation of [[2, 1], [4, 4]] as the LU entry point writes it.
std::vector<double> const kFactors = {4, 0.5, 4, -1};
// Step 1 swaps rows 1 and 2 to bring the 4 to the top, and step 2 swaps nothing. That leaves l21 =
// 2/4 = 0.5 and u22 = 1 - 0.5*4 = -1, as stored in kFactors.
std::vector<int> const kPivots = {2, 2};

// In every case the expected code is one below minus the reported 1-based argument position. For
// example, ldb is argument 8 and gives -9, and a NaN in a (argument 4) gives -5.
struct RejectedSolve {
  std::string name;
  char trans;
  int n, nrhs, lda, ldb;
  std::vector<double> a;  // empty: a null pointer
  std::vector<double> b;  // empty: a null pointer
  int expected;
  int reported_position;  // 0: nothing may be printed
};

void PrintTo(RejectedSolve const& c, std::ostream* os) { *os << c.name; }

class DgetrsRejects : public ::testing::TestWithParam<RejectedSolve> {};

// Empty vectors become null pointers. Only b is compared bit for bit, because a is passed from a
// const copy.
TEST_P(DgetrsRejects, ReturnsCodeReportsOnceAndTouchesNothing) {
  RejectedSolve const& c = GetParam();
  std::vector<double> const a = c.a;
  std::vector<double> b = c.b;
  std::vector<double> const b_before = b;
  // Eight entries cover the largest n used here (4). Each entry is 1, so the pivots are never what
  // causes a rejection.
  std::vector<int> const ipiv(8, 1);

  StdoutCapture capture;
  int const result = _dgetrs(c.trans, c.n, c.nrhs, a.empty() ? nullptr : a.data(), c.lda,
                             ipiv.data(), b.empty() ? nullptr : b.data(), c.ldb);
  std::string const output = capture.finish();

  EXPECT_EQ(result, c.expected);
  EXPECT_TRUE(is_report_or_silence(output, "DGETRS", c.reported_position));
  EXPECT_TRUE(same_bits(b, b_before));
}

std::vector<double> const kEight = {1, 2, 3, 4, 5, 6, 7, 8};
std::vector<double> ones(int count) { return std::vector<double>(static_cast<size_t>(count), 1.0); }
// Takes v by value, so the shared constants stay intact. The index is column-major: in kEight with
// lda 2, index 7 is row 1 of column 3.
std::vector<double> with_nan_at(std::vector<double> v, size_t index) {
  v[index] = kNaN;
  return v;
}

// The order shown by these cases is: a NaN in a, then a NaN in b, then the letter, n, nrhs, lda
// and ldb. With index 7 the NaN lies inside the first min(4, 2) = 2 rows, so -5 wins over the lda
// error. A negative n scans nothing, so the NaNs there still give -3.
INSTANTIATE_TEST_SUITE_P(
    ArgumentChecks, DgetrsRejects,
    ::testing::Values(
        RejectedSolve{"letter_x", 'X', 2, 1, 2, 2, kFactors, {1, 1}, -2, 1},
        RejectedSolve{"letter_blank", ' ', 2, 1, 2, 2, kFactors, {1, 1}, -2, 1},
        RejectedSolve{"letter_zero_byte", '\0', 2, 1, 2, 2, kFactors, {1, 1}, -2, 1},
        RejectedSolve{"letter_r", 'R', 2, 1, 2, 2, kFactors, {1, 1}, -2, 1},
        RejectedSolve{"letter_high_byte", '\xce', 2, 1, 2, 2, kFactors, {1, 1}, -2, 1},
        RejectedSolve{"letter_before_empty_system", 'X', 0, 3, 1, 1, {}, {}, -2, 1},
        RejectedSolve{"letter_before_negative_n", 'X', -1, 1, 1, 1, {}, {}, -2, 1},
        RejectedSolve{"negative_n_and_nrhs", 'N', -1, -1, 1, 1, {}, {}, -3, 2},
        RejectedSolve{"negative_nrhs", 'T', 2, -1, 2, 2, kFactors, {}, -4, 3},
        RejectedSolve{"lda_zero_for_empty_system", 'N', 0, 1, 0, 1, {}, {}, -6, 5},
        RejectedSolve{"ldb_zero_for_empty_system", 'N', 0, 1, 1, 0, {}, {}, -9, 8},
        RejectedSolve{"lda_below_n", 'N', 4, 1, 2, 4, kEight, ones(4), -6, 5},
        RejectedSolve{"lda_before_ldb", 'N', 4, 1, 2, 2, kEight, ones(4), -6, 5},
        RejectedSolve{"ldb_below_n", 'C', 2, 2, 2, 1, kFactors, ones(4), -9, 8},
        // The NaN pre-check runs first, over min(n, lda) rows as passed.
        RejectedSolve{"nan_in_a_before_lda_check", 'N', 4, 1, 2, 4, with_nan_at(kEight, 7), ones(4),
                      -5, 0},
        RejectedSolve{"nan_in_a_before_letter_check",
                      'X',
                      2,
                      1,
                      2,
                      2,
                      with_nan_at(kFactors, 1),
                      {1, 1},
                      -5,
                      0},
        RejectedSolve{"nan_in_b_before_ldb_check", 'N', 2, 2, 2, 1, kFactors,
                      with_nan_at(ones(4), 1), -8, 0},
        RejectedSolve{"nan_in_a_before_nan_in_b",
                      'N',
                      2,
                      1,
                      2,
                      2,
                      with_nan_at(kFactors, 3),
                      {kNaN, 1},
                      -5,
                      0},
        RejectedSolve{"nan_in_b", 't', 2, 1, 2, 2, kFactors, {1, kNaN}, -8, 0},
        RejectedSolve{"nan_in_a_with_no_rhs", 'N', 2, 0, 2, 2, with_nan_at(kFactors, 0), {}, -5, 0},
        RejectedSolve{
            "negative_n_scans_nothing", 'N', -1, 1, 2, 2, {kNaN, kNaN}, {kNaN, kNaN}, -3, 2}),
    [](auto const& param) { return param.param.name; });

// nrhs = 0 means b has no columns. The sentinel NaN at b[0] would otherwise draw -8 from the
// pre-check, so its unchanged bits show b is neither read nor written.
TEST(Dgetrs, EmptySystemsReadAndWriteNothing) {
  EXPECT_EQ(_dgetrs('N', 0, 3, nullptr, 1, nullptr, nullptr, 1), 0);

  std::vector<double> b = {sentinel_nan(), 7.0};
  EXPECT_EQ(_dgetrs('N', 2, 0, kFactors.data(), 2, kPivots.data(), b.data(), 2), 0);
  EXPECT_TRUE(same_bits(b[0], sentinel_nan()));
  EXPECT_EQ(b[1], 7.0);
}

// For 'N', b = (4, 12) is swapped to (12, 4). Then y2 = 4 - 0.5*12 = -2, x2 = -2 / -1 = 2 and x1 =
// (12 - 4*2) / 4 = 1.
struct LetterCase {
  char trans;
  std::vector<double> b;  // chosen so that the solution is (1, 2)
};

void PrintTo(LetterCase const& c, std::ostream* os) { *os << c.trans; }

class DgetrsLetters : public ::testing::TestWithParam<LetterCase> {};

// A = [[2, 1], [4, 4]]: A*(1, 2) = (4, 12) and A**T*(1, 2) = (10, 9).
TEST_P(DgetrsLetters, SolveTheWorkedSystem) {
  // These are copies, so the final comparisons show the solve reads but never writes the factors
  // and pivots.
  std::vector<double> const a = kFactors;
  std::vector<int> const ipiv = kPivots;
  std::vector<double> b = GetParam().b;

  StdoutCapture capture;
  int const result = _dgetrs(GetParam().trans, 2, 1, a.data(), 2, ipiv.data(), b.data(), 2);
  EXPECT_EQ(capture.finish(), "");
  EXPECT_EQ(result, 0);
  EXPECT_DOUBLE_EQ(b[0], 1.0);
  // For 'T', 4*y1 = 10 gives y1 = 2.5 and 10 - y2 = 9 gives y2 = 1. Then z1 = 2.5 - 0.5*1 = 2, and
  // undoing the swap gives (1, 2).
  EXPECT_DOUBLE_EQ(b[1], 2.0);
  EXPECT_EQ(a, kFactors);
  EXPECT_EQ(ipiv, kPivots);
}

// 'C' and 'c' must give the same answers as 'T' on this real matrix.
INSTANTIATE_TEST_SUITE_P(EveryAcceptedLetter, DgetrsLetters,
                         ::testing::Values(LetterCase{'N', {4, 12}}, LetterCase{'n', {4, 12}},
                                           LetterCase{'T', {10, 9}}, LetterCase{'t', {10, 9}},
                                           LetterCase{'C', {10, 9}}, LetterCase{'c', {10, 9}}));

// A zero pivot is not tested: the solve divides by it and still returns 0.
TEST(Dgetrs, SingularFactorsGiveInfinitiesNotAnError) {
  std::vector<double> const a = {2, 0.5, 4, 0};  // [[1, 2], [2, 4]] factorised
  std::vector<int> const ipiv = {2, 2};
  // After the swap b is still (1, 1) and y2 = 1 - 0.5 = 0.5. So x2 = 0.5 / 0 = +inf and x1 = (1 -
  // 4*inf) / 2 = -inf.
  std::vector<double> b = {1, 1};

  StdoutCapture capture;
  int const result = _dgetrs('N', 2, 1, a.data(), 2, ipiv.data(), b.data(), 2);
  EXPECT_EQ(capture.finish(), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(b[0], -kInf);
  EXPECT_EQ(b[1], kInf);
}

TEST(Dgetrs, InfinityInTheRightHandSidePassesTheNaNCheck) {
  std::vector<double> b = {kInf, 1};
  // Only the return code is checked. Infinity is not NaN, so it must not be rejected as -8.
  EXPECT_EQ(_dgetrs('N', 2, 1, kFactors.data(), 2, kPivots.data(), b.data(), 2), 0);
}

struct SolveShape {
  int n, nrhs, lda, ldb;
  char trans;
};

void PrintTo(SolveShape const& s, std::ostream* os) {
  *os << s.trans << "_n" << s.n << "_nrhs" << s.nrhs << "_lda" << s.lda << "_ldb" << s.ldb;
}

class DgetrsRandom : public ::testing::TestWithParam<SolveShape> {};

// ||op(A)*X - B||_1 / (n ||A||_1 ||X||_1 eps) stays small; the factors, the
// pivots and the gap rows of B are left as they were.
TEST_P(DgetrsRandom, SolutionHasSmallResidual) {
  auto const [n, nrhs, lda, ldb, trans] = GetParam();
  // A 'T' case and an 'N' case with the same n and nrhs share a seed, so they solve the same
  // matrix.
  std::mt19937_64 rng(static_cast<unsigned>(n * 100 + nrhs));
  std::vector<double> const original = random_matrix(n, n, lda, rng);
  std::vector<double> factors = original;
  std::vector<int> ipiv(static_cast<size_t>(n));
  // ASSERT stops the test if the random matrix factorises as singular, since the solve would then
  // be meaningless.
  ASSERT_EQ(_dgetrf(n, n, factors.data(), lda, ipiv.data()), 0);
  std::vector<double> const factors_before = factors;
  std::vector<int> const ipiv_before = ipiv;

  std::vector<double> const rhs = random_matrix(n, nrhs, ldb, rng);
  std::vector<double> x = rhs;
  ASSERT_EQ(_dgetrs(trans, n, nrhs, factors.data(), lda, ipiv.data(), x.data(), ldb), 0);

  EXPECT_TRUE(same_bits(factors, factors_before));
  EXPECT_EQ(ipiv, ipiv_before);
  // With ldb above n, rows n to ldb-1 of x sit between columns and must keep their sentinel.
  EXPECT_TRUE(gap_untouched(x, n, nrhs, ldb));

  // Any accepted letter other than 'N' or 'n' means the transpose for real data.
  bool const transpose = trans != 'N' && trans != 'n';
  std::vector<double> const product = multiply(original, n, n, lda, transpose, x, nrhs, ldb);
  std::vector<double> residual(product.size());
  for (int j = 0; j < nrhs; ++j) {
    for (int i = 0; i < n; ++i) {
      // The residual is stored densely with leading dimension n, while rhs keeps its ldb layout.
      residual[at(i, j, n)] = product[at(i, j, n)] - rhs[at(i, j, ldb)];
    }
  }
  double const eps = std::numeric_limits<double>::epsilon();
  double const ratio =
      norm1(residual, n, nrhs, n) / (n * norm1(original, n, n, lda) * norm1(x, n, nrhs, ldb) * eps);
  EXPECT_LT(ratio, 30.0);
}

// Each lda and ldb here is at least n. Where one exceeds n it leaves gap rows; the last shape's
// lda equals n, so that matrix has none.
INSTANTIATE_TEST_SUITE_P(Shapes, DgetrsRandom,
                         ::testing::Values(SolveShape{1, 1, 1, 1, 'N'}, SolveShape{5, 3, 6, 8, 'N'},
                                           SolveShape{5, 3, 6, 8, 'T'},
                                           SolveShape{40, 1, 41, 43, 'C'},
                                           SolveShape{120, 37, 125, 121, 'N'},
                                           SolveShape{120, 37, 125, 121, 't'},
                                           SolveShape{260, 9, 260, 270, 'N'}));

}  // namespace
