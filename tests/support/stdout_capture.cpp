/*
 * Sends descriptor 1 into a temporary file and reads it back. The constructor keeps a duplicate of
 * the old descriptor before dup2. take() reads from the offset taken_ onward, and finish() puts
 * the saved descriptor back. The destructor calls finish() only while saved_fd_ is valid, so
 * finishing early is harmless.
 */
#include "stdout_capture.hpp"

#include <unistd.h>

#include <sstream>
#include <stdexcept>

StdoutCapture::StdoutCapture() {
  // Flushing first keeps text buffered before the capture on the real output, out of the file.
  std::fflush(stdout);
  sink_ = std::tmpfile();
  saved_fd_ = dup(STDOUT_FILENO);
  if (sink_ == nullptr || saved_fd_ < 0 || dup2(fileno(sink_), STDOUT_FILENO) < 0) {
    throw std::runtime_error("cannot redirect standard output");
  }
}

StdoutCapture::~StdoutCapture() {
  if (saved_fd_ >= 0) {
    finish();
  }
}

std::string StdoutCapture::take() {
  // Flushes so text still in stdio's buffer reaches the file before it is read.
  std::fflush(stdout);
  // pread leaves the file offset alone: descriptor 1 shares it and keeps
  // appending where the last write ended.
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = pread(fileno(sink_), buffer, sizeof buffer, static_cast<off_t>(taken_))) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    taken_ += got;
  }
  return text;
}

std::string StdoutCapture::finish() {
  std::string text = take();
  // Restores descriptor 1 from the saved copy, then closes that copy and the file; saved_fd_ = -1
  // stops the destructor repeating this.
  dup2(saved_fd_, STDOUT_FILENO);
  close(saved_fd_);
  saved_fd_ = -1;
  std::fclose(sink_);
  sink_ = nullptr;
  return text;
}

std::vector<std::string> lines_of(std::string const& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}
