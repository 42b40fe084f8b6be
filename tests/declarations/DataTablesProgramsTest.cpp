// Data tables in whole programs, assembled by gpasm and run in gpsim: DATA
// read back in order with READ and RESTORE into variables of every width,
// tables that code runs past, LDATA and CDATA words in program memory and
// EDATA bytes in the EEPROM section of the hex file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

// The bytes of an Intel hex file by byte address.
std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& hexPath) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::ifstream hex(hexPath);
  std::string line;
  std::uint32_t upper = 0;
  while (std::getline(hex, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byteAt = [&line](std::size_t i) {
      return static_cast<std::uint32_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
    };
    const std::uint32_t count = byteAt(0), type = byteAt(3);
    if (type == 4) upper = (byteAt(4) << 8 | byteAt(5)) << 16;
    if (type != 0) continue;
    const std::uint32_t address = upper + (byteAt(1) << 8 | byteAt(2));
    for (std::uint32_t i = 0; i < count; ++i) bytes[address + i] = static_cast<std::uint8_t>(byteAt(4 + i));
  }
  return bytes;
}

// A 14-bit program word from the hex file (little-endian byte pair).
long ProgramWord14(const std::map<std::uint32_t, std::uint8_t>& bytes, std::uint32_t wordAddress) {
  auto lo = bytes.find(wordAddress * 2), hi = bytes.find(wordAddress * 2 + 1);
  if (lo == bytes.end() || hi == bytes.end()) return -1;
  return lo->second | hi->second << 8;
}

std::string Program(const std::string& device, const std::string& body) {
  return "DEVICE " + device + "\n" + body + "stop_here:\n@ goto stop_here\n";
}

class DataTables : public ::testing::TestWithParam<const char*> {};

// READ takes the table's bytes in order, low byte first into wider
// variables; RESTORE goes back to the start or to any byte; two DATA
// statements make one table (on the 16-bit core without a padding byte after
// the first one's odd count), and the code after it runs.
TEST_P(DataTables, ReadAndRestoreIntoEveryWidth) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         Program(GetParam(),
                                                 "DIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\n"
                                                 "DIM W1 AS WORD\nDIM D1 AS DWORD\nDIM F1 AS FLOAT\n"
                                                 "DIM E AS BYTE\nDIM FLAGS AS BYTE\n"
                                                 "SYMBOL LOWBIT = FLAGS.0\nSYMBOL HIGHBIT = FLAGS.7\n"
                                                 "DATA 11, 22, 33\n"
                                                 "DATA WORD 1000, DWORD 70000, 1.5, -0, WORD -5\n"
                                                 "READ A\nREAD B\nRESTORE\nREAD C\n"
                                                 "RESTORE 3\nREAD W1\nREAD D1\nREAD F1\n"
                                                 "RESTORE 13\nREAD E\n"
                                                 "MOVLW 128\nMOVWF FLAGS\n"
                                                 "RESTORE 2\nREAD LOWBIT\nRESTORE 1\nREAD HIGHBIT\n"));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_A"), 11);
  EXPECT_EQ(run.Byte("_B"), 22);
  EXPECT_EQ(run.Byte("_C"), 11);
  EXPECT_EQ(run.Word("W1"), 1000);
  EXPECT_EQ(run.Dword("D1"), 70000u);
  EXPECT_EQ(run.Dword("F1"), 0x0000407Fu);  // 1.5: bytes 127, 64, 0, 0, copied unconverted
  EXPECT_EQ(run.Byte("_E"), 0);             // -0 is 0
  // Byte 2 (33) sets bit 0, byte 1 (22) clears bit 7.
  EXPECT_EQ(run.Byte("FLAGS"), 1);
}

// LREAD reads a table in code memory by its label: here a WORD of an
// LDATA table (and on the 16-bit core of a CDATA table) becomes the READ
// pointer.
TEST_P(DataTables, LreadReadsTablesByLabel) {
  rig::TempDir dir;
  const bool core16 = rig::DeviceCore(GetParam()) == 16;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         Program(GetParam(),
                                                 std::string("DIM A AS BYTE\nDIM B AS BYTE\n"
                                                             "DATA 10, 20, 30, 40, 50, 60\n"
                                                             "TBL: LDATA WORD 3, 9\n") +
                                                     (core16 ? "TBL2: CDATA WORD 5\n" : "TBL2: LDATA WORD 5\n") +
                                                     "RESTORE LREAD TBL\nREAD A\n"
                                                     "RESTORE LREAD TBL2\nREAD B\n"));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_A"), 40);
  EXPECT_EQ(run.Byte("_B"), 60);
}

