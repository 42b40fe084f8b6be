// The overflow warning of a constant given to a BYTE or WORD: a value that
// fits the width as an unsigned or as a negative number is stored without a
// word (a SYMBOL of -5 holds the 32-bit pattern of -5), any other warns, in a
// plain assignment, an array element and a folded expression alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/rig/Rig.h"

namespace {

struct WarningCase {
  const char* statement;
  const char* warning; // nullptr: none
};

const char* const kByte = "*** Value will overflow a BYTE size variable! ***";
const char* const kWord = "*** Value will overflow a WORD size variable! ***";

const WarningCase kCases[] = {
    {"W1 = KM5", nullptr},         {"B1 = KM5", nullptr},       {"WA[1] = KM5", nullptr},
    {"BA[1] = KM5", nullptr},      {"W1 = KM5 + 0", nullptr},   {"W1 = -5", nullptr},
    {"W1 = KM40000", kWord},       {"B1 = KM200", kByte},       {"WA[1] = KM40000", kWord},
    {"B1 = 300", kByte},           {"W1 = 70000", kWord},       {"BA[1] = 256", kByte},
    {"W1 = 65535", nullptr},       {"B1 = 255", nullptr},       {"W1 = 60000 + 10000", kWord},
    {"D1 = KM40000", nullptr},
};

TEST(ConstantOverflowWarnings, OnlyValuesThatFitNeitherWay) {
  for (const WarningCase& w : kCases) {
    rig::TempDir dir;
    const std::string source = "DEVICE 16F877A\nDIM B1 AS BYTE\nDIM W1 AS WORD\nDIM D1 AS DWORD\n"
                               "DIM BA[4] AS BYTE\nDIM WA[4] AS WORD\nSYMBOL KM5 = -5\n"
                               "SYMBOL KM200 = -200\nSYMBOL KM40000 = -40000\n" +
                               std::string(w.statement) + "\nEND\n";
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << w.statement << "\n" << c.ResultText();
    const bool warned = std::any_of(c.messages.begin(), c.messages.end(), [&](const std::string& m) {
      return m.find("Value will overflow") != std::string::npos;
    });
    if (!w.warning) {
      EXPECT_FALSE(warned) << w.statement << "\n" << c.ResultText();
      continue;
    }
    const std::string expected = "Warning! Line [10]\tIn file [" + dir.File("PROG.BAS") + "]\t" + w.warning;
    EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), expected), c.messages.end())
        << w.statement << "\n" << c.ResultText();
  }
}

} // namespace
