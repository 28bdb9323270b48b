// Thousands of drawn argument tuples per entry point, valid and invalid
// alike, each checked against what the caller is promised: the result code,
// exactly one report or none, and no change to memory outside what the call
// may write.  Arrays sit between guard zones filled with a pattern.
#include <veltrin_blas/veltrin_blas.hpp>

#include "dense.hpp"
#include "reports.hpp"
#include "stdout_capture.hpp"

#include <lapacke.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Argument tuples drawn in each test.
constexpr int kDraws = 4000;
// Elements in each guard zone, on both sides of every array.
constexpr size_t kGuard = 16;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An array of `size` doubles between two guard zones.  Entries are random,
// with NaN and infinities sprinkled in at the given rate.
class Guarded {
 public:
  // The whole cell vector, guards included, is filled first and the guards then overwritten with
  // sentinel_nan; before_ keeps a copy of every cell taken at the end, and the checks compare
  // against it with same_bits.
  Guarded(size_t size, std::mt19937_64& rng, double special_rate) : cells_(size + 2 * kGuard) {
    std::uniform_real_distribution<double> uniform(-2.0, 2.0);
    std::bernoulli_distribution special(special_rate);
    std::uniform_int_distribution<int> which(0, 2);
    for (auto& cell : cells_) {
      cell = uniform(rng);
      // A special_rate of 0 gives only finite values; the draws are taken in cell order, so the
      // contents depend on the size as well as the seed.
      if (special(rng)) {
        double const kinds[3] = {kNaN, kInf, -kInf};
        cell = kinds[which(rng)];
      }
    }
    for (size_t i = 0; i < kGuard; ++i) {
      cells_[i] = sentinel_nan();
      cells_[cells_.size() - 1 - i] = sentinel_nan();
    }
    before_ = cells_;
  }

  // Offset 0 is the first cell after the front guard; operator[] and before use the same offsets.
  double* data() { return cells_.data() + kGuard; }
  double const& operator[](size_t i) const { return cells_[kGuard + i]; }
  size_t size() const { return cells_.size() - 2 * kGuard; }

  bool unchanged() const { return same_bits(cells_, before_); }

  // Unchanged everywhere except at the offsets `may_change` allows.
  template <typename Allowed>
  bool unchanged_except(Allowed may_change) const {
    // Guard cells must never change; an inside cell is exempt only when may_change accepts its
    // offset counted from data().
    for (size_t i = 0; i < cells_.size(); ++i) {
      bool const inside = i >= kGuard && i < cells_.size() - kGuard;
      if (inside && may_change(i - kGuard)) {
        continue;
      }
      if (!same_bits(cells_[i], before_[i])) {
        return false;
      }
    }
    return true;
  }

  double before(size_t i) const { return before_[kGuard + i]; }

 private:
  std::vector<double> cells_;
  std::vector<double> before_;
};

// Pivot arrays get the same guard treatment.
class GuardedPivots {
 public:
  // Guards hold -99 on both sides of the given values.
  explicit GuardedPivots(std::vector<int> const& values) : cells_(kGuard, -99) {
    cells_.insert(cells_.end(), values.begin(), values.end());
    cells_.insert(cells_.end(), kGuard, -99);
    before_ = cells_;
  }
  int* data() { return cells_.data() + kGuard; }
  int operator[](size_t i) const { return cells_[kGuard + i]; }
  bool unchanged() const { return cells_ == before_; }
  // Only the first written entries after the front guard may differ from the copy.
  bool unchanged_beyond(size_t written) const {
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (i >= kGuard && i < kGuard + written) continue;
      if (cells_[i] != before_[i]) return false;
    }
    return true;
  }

 private:
  std::vector<int> cells_;
  std::vector<int> before_;
};

// Small sizes, mostly valid, often just out of range.
int draw_size(std::mt19937_64& rng) { return std::uniform_int_distribution<int>(-3, 9)(rng); }
int draw_leading(std::mt19937_64& rng) { return std::uniform_int_distribution<int>(-2, 11)(rng); }
bool coin(std::mt19937_64& rng) { return std::bernoulli_distribution(0.5)(rng); }

// Cells an m-by-n matrix at leading dimension ld may address: max(ld, rows) * cols, so a row scan
// cut to ld stays inside the array; an empty shape still gets one cell so data() points at an
// element.
size_t span(int rows, int cols, int ld) {
  if (rows <= 0 || cols <= 0) return 1;
  return static_cast<size_t>(std::max(ld, rows)) * static_cast<size_t>(cols);
}