// Code never runs into a table: tables after code, a table between two
// statements and a DATA table as the program's last statement are jumped
// over, and a statement the dispatcher settles early after a table runs.
TEST_P(DataTables, CodeRunsPastTables) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE " + std::string(GetParam()) +
                                             "\nDIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\n"
                                             "MOVLW 1\nMOVWF A\n"
                                             "DATA 5, 6\n"
                                             "MOVLW 2\nMOVWF B\n"
                                             "TBL: LDATA 1, 2, 3\n"
                                             "OTHER:\n"
                                             "  CDATA 4, 5\n"
                                             "DATA 7\n"
                                             "DISABLE\n"
                                             "READ C\n"
                                             "stop_here:\n@ goto stop_here\n"
                                             "DATA 9\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_A"), 1);
  EXPECT_EQ(run.Byte("_B"), 2);
  EXPECT_EQ(run.Byte("_C"), 5);
  // The labels name the tables' first bytes.
  const auto bytes = HexBytes(c.assembly.hexPath);
  const std::uint32_t tbl = static_cast<std::uint32_t>(c.assembly.symbols.Value("TBL"));
  const std::uint32_t other = static_cast<std::uint32_t>(c.assembly.symbols.Value("OTHER"));
  if (rig::DeviceCore(GetParam()) == 16) {
    EXPECT_EQ(bytes.at(tbl), 1);
    EXPECT_EQ(bytes.at(tbl + 2), 3);
    EXPECT_EQ(bytes.at(other), 4);
  } else {
    EXPECT_EQ(ProgramWord14(bytes, tbl), 0x3401);  // retlw 1
    EXPECT_EQ(ProgramWord14(bytes, other), 4);
  }
}

// Code that jumps past the first DATA statement still reads from the table's
// first byte: the pointer does not keep whatever the RAM held at power-up.
TEST_P(DataTables, ReadBeforeTheTableStatementRunsStartsAtTheFirstByte) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         Program(GetParam(),
                                                 "DIM A AS BYTE\nDIM B AS BYTE\n"
                                                 "JUMP MAIN\n"
                                                 "DATA 11, 22, 33\n"
                                                 "MAIN:\nREAD A\nREAD B\n"));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto pointer = c.assembly.symbols.Find("DT@PTR");
  ASSERT_TRUE(pointer.has_value());
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  for (int i = 0; i < 2; ++i)
    request.setup.push_back("reg(" + std::to_string(*pointer + i) + ")=2");
  rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_A"), 11);
  EXPECT_EQ(run.Byte("_B"), 22);
}

INSTANTIATE_TEST_SUITE_P(Devices, DataTables, ::testing::Values("16F877A", "16F628A", "18F452"),
                         support::ParamName{});

// CDATA on the 14-bit core: one program word per value, two for a value
// from 65536 up, one per character of a text; a label's address.
TEST(DataTables14Words, CdataWordsInProgramMemory) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         Program("16F877A",
                                                 "TBL: CDATA 1, 300, 70000, WORD 16383, \"a'b\\c\", TBL, 2 * 3\n"));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto bytes = HexBytes(c.assembly.hexPath);
  const long tbl = c.assembly.symbols.Value("TBL");
  const long expected[] = {1, 300, 1, 4464, 16383, 'a', '\'', 'b', '\\', 'c', tbl, 6};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(ProgramWord14(bytes, static_cast<std::uint32_t>(tbl + i)), expected[i]) << "word " << i;
}

// EDATA: the bytes in the EEPROM section of the hex file, in order over
// several statements; a name before EDATA holds the offset of its bytes.
TEST(DataTablesEeprom, EdataBytesInTheHexFile) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         Program("16F628A",
                                                 "EDATA \"AB\", WORD 1000\n"
                                                 "SECOND EDATA -1, WORD 2, 1.5\n"
                                                 "DIM X AS BYTE\nMOVLW SECOND\nMOVWF X\n"));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto bytes = HexBytes(c.assembly.hexPath);
  const int expected[] = {65, 66, 232, 3, 255, 2, 0, 127, 64, 0, 0};
  // 14-bit EEPROM data lies at word 0x2100 of the hex file, one byte a word.
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(ProgramWord14(bytes, static_cast<std::uint32_t>(0x2100 + i)), expected[i]) << "byte " << i;
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_X"), 4);
}

}  // namespace
