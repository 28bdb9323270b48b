#ifndef VELTRIN_BLAS_TESTS_REPORTS_HPP
#define VELTRIN_BLAS_TESTS_REPORTS_HPP

#include <gtest/gtest.h>

#include <string>

// The kernel's error handler writes one line per rejected call, in its own
// words.  These check that the output is exactly that one line and that it
// names the routine (any case) and, where given, the argument position.
::testing::AssertionResult is_single_report(std::string const& output, std::string const& routine);
::testing::AssertionResult is_single_report(std::string const& output, std::string const& routine,
                                            int position);

// What a call may print: nothing when position is 0 (an accepted call, or
// one the NaN pre-check turned back), otherwise the single report above.
::testing::AssertionResult is_report_or_silence(std::string const& output,
                                                std::string const& routine, int position);

#endif