// True when the rows-by-cols window at leading dimension ld, as the NaN
// pre-check scans it (rows cut to ld), holds a NaN.
bool scan_finds_nan(Guarded const& a, int rows, int cols, int ld) {
  // With rows 5 and ld 2 only rows 0 and 1 of each column are scanned; a negative ld or
  // non-positive cols scans nothing and finds no NaN.
  int const scanned = std::min(rows, ld);
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < scanned; ++i) {
      if (std::isnan(a[at(i, j, ld)])) return true;
    }
  }
  return false;
}

bool in_window(size_t offset, int rows, int cols, int ld) {
  if (rows <= 0 || cols <= 0 || ld <= 0) return false;
  // Offset 7 with ld 4 is row 3 of column 1: with rows = 3 it lies in the gap and is outside the
  // window.
  size_t const col = offset / static_cast<size_t>(ld);
  size_t const row = offset % static_cast<size_t>(ld);
  return col < static_cast<size_t>(cols) && row < static_cast<size_t>(rows);
}

// Builds text such as "_dgetrf(3, 2, 4, 1, 0)"; a letter passed here prints as its byte value.
std::string describe(char const* name, std::initializer_list<long long> args) {
  std::string text = name;
  text += "(";
  char const* separator = "";
  for (long long v : args) {
    text += separator;
    text += std::to_string(v);
    separator = ", ";
  }
  text += ")";
  return text;
}

// Collects what went wrong while standard output is captured: a failure
// printed then would land in the capture and read as a report of the next
// call.  The test asserts on the collection once the capture has ended.
class Findings {
 public:
  // Every failure is counted, but only the first 20 are kept in the listing.
  void expect(bool ok, std::string const& call, std::string const& what) {
    if (ok) return;
    if (++count_ <= 20) listing_ += call + ": " + what + "\n";
  }
  bool none() const { return count_ == 0; }
  std::string summary() const {
    return std::to_string(count_) + " findings, the first ones:\n" + listing_;
  }

 private:
  int count_ = 0;
  std::string listing_;
};

void expect_output(Findings& findings, std::string const& output, char const* routine, int position,
                   std::string const& call) {
  // position is the argument number the expected report names; it stays 0 where no invalid
  // argument is expected.
  auto const verdict = is_report_or_silence(output, routine, position);
  findings.expect(static_cast<bool>(verdict), call, verdict.message());
}

TEST(BadInput, Dgetrf) {
  std::mt19937_64 rng(101);
  // The kernel's current pre-check setting is read, not set, so the expectations follow whichever
  // mode the process runs in.
  bool const nancheck = LAPACKE_get_nancheck() != 0;
  // One capture spans the loop: each call's output is taken right after it, and the finish must
  // find nothing left over.
  StdoutCapture capture;
  Findings findings;
  for (int draw = 0; draw < kDraws; ++draw) {
    int const m = draw_size(rng), n = draw_size(rng), lda = draw_leading(rng);
    // Half the matrices contain no special values; the other half get NaN or infinities at a 5%
    // rate.
    Guarded a(span(m, n, std::max(lda, 1)), rng, coin(rng) ? 0.0 : 0.05);
    // k is min(m, n) clamped at zero; the pivot array always has at least one entry so data() is
    // valid.
    int const k = std::max(0, std::min(m, n));
    GuardedPivots ipiv(std::vector<int>(static_cast<size_t>(std::max(k, 1)), -7));

    int expected = 0, position = 0;
    bool runs = false;
    // The checks run in the order the test expects from the kernel: with m = 5, n = 2, lda = 3 the
    // scan covers three rows, and a NaN there expects -4 rather than the -5 for a short lda.
    if (nancheck && scan_finds_nan(a, m, n, lda)) {
      expected = -4;
    } else if (m < 0) {
      expected = -2, position = 1;
    } else if (n < 0) {
      expected = -3, position = 2;
    } else if (lda < std::max(1, m)) {
      expected = -5, position = 4;
    } else {
      // Valid shapes with m or n zero return 0 and write nothing, so they take the untouched
      // branch.
      runs = m > 0 && n > 0;
    }
    // Null wherever nothing is read: nothing scanned and nothing factorised.
    bool const a_unread = !runs && (n <= 0 || std::min(m, lda) <= 0 || !nancheck);
    double* a_ptr = (a_unread && coin(rng)) ? nullptr : a.data();
    // ipiv may be null whenever nothing is factorised.
    int* ipiv_ptr = (!runs && coin(rng)) ? nullptr : ipiv.data();

    std::string const call =
        describe("_dgetrf", {m, n, lda, a_ptr != nullptr, ipiv_ptr != nullptr});
    int const result = _dgetrf(m, n, a_ptr, lda, ipiv_ptr);
    expect_output(findings, capture.take(), "DGETRF", position, call);
    // A running call may return a positive zero-pivot index; only a negative one fails, writes
    // must stay inside the m-by-n window and the first k pivots, and pivot j must lie in j+1 to m.
    if (runs) {
      findings.expect(result >= 0, call, "negative result");
      findings.expect(a.unchanged_except([&](size_t i) { return in_window(i, m, n, lda); }), call,
                      "a changed outside the matrix");
      findings.expect(ipiv.unchanged_beyond(static_cast<size_t>(k)), call,
                      "ipiv written beyond min(m, n)");
      for (int j = 0; j < k; ++j) {
        findings.expect(ipiv[static_cast<size_t>(j)] >= j + 1 && ipiv[static_cast<size_t>(j)] <= m,
                        call, "pivot out of range");
      }
    } else {
      // A rejected or empty call must return the exact expected code and leave both arrays
      // untouched.
      findings.expect(
          result == expected, call,
          "result " + std::to_string(result) + ", expected " + std::to_string(expected));
      findings.expect(a.unchanged(), call, "a changed");
      findings.expect(ipiv.unchanged(), call, "ipiv changed");
    }
  }
  EXPECT_EQ(capture.finish(), "");
  EXPECT_TRUE(findings.none()) << findings.summary();
}

