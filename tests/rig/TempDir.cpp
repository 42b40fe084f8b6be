#include "tests/rig/TempDir.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << path;
  return path;
}

} // namespace rig
