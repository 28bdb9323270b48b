#include "reports.hpp"

#include "stdout_capture.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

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
  std::regex const pattern(
      "\\b" + routine + "\\b.*[^0-9]" + std::to_string(position) + "([^0-9]|$)", std::regex::icase);
  if (!std::regex_search(output, pattern)) {
    return ::testing::AssertionFailure()
           << "report does not name position " << position << ": \"" << output << "\"";
  }
  return ::testing::AssertionSuccess();
}