// Letters N, T and C in either case.
bool accepted_letter(char trans) { return std::string("NnTtCc").find(trans) != std::string::npos; }

TEST(BadInput, Dgetrs) {
  std::mt19937_64 rng(202);
  bool const nancheck = LAPACKE_get_nancheck() != 0;
  StdoutCapture capture;
  Findings findings;
  for (int draw = 0; draw < kDraws; ++draw) {
    // Every other draw takes an accepted letter; the rest walk all 256 bytes.
    char const letters[] = {'N', 'T', 'C', 'n', 't', 'c'};
    // Even draws cycle through the six accepted letters; odd draws step through every byte value
    // in turn, each one about eight times over the 4000 draws.
    char const trans =
        draw % 2 == 0 ? letters[(draw / 2) % 6] : static_cast<char>((draw / 2) % 256);
    int const n = draw_size(rng), nrhs = draw_size(rng);
    int const lda = draw_leading(rng), ldb = draw_leading(rng);
    Guarded a(span(n, n, std::max(lda, 1)), rng, coin(rng) ? 0.0 : 0.03);
    Guarded b(span(n, nrhs, std::max(ldb, 1)), rng, coin(rng) ? 0.0 : 0.05);
    std::vector<int> pivots(static_cast<size_t>(std::max(n, 1)), 1);
    for (int i = 0; i < n; ++i) {  // what a factorisation can write: i+1 .. n
      pivots[static_cast<size_t>(i)] = std::uniform_int_distribution<int>(i + 1, n)(rng);
    }
    GuardedPivots ipiv(pivots);

    int expected = 0, position = 0;
    bool runs = false;
    // A NaN in a takes precedence over one in b, and both over every argument check: -5 before -8
    // before the letter.
    if (nancheck && scan_finds_nan(a, n, n, lda)) {
      expected = -5;
    } else if (nancheck && scan_finds_nan(b, n, nrhs, ldb)) {
      expected = -8;
    } else if (!accepted_letter(trans)) {
      expected = -2, position = 1;
    } else if (n < 0) {
      expected = -3, position = 2;
    } else if (nrhs < 0) {
      expected = -4, position = 3;
    } else if (lda < std::max(1, n)) {
      expected = -6, position = 5;
    } else if (ldb < std::max(1, n)) {
      expected = -9, position = 8;
    } else {
      // A valid solve with n or nrhs zero returns 0 and writes nothing.
      runs = n > 0 && nrhs > 0;
    }
    // Each matrix may be null only where nothing is solved and the pre-check is off or has nothing
    // of it to scan.
    bool const a_unread = !runs && (n <= 0 || lda <= 0 || !nancheck);
    bool const b_unread = !runs && (n <= 0 || ldb <= 0 || nrhs <= 0 || !nancheck);
    double const* a_ptr = (a_unread && coin(rng)) ? nullptr : a.data();
    double* b_ptr = (b_unread && coin(rng)) ? nullptr : b.data();
    // ipiv may be null only when n is zero or negative.
    int const* ipiv_ptr = (n <= 0 && coin(rng)) ? nullptr : ipiv.data();

    std::string const call =
        describe("_dgetrs", {trans, n, nrhs, lda, ldb, a_ptr != nullptr, b_ptr != nullptr});
    int const result = _dgetrs(trans, n, nrhs, a_ptr, lda, ipiv_ptr, b_ptr, ldb);
    expect_output(findings, capture.take(), "DGETRS", position, call);
    // A running solve must return 0, because a zero pivot is not tested; a and ipiv must never
    // change, and b only inside its n-by-nrhs window.
    findings.expect(
        result == (runs ? 0 : expected), call,
        "result " + std::to_string(result) + ", expected " + std::to_string(runs ? 0 : expected));
    findings.expect(a.unchanged(), call, "a changed");
    findings.expect(ipiv.unchanged(), call, "ipiv changed");
    if (runs) {
      findings.expect(b.unchanged_except([&](size_t i) { return in_window(i, n, nrhs, ldb); }),
                      call, "b changed outside the right-hand sides");
    } else {
      findings.expect(b.unchanged(), call, "b changed");
    }
  }
  EXPECT_EQ(capture.finish(), "");
  EXPECT_TRUE(findings.none()) << findings.summary();
}

