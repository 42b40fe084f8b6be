// Every value function in its bracket form, KEYWORD(arguments), compiles to
// the very code of its bare form, KEYWORD arguments, on each core that has
// the function (the programs' code is compared line by line, the source-line
// remarks aside).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

struct Form {
  const char* bare;
  const char* bracketed;
  bool core12;  // the 12-bit core has the function
};

const Form kForms[] = {
    {"R = SQR W", "R = SQR(W)", true},
    {"R = SQR BV", "R = SQR (BV)", true},
    {"R = SQR 5", "R = SQR(5)", true},
    {"R = SQR ARR[1]", "R = SQR(ARR[1])", true},
    {"R = NCD W", "R = NCD(W)", true},
    {"R = DCD BV", "R = DCD(BV)", true},
    {"R = DIV32 BV", "R = DIV32(BV)", true},
    {"R = PEEK BV", "R = PEEK(BV)", true},
    {"R = EREAD BV", "R = EREAD(BV)", false},
    {"R = ADIN 0", "R = ADIN(0)", false},
    {"R = CREAD W", "R = CREAD(W)", false},
    {"R = LREAD W", "R = LREAD(W)", false},
    {"R = POT PORTB.0, 255", "R = POT(PORTB.0, 255)", true},
    {"R = RCIN PORTB.0, 1", "R = RCIN(PORTB.0, 1)", true},
    {"R = PULSIN PORTB.0, 1", "R = PULSIN(PORTB.0, 1)", true},
    {"R = COUNTER PORTB.0, 100", "R = COUNTER(PORTB.0, 100)", true},
    {"R = OREAD PORTB.0, 1", "R = OREAD(PORTB.0, 1)", true},
    {"R = BUSIN $A0, 0", "R = BUSIN($A0, 0)", true},
    {"R = SHIN PORTB.0, PORTB.1, MSBPRE, 8", "R = SHIN(PORTB.0, PORTB.1, MSBPRE, 8)", true},
    {"R = 1 + POT PORTB.0, 255", "R = 1 + POT(PORTB.0, 255)", true},
};

// The program's code: the .ASM without its remark lines and the include of
// its library (which names the test's own folder).
std::vector<std::string> CodeOf(const std::string& device, const std::vector<std::string>& lines) {
  rig::TempDir dir;
  std::string source = "DEVICE " + device +
                       "\nDIM R AS WORD\nDIM W AS WORD\nDIM BV AS BYTE\nDIM ARR[4] AS WORD\nLREAD_AT:\n";
  for (const std::string& line : lines) source += line + "\n";
  source += "STOP\n";
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(c.Succeeded()) << device << "\n" << c.ResultText();
  std::vector<std::string> asmLines, code;
  platform::LoadTextLines(dir.File("PROG.ASM"), asmLines);
  for (const std::string& line : asmLines)
    if (!line.empty() && line[0] != ';' && line.find(".QMZ") == std::string::npos) code.push_back(line);
  return code;
}

TEST(ValueFunctionBrackets, SameCodeAsTheBareForm) {
  for (const char* device : {"16F877A", "18F452", "16F505"}) {
    // The 12-bit core holds few system variables: a program a function.
    const bool core12 = rig::DeviceCore(device) == 12;
    std::vector<std::vector<std::string>> bare(1), bracketed(1);
    for (const Form& f : kForms) {
      if (core12 && !f.core12) continue;
      if (core12) {
        bare.push_back({});
        bracketed.push_back({});
      }
      bare.back().push_back(f.bare);
      bracketed.back().push_back(f.bracketed);
    }
    for (std::size_t i = 0; i < bare.size(); ++i) {
      if (bare[i].empty()) continue;
      SCOPED_TRACE(std::string(device) + ": " + bracketed[i].front());
      EXPECT_EQ(CodeOf(device, bracketed[i]), CodeOf(device, bare[i]));
    }
  }
}

}  // namespace
