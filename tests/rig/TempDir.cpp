#include "tests/rig/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace rig {

namespace {

// Keeps the test's name in the folder name, so a kept folder is easy to find.
std::string NamePart() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
  }
  return name.substr(0, 60);
}

} // namespace

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/tavrin-" + NamePart() + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    path_ = base;
    return;
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  if (std::getenv("TAVRIN_KEEP_TEMP") != nullptr || path_.find("/tavrin-") == std::string::npos) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  std::string path = File(name);
  // Closed on exec: a process another thread of the test starts meanwhile
  // must not hold the file open for writing (a compile waits for such a
  // writer and then refuses the file).
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) written = false;
    else done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) ADD_FAILURE() << "cannot write " << path;
  return path;
}

} // namespace rig
