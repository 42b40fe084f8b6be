// The repository and build folders the tests run against. They are set in one
// object (Paths.cpp), so the other test objects do not depend on where the
// tree was checked out and a compiler cache can share them between checkouts.
#pragma once

#include <string>
#include <vector>

namespace test_paths {
const char* SourceDir();  // the repository
const char* BinaryDir();  // the build folder: the compiler and its INC folder
// The corpus of test programs (fuzz/corpus), their paths in name order.
std::vector<std::string> CorpusPrograms();
}  // namespace test_paths

#define TAVRIN_SOURCE_DIR (::test_paths::SourceDir())
#define TAVRIN_BINARY_DIR (::test_paths::BinaryDir())
