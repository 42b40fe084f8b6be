// The 18F J devices keep their configuration words at the top of the flash
// memory, just past the program memory offered: a program compiles and
// assembles on them, its size counts its code alone, and code past the
// program memory is still refused. (gpsim models none of these devices: the
// assembled hex file is the proof.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

struct Device {
  const char* name;
  std::uint32_t codeSpace;  // bytes of program memory its description offers
};

const Device kDevices[] = {
    {"18F24J10", 16376}, {"18F26J50", 65528}, {"18F46J11", 65528}, {"18F67J60", 131064}, {"18F97J94", 131056},
};

// The data bytes of a hex file between first and end.
std::uint32_t HexBytes(const std::string& path, std::uint32_t first, std::uint32_t end) {
  std::uint32_t count = 0;
  for (const auto& [address, byte] : rig::HexFileBytes(path)) count += address >= first && address < end;
  return count;
}

TEST(JDevices, ProgramsCompileAndCountTheirCodeAlone) {
  for (const Device& device : kDevices) {
    SCOPED_TRACE(device.name);
    rig::TempDir dir;
    const rig::Compilation run = rig::CompileBasic(
        dir, "PROG.BAS", std::string("DEVICE ") + device.name + "\nDIM A AS BYTE\nA = 5\nLoop1: GOTO Loop1\n");
    ASSERT_TRUE(run.Succeeded()) << run.ResultText();
    const std::string hex = dir.File("PROG.hex");
    const std::uint32_t code = HexBytes(hex, 0, device.codeSpace);
    EXPECT_EQ(run.statusLine.rfind(std::string(device.name) + "," + std::to_string(code) + ",", 0), 0u)
        << run.statusLine;
    EXPECT_GT(code, 0u);
    EXPECT_LT(code, 200u);
    // The configuration words lie past the program memory, in its last page.
    EXPECT_GT(HexBytes(hex, device.codeSpace, (device.codeSpace + 1023) / 1024 * 1024), 0u);
  }
}

TEST(JDevices, CodePastTheProgramMemoryIsStillRefused) {
  for (const Device& device : {kDevices[1], kDevices[4]}) {
    SCOPED_TRACE(device.name);
    rig::TempDir dir;
    // Code placed at the end of program memory runs into the configuration
    // words' page and past it.
    const rig::Compilation run = rig::CompileBasic(
        dir, "PROG.BAS",
        std::string("DEVICE ") + device.name + "\nDIM A AS BYTE\nORG " + std::to_string(device.codeSpace + 1024) +
            "\nA = 5\nLoop1: GOTO Loop1\n");
    EXPECT_FALSE(run.Succeeded()) << run.ResultText();
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
  }
}

}  // namespace