size_t vector_span(int len, int inc) {
  // Cells spanned by len elements at stride inc: len 3, inc -2 gives 5; len zero or negative gives
  // one cell.
  return len <= 0 ? 1 : static_cast<size_t>(len - 1) * static_cast<size_t>(std::abs(inc)) + 1;
}

bool is_vector_element(size_t offset, int len, int inc) {
  // Called only when the product writes, which requires incy != 0, so step is never zero here.
  size_t const step = static_cast<size_t>(std::abs(inc));
  return len > 0 && offset % step == 0 && offset / step < static_cast<size_t>(len);
}

TEST(BadInput, Dgemv) {
  std::mt19937_64 rng(303);
  StdoutCapture capture;
  Findings findings;
  std::uniform_int_distribution<int> stride(-3, 3);
  // The -0.0, NaN and infinity values exercise the quick-return tests, which compare by value.
  double const alphas[] = {0.0, -0.0, 1.0, 2.5, kNaN, kInf};
  double const betas[] = {0.0, -0.0, 1.0, 0.5, kNaN};
  std::uniform_int_distribution<size_t> pick_alpha(0, 5), pick_beta(0, 4);
  for (int draw = 0; draw < kDraws; ++draw) {
    // Every other draw takes N or T; the rest walk all 256 bytes.
    char const trans =
        draw % 2 == 0 ? ((draw / 2) % 2 == 0 ? 'N' : 'T') : static_cast<char>((draw / 2) % 256);
    int const m = draw_size(rng), n = draw_size(rng), lda = draw_leading(rng);
    int const incx = stride(rng), incy = stride(rng);
    double const alpha = alphas[pick_alpha(rng)];
    double const beta = betas[pick_beta(rng)];
    bool const letter_ok = trans == 'N' || trans == 'T';
    // With 'N' x has n elements and y has m; with 'T' and with every ignored letter the lengths
    // are swapped.
    int const len_x = trans == 'N' ? n : m;
    int const len_y = trans == 'N' ? m : n;
    Guarded a(span(m, n, std::max(lda, 1)), rng, coin(rng) ? 0.0 : 0.05);
    Guarded x(vector_span(len_x, incx), rng, coin(rng) ? 0.0 : 0.1);
    Guarded y(vector_span(len_y, incy), rng, coin(rng) ? 0.0 : 0.1);

    bool rejected = false, writes = false, reads_ax = false;
    if (letter_ok) {
      // Only N and T reach the kernel's checks; any other letter expects no report and no change.
      rejected = m < 0 || n < 0 || lda < std::max(1, m) || incx == 0 || incy == 0;
      bool const empty = m == 0 || n == 0;
      // -0.0 compares equal to 0.0, so it also counts as zero alpha; a NaN beta is never the
      // identity.
      bool const identity = alpha == 0.0 && beta == 1.0;
      writes = !rejected && !empty && !identity;
      // A NaN alpha compares unequal to zero, so A and x count as read.
      reads_ax = writes && alpha != 0.0;
    }
    // Each pointer may be null only where the call reads or writes nothing through it.
    double const* a_ptr = (!reads_ax && coin(rng)) ? nullptr : a.data();
    double const* x_ptr = (!reads_ax && coin(rng)) ? nullptr : x.data();
    double* y_ptr = (!writes && coin(rng)) ? nullptr : y.data();

    std::string const call = describe("_dgemv", {trans, m, n, lda, incx, incy});
    _dgemv(trans, m, n, alpha, a_ptr, lda, x_ptr, incx, beta, y_ptr, incy);
    std::string const output = capture.take();
    // A rejected call must print exactly one report naming dgemv; every other call must print
    // nothing.
    if (rejected) {
      findings.expect(static_cast<bool>(is_single_report(output, "dgemv")), call,
                      "not one report: " + output);
    } else {
      findings.expect(output == "", call, "printed: " + output);
    }
    findings.expect(a.unchanged(), call, "a changed");
    findings.expect(x.unchanged(), call, "x changed");
    if (writes) {
      findings.expect(
          y.unchanged_except([&](size_t i) { return is_vector_element(i, len_y, incy); }), call,
          "y changed outside its elements");
      // Offsets k*|incy| cover the same cells whether the stride is positive or negative, so every
      // element is checked for zero.
      if (beta == 0.0 && alpha == 0.0) {  // zeros stored, whatever y held
        for (int k = 0; k < len_y; ++k) {
          findings.expect(y[static_cast<size_t>(k * std::abs(incy))] == 0.0, call,
                          "beta 0 did not store zero");
        }
      }
    } else {
      findings.expect(y.unchanged(), call, "y changed");
    }
  }
  EXPECT_EQ(capture.finish(), "");
  EXPECT_TRUE(findings.none()) << findings.summary();
}

