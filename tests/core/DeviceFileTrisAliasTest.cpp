// The port aliases TRISLO and TRISHI stand for the TRIS register of the low
// and the high port. On the 12-bit core that register is the RAM copy the
// compiler keeps (TRISB, ZQ4, then TRISA and TRISC when in use, from the
// first RAM address), which is placed only after the aliases are declared;
// the aliases must still hold its address, in every pass and wherever a
// DECLARE moves the first RAM address.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <fstream>
#include <iterator>
#include <string>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "core/RamAllocation.h"
#include "tests/rig/Rig.h"

namespace {

// The table as pass 2 (fixed system variables) or pass 3 (fixed-address
// variables) builds it before its lines, allocated; bank0Start stands in for
// a DECLARE BANK0_START of the pass before (0: the device file's).
void BuildTable(const std::string& device, int pass, std::int32_t bank0Start = 0) {
  ResetCompilerState();
  CompilerState& s = State();
  s.CompilerFolder = TAVRIN_BINARY_DIR;
  s.DeviceName = device;
  ASSERT_EQ(LoadDeviceFile(), 1) << device;
  MarkTrisShadows();
  if (bank0Start != 0) s.Device.BANK0_START = bank0Start;
  s.CompilePass = pass;
  DeclareDeviceRegisters();
  if (pass == 2)
    PlaceFixedSystemVariables();
  else
    PlaceFixedAddressVariables();
  AllocateRam();
}

std::int32_t Address(const std::string& name) {
  const int row = State().Variables.Find(name);
  EXPECT_GE(row, 0) << name << " is not declared";
  return row >= 0 ? State().Variables[static_cast<std::size_t>(row)].value : -1;
}

bool Declared(const std::string& name) { return State().Variables.Find(name) >= 0; }

struct AliasCase {
  const char* device;
  std::int32_t trisLo, trisHi;  // the addresses the aliases must hold
  const char* lowTris;          // the rows they stand for
  const char* highTris;
};

constexpr AliasCase kAliasCases[] = {
    {"16F54", 7, 9, "TRISB", "TRISA"},        // 12-bit, ports A and B: TRISB, ZQ4, TRISA
    {"16F57", 8, 11, "TRISB", "TRISC"},       // 12-bit, three ports: TRISB, ZQ4, TRISA, TRISC
    {"16F505", 8, 11, "TRISB", "TRISC"},      // 12-bit, ports B and C
    {"12F509", 7, 7, "TRISB", "TRISIO"},      // 12-bit, one port
    {"16F877A", 0x86, 0x87, "TRISB", "TRISC"}, // 14-bit: the registers
    {"18F452", 0xF93, 0xF94, "TRISB", "TRISC"}, // 16-bit: the registers
};

} // namespace

TEST(TrisAliases, StandForTheTrisRegisterOrItsCopyInPassesTwoAndThree) {
  for (const AliasCase& c : kAliasCases) {
    for (int pass : {2, 3}) {
      SCOPED_TRACE(std::string(c.device) + " pass " + std::to_string(pass));
      BuildTable(c.device, pass);
      EXPECT_EQ(Address("TRISLO"), c.trisLo);
      EXPECT_EQ(Address("TRISHI"), c.trisHi);
      // The rows as placed (on the 12-bit core by the allocator) agree.
      EXPECT_EQ(Address(c.lowTris), c.trisLo);
      EXPECT_EQ(Address(c.highTris), c.trisHi);
      // Code names the register itself, so reading the alias selects its bank.
      const std::string text = State().Variables[static_cast<std::size_t>(State().Variables.Find("TRISLO"))].text;
      EXPECT_EQ(Address(text), c.trisLo) << text;
      EXPECT_TRUE(State().MessageList.empty());
    }
  }
}

TEST(TrisAliases, FollowTheCopiesWhenTheFirstRamAddressMoves) {
  BuildTable("16F57", 3, 16);
  EXPECT_EQ(Address("TRISB"), 16);
  EXPECT_EQ(Address("TRISLO"), 16);
  EXPECT_EQ(Address("TRISC"), 19);
  EXPECT_EQ(Address("TRISHI"), 19);
  // One port: TRISIO, listed in the device file at the file's first RAM
  // address, moves with the TRISB copy it names.
  BuildTable("12F509", 3, 12);
  EXPECT_EQ(Address("TRISB"), 12);
  EXPECT_EQ(Address("TRISIO"), 12);
  EXPECT_EQ(Address("TRISLO"), 12);
  EXPECT_EQ(Address("TRISHI"), 12);
}

