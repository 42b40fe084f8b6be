/*
 * Supplies the names, constant bytes and labels from which generators build code for values wider
 * than a byte. The name functions only join text and do not check that a variable exists, while
 * the scratch functions do declare theirs. Local labels draw their numbers from one counter in the
 * compiler state, so every generator that takes a number moves it on for the others.
 */
#include "operators/Generator_names.h"

#include <cstdlib>

#include "state/CompilerState.h"
#include "core/SystemVariables.h"

namespace {

// Indexed by byte number, lowest byte first.
const char* const kSuffix[] = {"", "H", "HH", "HHH"};

} // namespace

// Only builds the text; the register must already be known under that name.
std::string MakeHighNameA(const std::string& name) { return name + "H"; }
std::string MakeHighNameB(const std::string& name) { return name + "H"; }

UpperByteNames MakeByteNames(const std::string& name) { return {name + "H", name + "HH", name + "HHH"}; }

// The mask keeps the index inside the suffix table: 4 gives byte 0 again.
std::string ByteName(const std::string& name, int index) { return name + kSuffix[index & 3]; }

// Only decimal digits count. "-1" gives 4294967295, "3.9" gives 3, and a text that does not start
// with a number gives 0. Values beyond 32 bits keep their low 32 bits, so "4294967296" also gives
// 0.
std::uint32_t ConstantPattern(const std::string& text) {
  // strtoll stops at a decimal point, so a float text gives its integral digits.
  return static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// "1000" splits into 3 and 232. The high part holds all the upper bits, so it can exceed a byte:
// "70000" gives 273 and 112, and "-1" gives 16777215 and 255. A caller that needs just byte 1 must
// mask it.
SplitConstant SplitConstantBytes(const std::string& text) {
  SplitConstant split;
  const std::uint32_t value = ConstantPattern(text);
  split.highValue = value >> 8;
  split.lowValue = value & 255u;
  split.highText = std::to_string(split.highValue);
  split.lowText = std::to_string(split.lowValue);
  return split;
}

void EnsureZQ2Word() {
  EnsureSystemVariable("ZQ2");
  EnsureSystemVariable("ZQ2H");
}

// Builds on the word form, so all four bytes are declared by this one call.
void EnsureZQ2Dword() {
  EnsureZQ2Word();
  EnsureSystemVariable("ZQ2HH");
  EnsureSystemVariable("ZQ2HHH");
}

// Returns a reference, so a caller's increment changes the shared count itself.
std::uint32_t& GeneratorLabelCounter() { return State().Labelno.operators; }

// With the counter at 7, n = 2 gives E@LB7 and E@LB8 and leaves it at 9. An n above 6 is cut to 6,
// and zero or less takes no number. The unused places all hold the same text, so they cannot serve
// as jump targets.
LocalLabels MakeLocalLabels(int n) {
  LocalLabels labels;
  labels.fill("E@LB");
  for (int k = 0; k < n && k < 6; ++k) labels[static_cast<std::size_t>(k)] += std::to_string(GeneratorLabelCounter()++);
  return labels;
}