TEST(BadInput, Dnrm2) {
  std::mt19937_64 rng(404);
  StdoutCapture capture;
  Findings findings;
  std::uniform_int_distribution<int> stride(-3, 3);
  for (int draw = 0; draw < kDraws; ++draw) {
    int const n = draw_size(rng), incx = stride(rng);
    // A zero stride is sized as stride 1, giving n cells.
    Guarded x(vector_span(n, incx == 0 ? 1 : incx), rng, coin(rng) ? 0.0 : 0.1);
    // x may be null only when n is zero or negative, where nothing is read.
    double const* x_ptr = (n <= 0 && coin(rng)) ? nullptr : x.data();

    std::string const call = describe("_dnrm2", {n, incx, x_ptr != nullptr});
    double const norm = _dnrm2(n, x_ptr, incx);
    std::string const output = capture.take();
    findings.expect(output.empty(), call, "printed: " + output);
    findings.expect(x.unchanged(), call, "x changed");
    // n zero or negative must give +0.0, the sign bit clear.
    if (n <= 0) {
      findings.expect(norm == 0.0 && !std::signbit(norm), call, "not +0.0 for n <= 0");
    } else if (incx > 0) {
      bool any_nan = false, any_inf = false;
      long double sum = 0.0L;
      for (int k = 0; k < n; ++k) {
        double const v = x[static_cast<size_t>(k * incx)];
        any_nan |= std::isnan(v);
        any_inf |= std::isinf(v);
        sum += static_cast<long double>(v) * v;
      }
      if (any_nan) {
        findings.expect(std::isnan(norm), call, "a NaN element did not give NaN");
      } else if (any_inf) {
        // One infinity gives +inf; with several the result is the kernel's.
        findings.expect(std::isnan(norm) || norm == kInf, call,
                        "an infinite element did not give +inf");
      } else {
        // Squares are summed in long double and compared within a relative 1e-14, offset by 1 so a
        // norm near zero is not held to an absolute zero.
        findings.expect(std::fabs(norm - static_cast<double>(std::sqrt(sum))) <= 1e-14 * (1 + norm),
                        call, "norm near the reference");
      }
    }
  }
  EXPECT_EQ(capture.finish(), "");
  EXPECT_TRUE(findings.none()) << findings.summary();
}

}  // namespace
