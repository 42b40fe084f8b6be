// Devices with a single port: the port aliases and TRISIO reach the right
// register. On the 12-bit core TRISIO is the RAM copy of the port's TRIS
// register (TRISB, first in bank 0); on the 14-bit core it is the register.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <fstream>
#include <string>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "core/RamAllocation.h"
#include "tests/rig/Rig.h"

namespace {

std::int32_t ValueOf(const std::string& name) {
  const int row = State().Variables.Find(name);
  EXPECT_GE(row, 0) << name;
  return row >= 0 ? State().Variables[static_cast<std::size_t>(row)].value : -999;
}

// The table as pass 3 starts it, with the addresses pass 4 keeps.
void DeclareAsPassThree(const std::string& device) {
  ResetCompilerState();
  State().CompilerFolder = TAVRIN_BINARY_DIR;
  State().DeviceName = device;
  ASSERT_EQ(LoadDeviceFile(), 1) << device;
  MarkTrisShadows();
  State().CompilePass = 3;
  DeclareDeviceRegisters();
  PlaceFixedAddressVariables();
  AllocateRam();
}

// The file's lines, each ended by "\n" (the compiler ends them with CR LF).
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\n";
  }
  return text;
}

} // namespace

TEST(SinglePortDevices, TwelveBitTrisNamesReachTheTrisCopy) {
  // 12F519's header also calls GPIO PORTB: still one port, no TRISA copy.
  for (const char* device : {"12F509", "12F508", "10F222", "12F519"}) {
    SCOPED_TRACE(device);
    DeclareAsPassThree(device);
    const DeviceInfo& d = State().Device;
    EXPECT_EQ(d.portCount, 1);
    EXPECT_EQ(ValueOf("TRISB"), d.BANK0_START);
    EXPECT_EQ(ValueOf("TRISIO"), ValueOf("TRISB"));
    EXPECT_EQ(ValueOf("TRISLO"), ValueOf("TRISB"));
    EXPECT_EQ(ValueOf("TRISHI"), ValueOf("TRISB"));
    EXPECT_EQ(ValueOf("PORTLO"), ValueOf("GPIO"));
    EXPECT_EQ(ValueOf("PORTB"), ValueOf("GPIO"));
    EXPECT_LT(State().Variables.Find("TRISA"), 0);
    EXPECT_EQ(State().MessageList.size(), 0u);
  }
}

TEST(SinglePortDevices, FourteenBitTrisioIsTheRegister) {
  DeclareAsPassThree("12F675");
  EXPECT_EQ(ValueOf("TRISIO"), 0x85);
  EXPECT_EQ(ValueOf("TRISLO"), 0x85);
  EXPECT_EQ(ValueOf("PORTLO"), 5);
  // The pin statements write the direction register of GPIO as TRISB.
  EXPECT_EQ(ValueOf("TRISB"), 0x85);
  EXPECT_LT(State().Variables.Find("PORTB"), 0);
}

// A program of declarations on a 12-bit single-port device compiles,
// assembles with the library the compiler writes, and runs: stores through
// TRISIO, TRISLO and their aliases reach the TRIS copy in bank 0, and the
// variables follow it.
TEST(SinglePortDevices, TwelveBitProgramRunsOnItsLibrary) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 12F509\n"
      "DIM B1 AS BYTE, W1 AS WORD, BUF[4] AS BYTE\n"
      "DIM DIRS AS TRISIO, DIR3 AS TRISIO.3, LOWDIR AS TRISLO, PINS AS PORTB\n"
      "@ movlw 0x21\n@ movwf DIRS\n@ tris PINS\n@ bsf DIR3\n"
      "@ movf LOWDIR,W\n@ movwf B1\n@ movlw 0x5A\n@ movwf BUF#3\n@ movwf W1H\n"
      "stop_here:\n@ goto stop_here\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();

  const std::string asmPath = dir.File("PROG.ASM");
  const std::string text = ReadFile(asmPath);
  for (const char* line : {"\nB1 = 10\n", "\nW1 = 11\n", "\nW1H = 12\n", "\nBUF = 13\n",
                           "\n Variable BUF#0=13,BUF#1=14,BUF#2=15,BUF#3=16\n",
                           "\n\t#Define DIRS TRISIO\n", "\n\t#Define DIR3 TRISIO,3\n",
                           "\n\t#Define LOWDIR TRISIO\n", "\n\t#Define PINS PORTB\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;

  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 1'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(7), 0x29);  // the TRIS copy: stored, then bit 3 set
  EXPECT_EQ(run.At(10), 0x29); // B1, read back through TRISLO
  EXPECT_EQ(run.At(12), 0x5A); // W1H
  EXPECT_EQ(run.At(16), 0x5A); // BUF#3
}

// The 14-bit single-port device is unchanged: TRISIO and TRISLO are the TRIS
// register in bank 1.
TEST(SinglePortDevices, FourteenBitProgramStoresIntoTrisio) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 12F675\nDIM DIRS AS TRISIO, LOWDIR AS TRISLO\n"
                                         "@ bsf STATUS,RP0\n@ movlw 0x15\n@ movwf DIRS\n"
                                         "@ bsf LOWDIR,5\n@ bcf STATUS,RP0\n"
                                         "stop_here:\n@ goto stop_here\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string text = ReadFile(dir.File("PROG.ASM"));
  EXPECT_NE(text.find("\n\t#Define LOWDIR TRISIO\n"), std::string::npos) << text;
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 10'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x85), 0x35);
}
