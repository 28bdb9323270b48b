#ifndef VELTRIN_BLAS_TESTS_STDOUT_CAPTURE_HPP
#define VELTRIN_BLAS_TESTS_STDOUT_CAPTURE_HPP

#include <cstdio>
#include <string>
#include <vector>

// Redirects file descriptor 1 into a temporary file for its lifetime, so that
// what the kernel's error handler prints (through stdio or straight to the
// descriptor) can be read back.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(StdoutCapture const&) = delete;
  StdoutCapture& operator=(StdoutCapture const&) = delete;

  // Everything written since the capture began or since the last take().
  std::string take();

  // Restores standard output and returns what take() has not returned yet.
  std::string finish();

 private:
  std::FILE* sink_ = nullptr;
  int saved_fd_ = -1;
  long long taken_ = 0;
};

// Splits captured output into its lines (without the newlines).
std::vector<std::string> lines_of(std::string const& text);

#endif
