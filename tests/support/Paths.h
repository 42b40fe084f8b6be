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

// True in a build with the sanitizers, where the compiler runs many times
// slower than in the normal build.
bool SanitizedBuild();

// Of programs (paths, in a fixed order) that a test compiles more than once
// each, those it compiles in this build: all of them in the normal build; in
// a build with the sanitizers, which look for faults of another kind, one in
// `every` (the first, then every `every`-th) and every one whose file name
// `kept` gives.
std::vector<std::string> SanitizedSample(const std::vector<std::string>& paths, std::size_t every,
                                         const std::vector<std::string>& kept = {});
}  // namespace test_paths

#define TAVRIN_SOURCE_DIR (::test_paths::SourceDir())
#define TAVRIN_BINARY_DIR (::test_paths::BinaryDir())
