// Declared variables in use: programs declaring every kind of variable store
// known values through inline assembler, and the simulator finds each value
// at the address the variable definitions give.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/rig/Rig.h"

namespace {

// The variable definitions of an .ASM: addresses of "name = value" and
// " Variable" entries, and the texts of "#Define" aliases.
struct Definitions {
  std::map<std::string, std::uint32_t> address;
  std::map<std::string, std::string> alias;

  // The address of a name, following aliases; a missing name fails the test.
  std::uint32_t Of(const std::string& name) const {
    auto a = alias.find(name);
    if (a != alias.end()) return Of(a->second);
    auto it = address.find(name);
    EXPECT_NE(it, address.end()) << "no definition of " << name;
    return it == address.end() ? 0 : it->second;
  }
};

Definitions ReadDefinitions(const std::vector<std::string>& lines) {
  Definitions d;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string first, second, third;
    in >> first >> second >> third;
    if (first == "Variable") {
      std::istringstream entries(second);
      for (std::string entry; std::getline(entries, entry, ',');) {
        const auto eq = entry.find('=');
        d.address[entry.substr(0, eq)] = static_cast<std::uint32_t>(std::stoul(entry.substr(eq + 1)));
      }
    } else if (first == "#Define") {
      if (!third.empty() && third.find(',') == std::string::npos) d.alias[second] = third;
    } else if (second == "=" && line[0] != ' ' && line[0] != '\t') {
      d.address[first] = static_cast<std::uint32_t>(std::stoul(third));
    }
  }
  return d;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One store: the value written into the byte of the name.
struct Store {
  int value;
  const char* name;
};

// Declarations of every kind; the 12-bit core has no DWORD or FLOAT.
std::vector<std::string> DimLines(bool core12, int atAddress) {
  std::vector<std::string> lines = {
      "DIM B1 AS BYTE, W1 AS WORD",
      std::string("DIM BUF[8] AS BYTE, WARR[") + (core12 ? "2" : "3") + "] AS WORD",
      "DIM FLAG0 AS BIT, FLAG1 AS BIT",
      "DIM FIX AS BYTE AT " + std::to_string(atAddress),
      "DIM SPEED AS W1, B9 AS W1.9, LOW1 AS W1.LOWBYTE",
      "DIM LIMIT AS 300",
  };
  if (!core12) {
    lines.push_back("DIM D1 AS DWORD, F1 AS FLOAT");
    lines.push_back("DIM HI AS D1.BYTE2, RATIO AS 2.5");
  }
  return lines;
}

std::vector<Store> Stores(bool core12) {
  std::vector<Store> stores = {
      {11, "B1"},  {0x34, "LOW1"}, {0x10, "SPEEDH"}, {0x77, "BUF#7"}, {0x70, "BUF#0"},
      {0x44, "WARR#1"}, {0x55, "WARR#1H"}, {0x66, "WARR#0"}, {-1, "LIMITH"},
  };
  if (!core12) {
    for (Store s : {Store{0xA1, "D1"}, Store{0xA2, "D1H"}, Store{0xA3, "HI"}, Store{0xA4, "D1HHH"},
                    Store{0xB1, "F1"}, Store{0xB2, "F1H"}, Store{0xB3, "F1HH"}, Store{0xB4, "F1HHH"},
                    Store{-2, "RATIOH"}})
      stores.push_back(s);
  }
  return stores;
}

// The instructions of the stores: a negative value stores a constant's
// value into FIX (-1: LIMITH, -2: RATIOH), which the checks then expect there.
std::vector<std::string> StoreInstructions(bool core12) {
  std::vector<std::string> lines;
  for (const Store& s : Stores(core12)) {
    if (s.value < 0) {
      lines.push_back(std::string("movlw ") + s.name);
      lines.push_back("movwf FIX");
      continue;
    }
    lines.push_back("movlw " + std::to_string(s.value));
    lines.push_back(std::string("movwf ") + s.name);
  }
  lines.push_back("bsf FLAG1");
  lines.push_back("bsf B9");
  return lines;
}

void CheckRam(const rig::SimResult& run, const Definitions& d, bool core12) {
  // Element addresses follow from the heads.
  EXPECT_EQ(d.Of("BUF#7"), d.Of("BUF") + 7);
  EXPECT_EQ(d.Of("WARR#0"), d.Of("WARR"));
  EXPECT_EQ(d.Of("WARR#1H"), d.Of("WARR") + 3);
  EXPECT_EQ(d.Of("SPEEDH"), d.Of("W1") + 1);
  for (const Store& s : Stores(core12)) {
    SCOPED_TRACE(s.name);
    if (s.value < 0) continue;
    const int expected = std::string(s.name) == "SPEEDH" ? 0x12 : s.value; // B9 set bit 1
    EXPECT_EQ(run.At(d.Of(s.name)), expected);
  }
  // The last constant stored into FIX: RATIOH (2.5: sign and high mantissa 0x20), or LIMITH (1).
  EXPECT_EQ(run.At(d.Of("FIX")), core12 ? 1 : 0x20);
  EXPECT_EQ(run.At(d.Of("_B#VR1")), 0x02); // FLAG1 is bit 1
  EXPECT_EQ(d.Of("B1") + 1, d.Of("W1"));
}

struct Device {
  const char* name;
  int atAddress;
};

} // namespace

