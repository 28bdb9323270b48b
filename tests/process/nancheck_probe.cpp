// Runs in a process of its own: the NaN pre-check switch is decided once per
// process, from LAPACKE_NANCHECK at the first LU call unless the program set
// it before.
//
// usage: nancheck_probe <on|off> [first-call-dgetrs] [set-first-0|set-first-1]
// Exits 0 when the process behaves as expected, 1 (with a message) otherwise.
#include <veltrin_blas/veltrin_blas.hpp>

#include <lapacke.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

int failures = 0;

void expect(bool condition, char const* what) {
  if (!condition) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

double const kNaN = std::numeric_limits<double>::quiet_NaN();

// A factorisation of a matrix with a NaN: -4 when the pre-check is on,
// otherwise the call goes on to factorise.
bool dgetrf_sees_nan() {
  std::vector<double> a = {1.0, kNaN, 2.0, 3.0};
  std::vector<int> ipiv(2, 0);
  int const result = _dgetrf(2, 2, a.data(), 2, ipiv.data());
  if (result == -4) {
    expect(a[0] == 1.0 && std::isnan(a[1]) && ipiv[0] == 0, "a rejected call left a and ipiv");
    return true;
  }
  expect(ipiv[0] != 0, "a factorisation with the check off wrote pivots");
  return false;
}

// A solve with a NaN in B: -8 when the pre-check is on, 0 otherwise.
bool dgetrs_sees_nan() {
  std::vector<double> const a = {4, 0.5, 4, -1};
  std::vector<int> const ipiv = {2, 2};
  std::vector<double> b = {kNaN, 1.0};
  int const result = _dgetrs('N', 2, 1, a.data(), 2, ipiv.data(), b.data(), 2);
  expect(result == -8 || result == 0, "the solve returned -8 or 0");
  return result == -8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: %s <on|off> [first-call-dgetrs] [set-first-0|set-first-1]\n", argv[0]);
    return 2;
  }
  bool const expect_on = std::strcmp(argv[1], "on") == 0;
  bool first_dgetrs = false;
  for (int i = 2; i < argc; ++i) {
    std::string const option = argv[i];
    if (option == "first-call-dgetrs") {
      first_dgetrs = true;
    } else if (option == "set-first-0") {
      LAPACKE_set_nancheck(0);
    } else if (option == "set-first-1") {
      LAPACKE_set_nancheck(1);
    }
  }

  // The first call settles the switch; both entry points then agree.
  if (first_dgetrs) {
    expect(dgetrs_sees_nan() == expect_on, "first _dgetrs call follows the expected setting");
  }
  expect(dgetrf_sees_nan() == expect_on, "_dgetrf follows the expected setting");
  expect(dgetrs_sees_nan() == expect_on, "_dgetrs follows the expected setting");
  expect(LAPACKE_get_nancheck() == (expect_on ? 1 : 0), "LAPACKE_get_nancheck agrees");

  // The variable is read once: changing it now has no effect.
  setenv("LAPACKE_NANCHECK", expect_on ? "0" : "1", 1);
  expect(dgetrf_sees_nan() == expect_on, "a later change of the variable is ignored");

  // The switch can be flipped any number of times.
  LAPACKE_set_nancheck(expect_on ? 0 : 1);
  expect(dgetrf_sees_nan() == !expect_on, "LAPACKE_set_nancheck flips _dgetrf");
  expect(dgetrs_sees_nan() == !expect_on, "LAPACKE_set_nancheck flips _dgetrs");
  expect(LAPACKE_get_nancheck() == (expect_on ? 0 : 1), "LAPACKE_get_nancheck follows the flip");
  LAPACKE_set_nancheck(expect_on ? 1 : 0);
  expect(dgetrf_sees_nan() == expect_on, "and flips back");

  if (failures == 0) {
    std::printf("nancheck %s: ok\n", expect_on ? "on" : "off");
  }
  return failures == 0 ? 0 : 1;
}
