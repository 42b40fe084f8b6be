// Configuration fuses a program writes itself, inline or in an ASM block:
// they replace the device file's defaults, setting by setting (CONFIG on the
// 16-bit core) or whole (__CONFIG), and the others keep their defaults. The
// configuration bytes are read back from the hex file, and the watchdog a
// program turns on resets it in gpsim.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "tests/rig/Rig.h"

namespace {

// The bytes of an Intel HEX file by address.
std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& path) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::ifstream in(path);
  std::string line;
  std::uint32_t base = 0;
  while (std::getline(in, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(std::stoul(line.substr(at, 2), nullptr, 16)); };
    const std::uint32_t count = byte(1), address = byte(3) << 8 | byte(5), type = byte(7);
    if (type == 4) base = (byte(9) << 8 | byte(11)) << 16;
    if (type != 0) continue;
    for (std::uint32_t k = 0; k < count; ++k) bytes[base + address + k] = static_cast<std::uint8_t>(byte(9 + 2 * k));
  }
  return bytes;
}

const char* const kLoop = "DIM I AS BYTE\nLP:\nINC I\nGOTO LP\n";

// 18F452: CONFIG1H holds OSC in bits 0-2 (HS 2, RCIO 7), CONFIG2H the
// watchdog (bit 0) and its postscaler (bits 1-3), CONFIG4L LVP (bit 2).
TEST(ConfigFuses, SettingBySettingOn16BitCore) {
  rig::TempDir dir;
  const std::string source = std::string("DEVICE 18F452\n@ CONFIG OSC = RCIO, WDT = ON, WDTPS = 1\n") + kLoop;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  auto bytes = HexBytes(c.assembly.hexPath);
  EXPECT_EQ(bytes.at(0x300001) & 7, 7) << "the program's OSC";
  EXPECT_EQ(bytes.at(0x300003) & 15, 1) << "the program's watchdog, postscaler 1";
  EXPECT_EQ(bytes.at(0x300006) & 4, 0) << "the device file's LVP = OFF stays";
  // The watchdog the program turned on ends the endless loop.
  rig::SimRequest request;
  request.maxCycles = 400000;
  rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_TRUE(run.wasReset) << run.output;
}

// Without a directive of its own the defaults hold: HS, the watchdog off,
// LVP off; in an ASM block the program's lines count too.
TEST(ConfigFuses, DefaultsAndAsmBlocksOn16BitCore) {
  {
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 18F452\n") + kLoop);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    auto bytes = HexBytes(c.assembly.hexPath);
    EXPECT_EQ(bytes.at(0x300001) & 7, 2);
    EXPECT_EQ(bytes.at(0x300003) & 1, 0);
    EXPECT_EQ(bytes.at(0x300006) & 4, 0);
    rig::SimRequest request;
    request.maxCycles = 400000;
    EXPECT_FALSE(rig::Simulate(c.assembly, request).wasReset);
  }
  {
    rig::TempDir dir;
    const std::string source = std::string("DEVICE 18F452\nASM\n  config LVP = ON ; the program's own\nENDASM\n") + kLoop;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    auto bytes = HexBytes(c.assembly.hexPath);
    EXPECT_EQ(bytes.at(0x300006) & 4, 4);
    EXPECT_EQ(bytes.at(0x300001) & 7, 2) << "OSC keeps its default";
  }
  {
    // Whole bytes: every default gives way (CONFIG1H's EC oscillator is 4).
    rig::TempDir dir;
    const std::string source =
        std::string("DEVICE 18F452\nASM\n  __CONFIG _CONFIG1H, _EC_OSC_1H\nENDASM\n") + kLoop;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    EXPECT_EQ(HexBytes(c.assembly.hexPath).at(0x300001) & 7, 4);
  }
}

// The 14-bit core: the program's __CONFIG word replaces the device file's.
TEST(ConfigFuses, WholeWordOn14BitCore) {
  rig::TempDir dir;
  const std::string source =
      std::string("DEVICE 16F628A\n@ __CONFIG _INTOSC_OSC_NOCLKOUT & _WDT_ON & _LVP_OFF & _MCLRE_OFF\n") + kLoop;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  auto bytes = HexBytes(c.assembly.hexPath);
  const unsigned word = bytes.at(0x400E) | bytes.at(0x400F) << 8;
  EXPECT_EQ(word & 0x13, 0x10) << "INTOSC without CLKOUT";
  EXPECT_EQ(word & 0x04, 0x04) << "the watchdog on";
}

} // namespace