// Through the compiler: BASIC source in, gpsim RAM out, on every core with
// the library the compiler writes.
TEST(DimAcceptance, CompiledProgramsStoreIntoTheDeclaredAddresses) {
  for (const Device& device :
       {Device{"16F84", 0x40}, Device{"16F877A", 0x60}, Device{"12F509", 30}, Device{"16F505", 30}, Device{"18F452", 0x60}}) {
    SCOPED_TRACE(device.name);
    const bool core12 = rig::DeviceCore(device.name) == 12;
    std::string source = std::string("DEVICE ") + device.name + "\n";
    for (const std::string& line : DimLines(core12, device.atAddress)) source += line + "\n";
    for (const std::string& line : StoreInstructions(core12)) source += "@ " + line + "\n";
    source += "stop_here:\n@ goto stop_here\n";
    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device.name, source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const Definitions d = ReadDefinitions(FileLines(c.assembly.asmPath));
    rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 10'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    CheckRam(run, d, core12);
  }
}

// RAM running out: across the bank gap with a warning, then refused.
TEST(DimAcceptance, VariablesBeyondBankZeroAndBeyondTheDevice) {
  rig::TempDir dir;
  // 16F877A: bank 0 is 32..127; the WORD lands on its last byte.
  rig::Compilation c = rig::CompileBasic(dir, "GAP.BAS",
                                         "DEVICE 16F877A\nDIM PAD[95] AS BYTE, X AS WORD, Y AS BYTE\n"
                                         "stop_here:\n@ goto stop_here\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_NE(c.ResultText().find("\tWarning!\t*** WORD Variable '_X' Crossing Bank boundary 0-1 ***"),
            std::string::npos)
      << c.ResultText();
  const Definitions d = ReadDefinitions(FileLines(c.assembly.asmPath));
  EXPECT_EQ(d.Of("_X"), 127u);
  EXPECT_EQ(d.Of("_XH"), 160u);
  EXPECT_EQ(d.Of("_Y"), 161u);

  c = rig::CompileBasic(dir, "FULL.BAS", "DEVICE 16F877A\nDIM A1[256] AS BYTE, A2[120] AS BYTE\n");
  EXPECT_EQ(c.statusLine, "ERROR");
  // The bytes the variables need and the bytes the device has.
  EXPECT_EQ(c.messages, (std::vector<std::string>{"Not enough user RAM for all the variables used: 376 bytes needed, "
                                                  "368 available in the 16F877A. Reduce the amount, or switch to a "
                                                  "larger device."}))
      << c.ResultText();
}

// Array sizes that cannot be: each is reported, none is declared at what is
// left of it after wrapping, and a size without AS (which has no element
// limit) ends in the device's RAM running out rather than running on.
TEST(DimAcceptance, ArraySizesOutOfRangeAreReported) {
  const std::string tooMany = "*** Too many elements in BYTE array 'BUF' declaration. Maximum value is 256! ***";
  const std::string noRam = "Not enough user RAM for all the variables used: ";
  struct Case {
    const char* dim;
    std::string message;
  };
  const Case cases[] = {
      {"DIM BUF[4294967297] AS BYTE", "*** Number 4294967297 is beyond 32 bits: value out of range! ***"},
      {"DIM BUF[-1] AS BYTE", tooMany},
      {"DIM BUF[0] AS BYTE", "*** Too few elements in ARRAY 'BUF' Declaration. Minimum value is 1! ***"},
      {"DIM BUF[4294967297]", noRam},
      {"DIM BUF[-1]", noRam},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dim);
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 16F877A\n") + k.dim + "\n");
    EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
    ASSERT_EQ(c.messages.size(), 1u) << c.ResultText();
    EXPECT_NE(c.messages[0].find(k.message), std::string::npos) << c.ResultText();
  }
}

// With interrupts on a 4-page 14-bit device and FSR_CONTEXT_SAVE on, the
// context-save bytes take the top of bank 0.
TEST(DimAcceptance, ContextSaveBytesTakeTheTopOfBankZero) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "INT.BAS",
                                         "DEVICE 16F877A\nDECLARE FSR_CONTEXT_SAVE ON\nON_INTERRUPT GOTO ISR\n"
                                         "DIM CNT AS BYTE\nstop_here:\n@ goto stop_here\nISR:\nCONTEXT RESTORE\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.assembly.symbols.Value("FSRSAVE"), 124);
  EXPECT_EQ(c.assembly.symbols.Value("PSAVE"), 125);
  EXPECT_EQ(c.assembly.symbols.Value("SSAVE"), 126);
  EXPECT_EQ(c.assembly.symbols.Value("WSAVE"), 127);
  EXPECT_LT(c.assembly.symbols.Value("CNT"), 124);
}

// Arrays that fill the device's RAM to its last byte fit: an array's head and
// a WORD array's high row own no byte, not even while the elements are
// declared. One byte more is refused.
TEST(DimAcceptance, ArraysFillTheRamToTheLastByte) {
  rig::TempDir dir;
  for (const char* arrays : {"DIM A[68] AS BYTE", "DIM W[34] AS WORD", "DIM A[30] AS BYTE, W[19] AS WORD"}) {
    SCOPED_TRACE(arrays);
    rig::Compilation c = rig::CompileBasic(dir, "FULL.BAS", std::string("DEVICE 16F84\n") + arrays + "\n");
    EXPECT_EQ(c.statusLine, "16F84,1,68,") << c.ResultText();
    c = rig::CompileBasic(dir, "OVER.BAS", std::string("DEVICE 16F84\n") + arrays + "\nDIM X AS BYTE\n");
    EXPECT_EQ(c.statusLine, "ERROR");
  }
}
