// #ENABLE of each library name alone, with no statement that uses it, on a
// 14- and a 16-bit device, with a text LCD and with a graphic one: the
// routine it brings in must assemble, so the compile ends with success or
// with a refusal of its own, never with an assembler error (a routine naming
// a variable nobody declared) or an internal error. The 12-bit core refuses
// the directive.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "declarations/EnableDisable.h"

#include "state/LibraryFlags.h"
#include "tests/rig/Rig.h"

namespace {

struct EnableSetting {
  const char* device;
  const char* declarations;  // lines before the directive
  const char* name;          // the case's name
};

class EnableEveryName : public ::testing::TestWithParam<EnableSetting> {};

TEST_P(EnableEveryName, AssemblesOrIsRefused) {
  const std::string device = GetParam().device, declarations = GetParam().declarations;
  // Four compilers at a time: each waits mostly for its assembler.
  constexpr std::size_t kAtOnce = 4;
  for (std::size_t first = 0; first < EnableNameCount(); first += kAtOnce) {
    std::vector<std::future<void>> running;
    for (std::size_t i = first; i < first + kAtOnce && i < EnableNameCount(); ++i) {
      const std::string name(EnableNameAt(i).name);
      running.push_back(std::async(std::launch::async, [device, declarations, name] {
        rig::TempDir dir;
        const rig::Compilation c = rig::CompileBasic(
            dir, "PROG.BAS", "DEVICE " + device + "\n" + declarations + "#ENABLE " + name + "\nSTOP\n");
        bool internal = false;
        for (const std::string& m : c.messages) internal = internal || m.find("nternal") != std::string::npos;
        const bool refused = c.ran && c.statusLine == "ERROR" && !c.messages.empty() && !internal;
        EXPECT_TRUE(c.Succeeded() || refused) << declarations << "#ENABLE " << name << " on " << device << "\n"
                                              << c.ResultText();
      }));
    }
    for (std::future<void>& f : running) f.get();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, EnableEveryName,
                         ::testing::Values(EnableSetting{"16F877A", "", "16F877A"}, EnableSetting{"18F452", "", "18F452"},
                                           EnableSetting{"12F509", "", "12F509"},
                                           EnableSetting{"16F877A", "DECLARE LCD_TYPE GRAPHIC\n", "16F877A_Graphic"},
                                           EnableSetting{"18F452", "DECLARE LCD_TYPE GRAPHIC\n", "18F452_Graphic"}),
                         [](const ::testing::TestParamInfo<EnableSetting>& info) { return std::string(info.param.name); });

// Names whose routines drive a peripheral the device lacks.
TEST(EnableEveryName, RefusedWithoutThePeripheral) {
  const struct {
    const char* device;
    const char* name;
    const char* message;
  } kCases[] = {
      {"16F84", "HRSOUT", "PICmicro device does not contain a USART"},
      {"16F84", "HBUSIN", "PICmicro device does not contain an MSSP module"},
      {"18F452", "HRSOUT2", "No 2nd USART on this PICmicro device"},
      {"16F877A", "HRSIN2", "No 2nd USART on this PICmicro device"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.name);
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(
        dir, "PROG.BAS", std::string("DEVICE ") + c.device + "\n#ENABLE " + c.name + "\nSTOP\n");
    EXPECT_EQ(compiled.statusLine, "ERROR") << compiled.ResultText();
    const std::string expected =
        "Error at Line [2]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

TEST(EnableEveryName, TwelveBitCoreRefusesTheDirective) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 12F509\n#ENABLE SHOUT\nSTOP\n");
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  const std::string expected =
      "Error at Line [2]\tIn file [" + dir.File("PROG.BAS") + "]\t*** #ENABLE not supported with 12-bit core devices! ***";
  EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), expected), c.messages.end()) << c.ResultText();
}

}  // namespace
