// The dispatcher's own reports: refusals by core and always, the USB check,
// CASE outside SELECT, and statements whose compilers are not built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "driver/Dispatcher.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "tests/rig/Rig.h"

namespace {

// One program that must fail to compile, with its complete list of messages in order. The name
// becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct DispatchCase {
  const char* name;
  const char* source;
  std::vector<std::string> messages;  // the text between "*** " and " ***" of each
};

class DriverDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// Each case compiles in a temporary directory of its own. The checks are EXPECTs, so a wrong
// status still lets the message texts be compared and shown.
TEST_P(DriverDispatchTest, Reports) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", GetParam().source);
  EXPECT_EQ(c.statusLine, "ERROR");
  std::vector<std::string> texts;
  for (const std::string& line : c.messages) {
    // Cuts the line down to the text between the markers: in "\t*** Misplaced CASE command! ***"
    // start is 1 and end is 28, so 23 characters are taken from position 5. A line without the
    // opening marker is kept whole and shows up in the mismatch.
    const std::size_t start = line.find("*** ");
    const std::size_t end = line.rfind(" ***");
    texts.push_back(start == std::string::npos ? line : line.substr(start + 4, end - start - 4));
  }
  // Comparing whole vectors checks order and repeats too: four refused MSSP statements must give
  // four equal messages, so the compile has to go on after an error.
  EXPECT_EQ(texts, GetParam().messages) << c.ResultText();
}

// Sources with no DEVICE line depend on the device the compile uses without one; for the CERASE
// case that must not be an 18 series device.
INSTANTIATE_TEST_SUITE_P(
    Driver, DriverDispatchTest,
    ::testing::Values(
        DispatchCase{"NoUsb", "USBIN 1\n", {"PICmicro device does not support USB!"}},
        DispatchCase{"CaseOutsideSelect",
                     "@ nop\nCASE 1\n",
                     {"Misplaced CASE command!",
                      "Misplaced or Incorrect 'CASE'. Also check its corresponding SELECT Command!"}},
        // The MSSP primitives on a device without the module: refused
        // before any call is written.
        DispatchCase{"MsspPrimitivesNeedTheModule",
                     "DEVICE 16F84\nHBSTART\nHBRESTART\nHBSTOP\nHBUSACK\n",
                     {"PICmicro device does not contain an MSSP module!",
                      "PICmicro device does not contain an MSSP module!",
                      "PICmicro device does not contain an MSSP module!",
                      "PICmicro device does not contain an MSSP module!"}},
        DispatchCase{"AlwaysRefused",
                     "WRITECODE 1\nEEPROM 1\nPOKECODE 1\n",
                     {"WRITECODE not supported. Use CWRITE instead!",
                      "EEPROM command not supported. Use EDATA instead!",
                      "POKECODE command not supported, use CWRITE instead!"}},
        DispatchCase{"RefusedBelow16Bit", "CERASE 1\n", {"CERASE only supported with 18 series devices!"}},
        DispatchCase{"RefusedOn12Bit",
                     "DEVICE 12F509\nSERIN2 1\nCDATA 1,2\nI2CWRITE 1\nSTRN A = 1\n",
                     {"SERIN not supported with 12-bit core devices!", "CDATA not supported with 12-bit core devices!",
                      "I2CWRITE command not supported. Use BUSOUT instead!",
                      "STRN command not supported with 12-bit core devices!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A statement whose compiler is not part of the build is an error naming it,
// never silence.
TEST(DriverDispatch, StatementNotAvailableIsAnError) {
  // The compiler state is shared by the whole process, so it is reset before the fields the report
  // reads are set by hand.
  ResetCompilerState();
  auto& s = State();
  s.CompilePass = 3;
  s.CurrentFileName = "PROG.BAS";
  // Counted from zero: 4 is reported as Line [5].
  s.CurrentLineNumber = 4;
  LoadStatementText("HSEROUT [1]");
  ReportStatementNotAvailable("HSEROUT");
  // An ASSERT, because the next check indexes the list and must not run when it is empty.
  ASSERT_EQ(s.MessageList.size(), 1u);
  EXPECT_EQ(s.MessageList[0],
            "Error at Line [5]\tIn file [PROG.BAS]\t*** 'HSEROUT' is not supported by this version of the compiler! ***");
  EXPECT_EQ(s.ErrorCount, 1u);
}

}  // namespace
