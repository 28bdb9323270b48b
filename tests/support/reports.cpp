/*
 * Checks captured output against the shape of an error report: exactly one line, naming the
 * routine in any case and, where asked, a given argument position. The position check reuses the
 * one-line check and then scans digit runs after the routine's name. is_report_or_silence chooses
 * between that check and expecting empty output.
 */
#include "reports.hpp"

#include "stdout_capture.hpp"

#include <algorithm>
#include <cctype>

namespace {

// The lambda takes unsigned char because tolower on a negative char is undefined.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

::testing::AssertionResult is_single_report(std::string const& output, std::string const& routine) {
  auto const lines = lines_of(output);
  if (lines.size() != 1) {
    return ::testing::AssertionFailure()
           << "expected one report line, got " << lines.size() << ": \"" << output << "\"";
  }
  if (lower(lines[0]).find(lower(routine)) == std::string::npos) {
    return ::testing::AssertionFailure()
           << "report does not name " << routine << ": \"" << lines[0] << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_single_report(std::string const& output, std::string const& routine,
                                            int position) {
  auto named = is_single_report(output, routine);
  if (!named) {
    return named;
  }
  // The position stands as a number of its own after the routine's name.
  std::string const line = lower(output);
  // Starts the digit search just past the routine's name, so digits inside the name itself are
  // never taken as the position.
  size_t i = line.find(lower(routine)) + routine.size();
  while (i < line.size()) {
    if (std::isdigit(static_cast<unsigned char>(line[i]))) {
      size_t end = i;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      // Whole digit runs are compared, so position 2 does not match inside 12 or 21.
      if (line.substr(i, end - i) == std::to_string(position)) {
        return ::testing::AssertionSuccess();
      }
      i = end;
    } else {
      ++i;
    }
  }
  return ::testing::AssertionFailure()
         << "report does not name position " << position << ": \"" << output << "\"";
}

::testing::AssertionResult is_report_or_silence(std::string const& output,
                                                std::string const& routine, int position) {
  // Position 0 stands for an accepted or NaN-rejected call, where any output at all is a failure.
  if (position != 0) {
    return is_single_report(output, routine, position);
  }
  if (!output.empty()) {
    return ::testing::AssertionFailure() << "expected no output, got \"" << output << "\"";
  }
  return ::testing::AssertionSuccess();
}