// Some devices lack the register an alias stands for by their port count
// (16F684 has ports A and C; 12F752's one port is PORTA, not GPIO). The alias
// is then not declared, instead of standing for address 0 (INDF).
TEST(TrisAliases, AliasOfAMissingRegisterIsNotDeclared) {
  BuildTable("16F684", 3);
  EXPECT_FALSE(Declared("PORTLO"));
  EXPECT_FALSE(Declared("TRISLO"));
  EXPECT_EQ(Address("PORTHI"), 7);
  EXPECT_EQ(Address("TRISHI"), 0x87);
  BuildTable("12F752", 3);
  for (const char* alias : {"PORTLO", "PORTHI", "TRISLO", "TRISHI"}) EXPECT_FALSE(Declared(alias)) << alias;
  EXPECT_TRUE(State().MessageList.empty());

  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F684\nDIM DIRS AS TRISLO\n");
  ASSERT_TRUE(c.ran);
  EXPECT_FALSE(c.Succeeded());
  EXPECT_NE(c.ResultText().find("Error at Line [2]"), std::string::npos) << c.ResultText();
}

namespace {

// A 12-bit program compiled with a stand-in for its library (the 12-bit
// library writer is not there yet): the rig's minimal library, or, where a
// DECLARE moves the TRIS copies, one of the test's own with their addresses.
struct CompiledCase {
  const char* device;
  const char* declare;      // a line before the declarations, or ""
  const char* libraryHead;  // the stand-in library; "" for the rig's
  const char* defines;      // the definitions the .ASM must hold
  std::uint32_t lowCopy, highCopy;
};

constexpr CompiledCase kCompiledCases[] = {
    {"16F54", "", "", "\t#Define LOWDIR TRISB\r\n\t#Define HIDIR TRISA\r\n", 7, 9},
    {"16F505", "DECLARE BANK0_START = 16\n",
     " LIST  P = 16F505, r = DEC\n #include \"P16F505.kqd\"\n"
     "TRISB = 16\nZQ4 = 17\nTRISA = 18\nTRISC = 19\nOPTION_REG = 20\n\torg 0\n",
     "\t#Define LOWDIR TRISB\r\n\t#Define HIDIR TRISC\r\n", 16, 19},
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Stores through variables declared AS TRISLO and AS TRISHI reach the TRIS
// copies in bank 0 (they once went to INDF).
TEST(TrisAliases, StoresThroughTheAliasesReachTheTrisCopies) {
  for (const CompiledCase& t : kCompiledCases) {
    SCOPED_TRACE(t.device);
    rig::TempDir dir;
    if (*t.libraryHead != '\0')
      dir.Write("PROG.QMZ", t.libraryHead);
    else
      rig::PlaceMinimalLibrary(dir, "PROG.BAS", t.device);
    const std::string source = std::string("DEVICE ") + t.device + "\n" + t.declare +
                               "DIM LOWDIR AS TRISLO, HIDIR AS TRISHI\n"
                               "@ clrf FSR\n@ movlw 0x21\n@ movwf LOWDIR\n@ movlw 0x0C\n@ movwf HIDIR\n"
                               "stop_here:\n@ goto stop_here\n";
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const std::string text = ReadWhole(c.assembly.asmPath);
    EXPECT_NE(text.find(t.defines), std::string::npos) << text;
    rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 1'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.At(t.lowCopy), 0x21);
    EXPECT_EQ(run.At(t.highCopy), 0x0C);
  }
}

// On the 14-bit core the aliases are registers in bank 1: reading and writing
// them selects that bank (they once read PORTB and PORTC in bank 0).
TEST(TrisAliases, ReadAndWriteTheTrisRegistersInTheirBank) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A",
                                               "DIM B1 AS BYTE, B2 AS BYTE\n"
                                               "PORTB = $11\nPORTC = $22\nTRISLO = $5A\nTRISHI = $3C\n"
                                               "B1 = TRISLO\nB2 = TRISHI\nFINISH:\nEND\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 10'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x86), 0x5A);
  EXPECT_EQ(run.At(0x87), 0x3C);
  EXPECT_EQ(run.Byte("B1"), 0x5A);
  EXPECT_EQ(run.Byte("B2"), 0x3C);
}
