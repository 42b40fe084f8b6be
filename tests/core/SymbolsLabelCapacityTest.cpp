// A program of more labels than the label table's capacity: the one error is
// the capacity's, at the first label too many, whether the jumps to the labels
// past it stand before them or after; none of those jumps is reported as a
// label not found. A program of as many labels as the capacity compiles.
#include <gtest/gtest.h>

#include <string>

#include "state/SymbolTables.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

// The result file's text with its lines ended by "\n".
std::string Result(const rig::TempDir& dir, const std::string& source) {
  std::string text = support::CompileHere(dir, "PROG.BAS", source);
  std::erase(text, '\r');
  return text;
}

// Lines 1-2, then for each label a jump to it, then the labels, then jumps
// to each again.
std::string Program(std::size_t labels) {
  std::string source = "DEVICE 18F452\nDIM B AS BYTE\n";
  for (std::size_t i = 0; i < labels; ++i) source += "IF B = 1 THEN GOTO L" + std::to_string(i) + "\n";
  for (std::size_t i = 0; i < labels; ++i) source += "L" + std::to_string(i) + ":\nB = B + 1\n";
  for (std::size_t i = 0; i < labels; ++i) source += "GOTO L" + std::to_string(i) + "\n";
  return source + "STOP\n";
}

TEST(SymbolsLabelCapacity, TheFirstLabelTooManyIsTheOneError) {
  constexpr std::size_t kCapacity = LabelTable::kCapacity;
  rig::TempDir dir;
  for (const std::size_t labels : {kCapacity + 1, kCapacity + 30}) {
    const std::string result = Result(dir, Program(labels));
    // The label L<kCapacity> stands on line 3 + labels + 2 * kCapacity.
    const std::string line = std::to_string(3 + labels + 2 * kCapacity);
    EXPECT_EQ(result, "ERROR\nError at Line [" + line + "]\tIn file [" + dir.File("PROG.BAS") +
                          "]\t*** Too many labels. The maximum is " + std::to_string(kCapacity) + "! ***\n")
        << labels;
  }
  const std::string result = Result(dir, Program(kCapacity));
  EXPECT_EQ(result.rfind("18F452,", 0), 0u) << result.substr(0, 400);
}

}  // namespace
