// The text the table statements write: the byte lists of the table items
// ("DB" lines on the 16-bit core, "Retlw" lines on the 14-bit core), the
// 14-bit CDATA and quoted-text lines, the string constants of the .STR file,
// and the messages of the table statements.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "declarations/String_functions.h"
#include "tests/rig/Rig.h"

namespace {

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Table statements compiled for the device in one program, each under a
// label of its own: the lines of each that begin with one of the prefixes.
std::vector<std::string> TableLines(const std::string& device, const std::vector<std::string>& statements,
                                    const std::vector<std::string>& prefixes) {
  rig::TempDir dir;
  std::string source = "DEVICE " + device + "\nDIM VAR1 AS BYTE\n";
  for (std::size_t i = 0; i < statements.size(); ++i) source += "CASE_" + std::to_string(i) + ": " + statements[i] + "\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source + "LBL:\n@ nop\n");
  EXPECT_TRUE(c.Succeeded()) << source << "\n" << c.ResultText();
  std::vector<std::string> out(statements.size());
  int current = -1;
  for (const std::string& line : FileLines(dir.File("PROG.ASM"))) {
    if (line.rfind("CASE_", 0) == 0) current = std::stoi(line.substr(5));
    if (line == "LBL") current = -1;
    if (current < 0) continue;
    for (const std::string& prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) out[static_cast<std::size_t>(current)] += line + "\n";
  }
  return out;
}

std::string TableLines(const std::string& device, const std::string& statement,
                       const std::vector<std::string>& prefixes) {
  return TableLines(device, std::vector<std::string>{statement}, prefixes)[0];
}

struct ByteListCase {
  const char* items;
  const char* bytes16;  // the DB line's list on the 16-bit core
  const char* retlw14;  // the Retlw operands on the 14-bit core, blank-separated
};

const ByteListCase kByteLists[] = {
    {"300", "44,1", "44 1"},
    {"70000", "112,17,1,0", "112 17 1 0"},
    {"5", "5", "5"},
    {"-5", "251", "251"},
    {"WORD -5", "251,255", "251 255"},
    {"DWORD -300", "212,254,255,255", "212 254 255 255"},
    {"0-5", "251,255,255,255", "251 255 255 255"},
    {"WORD 0-5", "251,255", "251 255"},
    {"AS WORD 1, BYTE 2", "1,0,2,0", "1 0 2 0"},
    {"1.5", "127,64,0,0", "127 64 0 0"},
    {"BYTE 1.5", "1", "1"},
    {"WORD 300.7", "44,1", "44 1"},
    {"DWORD 70000.9", "112,17,1,0", "112 17 1 0"},
    {"-0, WORD -0, DWORD ~0", "0,0,0,255,255,255\n255", "0 0 0 255 255 255 255"},
    {"FLOAT 2", "128,0,0,0", "128 0 0 0"},
    {"FLOAT -2", "128,128,0,0", "128 128 0 0"},
    {"LBL", "LBL&255,LBL>>8", "LBL&255 (LBL>>8)&255"},
    {"BYTE LBL", "LBL&255", "LBL&255"},
    {"DWORD LBL", "LBL&255,(LBL>>8)&255,(LBL>>16)&255,(LBL>>24)&255",
     "LBL&255 (LBL>>8)&255 (LBL>>16)&255 (LBL>>24)&255"},
    {"1, 2, 3, 4, 5, 6, 7", "1,2,3,4,5,6\n7", "1 2 3 4 5 6 7"},
};

std::vector<std::string> ByteListStatements() {
  std::vector<std::string> statements;
  for (const ByteListCase& c : kByteLists) statements.push_back(std::string("LDATA ") + c.items);
  return statements;
}

TEST(TableByteLists, SixteenBitDbLines) {
  const std::vector<std::string> lines = TableLines("18F452", ByteListStatements(), {"\tDB"});
  for (std::size_t i = 0; i < std::size(kByteLists); ++i) {
    SCOPED_TRACE(kByteLists[i].items);
    std::string expected;
    std::istringstream list(kByteLists[i].bytes16);
    for (std::string line; std::getline(list, line);) expected += "\tDB " + line + "\n";
    EXPECT_EQ(lines[i], expected);
  }
}

TEST(TableByteLists, FourteenBitRetlwLines) {
  const std::vector<std::string> lines = TableLines("16F877A", ByteListStatements(), {"\tRetlw"});
  for (std::size_t i = 0; i < std::size(kByteLists); ++i) {
    SCOPED_TRACE(kByteLists[i].items);
    std::string expected;
    std::istringstream bytes(kByteLists[i].retlw14);
    for (std::string byte; bytes >> byte;) expected += "\tRetlw " + byte + "\n";
    EXPECT_EQ(lines[i], expected);
  }
}

// A text on the 16-bit core: one signed byte per character.
TEST(TableByteLists, SixteenBitTextBytes) {
  EXPECT_EQ((TableLines("18F452", "CDATA \"AB\", \"\xE9\"", {"\tDB"})), "\tDB 65,66,-23\n");
  EXPECT_EQ((TableLines("18F452", "LDATA WORD \"AB\"", {"\tDB"})), "\tDB 65,66\n");
}

// 14-bit CDATA: one DATA word per value, DE lines of 70 characters for text.
TEST(TableByteLists, FourteenBitCdataLines) {
  EXPECT_EQ((TableLines("16F877A", "CDATA 1, 300, 70000, 65535 - 49152", {"\tDATA"})),
            "\tDATA 1\n\tDATA 300\n\tDATA 1\n\tDATA 4464\n\tDATA 16383\n");
  const std::string text(150, 'x');
  EXPECT_EQ((TableLines("16F877A", "CDATA \"" + text + "\"", {"\tDE"})),
            "\tDE \"" + text.substr(0, 70) + "\"\n\tDE \"" + text.substr(0, 70) + "\"\n\tDE \"" +
                text.substr(0, 10) + "\"\n");
  EXPECT_EQ((TableLines("16F877A", "CDATA \"it's C:\\x\", \"\"", {"\tDE"})), "\tDE \"it\\'s C:\\\\x\"\n");
  EXPECT_EQ((TableLines("16F877A", "LDATA \"ok\"", {"\tDT"})), "\tDT \"ok\"\n");
}

// The string constants of the .STR file.
class StringConstants : public ::testing::Test {
 protected:
  void SetUp() override { ResetCompilerState(); }
  void TearDown() override { ResetCompilerState(); }
  static std::string Block(const std::string& text) {
    State().StringDataText.clear();
    AddStringConstant(text, text.size());
    std::string out;
    for (const std::string& line : State().StringDataText) out += line + "\n";
    return out;
  }
  // count character codes from first on (step 1), or count times first (step 0).
  static std::string Values(char first, int count, int step = 1) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(first + i * step);
    return out;
  }
};

TEST_F(StringConstants, BlocksOfEveryLength) {
  const std::string separator = ";---------------------------------------------\n";
  EXPECT_EQ(Block("Hello World"),
            "; String Hello World\nstr@lb1\n\tDB 72,101,108,108,111,32,87,111,114,108,100,0\n" + separator);
  const std::string twenty(20, 'A');
  EXPECT_EQ(Block(twenty),
            "; String " + twenty + "\nstr@lb2\n\tDB " + Values('A', 20, 0) + "\n\tDB 0\n" + separator);
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  EXPECT_EQ(Block(letters), "; String " + letters + "\nstr@lb3\n\tDB " + Values('A', 20) + "\n\tDB " +
                                Values('U', 6) + ",0\n" + separator);
  const std::string forty = letters.substr(0, 20) + letters.substr(0, 20);
  EXPECT_EQ(Block(forty), "; String " + forty + "\nstr@lb4\n\tDB " + Values('A', 20) + "\n\tDB " +
                              Values('A', 20) + "\n\tDB 0\n" + separator);
  EXPECT_EQ(Block(forty + "Z"), "; String " + forty + "Z\nstr@lb5\n\tDB " + Values('A', 20) + "\n\tDB " +
                                    Values('A', 20) + "\n\tDB 90,0\n" + separator);
  const std::string longest(200, 'a');
  std::string expected = "; String " + longest + "\nstr@lb6\n";
  for (int i = 0; i < 10; ++i) expected += "\tDB " + Values('a', 20, 0) + "\n";
  expected += "\tDB 0\n" + separator;
  EXPECT_EQ(Block(longest), expected);
  EXPECT_EQ(Block("; \xE9"), "; String ; \xE9\nstr@lb7\n\tDB 59,32,233,0\n" + separator);
  EXPECT_TRUE(State().StringConstantsFlag);
}

TEST_F(StringConstants, RefusedStringFunctions) {
  State().CompilePass = 3;
  EXPECT_FALSE(ReportLenUnsupported());
  ASSERT_FALSE(State().MessageList.empty());
  EXPECT_NE(State().MessageList.back().find(
                "LEN is not supported in this version of the compiler. Version 3.0 onwards only"),
            std::string::npos)
      << State().MessageList.back();
}

// The messages of the table statements.
struct MessageCase {
  const char* device;
  const char* body;
  const char* message;
};

const MessageCase kMessages[] = {
    {"16F877A", "DIM A AS BYTE\nREAD A\nDATA 1", "There is NO data to READ"},
    {"16F877A", "RESTORE\nDATA 1", "There is NO data to RESTORE"},
    {"16F877A", "DATA 1\nREAD \"AB\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "DATA 1\nREAD", "Variable or Value is Missing"},
    {"16F877A", "DATA 1\nX: READ X", "X is an unsupported variable type/value at this position"},
    {"16F877A", "DATA AS BIT 1", "Cannot force a BIT length for a value"},
    {"16F877A", "DATA BIT 1", "Cannot force a BIT length for a value"},
    {"16F877A", "DATA AS LONG 1", "LONG is an unsupported variable type/value at this position"},
    {"16F877A", "LDATA AS LONG 1", "Unrecognised or Unsupported variable type"},
    {"16F877A", "DATA \"AB", "'DATA' Character String End Quote Missing"},
    {"16F877A", "LDATA 1, \"AB", "'DATA' Character String End Quote Missing"},
    {"16F877A", "X: LDATA FLOAT X", "Cannot force a LABEL's address as a FLOAT value"},
    {"16F877A", "CDATA AS WORD 1, 2",
     "Casting a table is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch to a "
     "16-bit core device"},
    {"16F877A", "CDATA BYTE 10",
     "Forcing a BYTE is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch to a 16-bit "
     "core device"},
    {"16F877A", "CDATA 1.5 * 2",
     "Floating point is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch to a 16-bit "
     "core device"},
    {"16F877A", "CDATA 98304", "Value cannot be seperated to fit a 14-bit word"},
    {"16F877A", "CDATA 20000", "Value cannot fit a 14-bit word"},
    {"16F877A", "CDATA \"AB", "'CDATA' Character String End Quote Missing"},
    {"16F84", "DEVICE 16F84\nEDATA 1, 2 3", "Comma missing, or command terminated incorrectly"},
    {"12F509", "DATA 1", "DATA not supported with 12-bit core devices"},
    {"12F509", "EDATA 1", "EDATA not supported with 12-bit core devices"},
    {"12F675", "DEVICE 12F675\nEDATA 1", ""},
    {"16F716", "EDATA 1", "No EEPROM memory on this device"},
    {"18F452", "X: CDATA FLOAT X", "Cannot force a FLOAT value to a labels's address"},
    {"18F452", "CDATA \"AB", "'CDATA' Character String End Quote Missing"},
    {"18F452", "LDATA 1, \"AB", "'LDATA' Character String End Quote Missing"},
    {"18F452", "EDATA \"AB", "'EDATA' Character String End Quote Missing"},
    {"18F452", "CDATA AS BIT 1", "Cannot force a BIT length for a value"},
};

std::string AllMessages(const rig::Compilation& c) {
  std::string all;
  for (const std::string& m : c.messages) all += m + "\n";
  return all;
}

TEST(TableMessages, ErrorsAndTheirTexts) {
  for (const MessageCase& m : kMessages) {
    SCOPED_TRACE(m.body);
    rig::TempDir dir;
    std::string body = m.body;
    if (body.rfind("DEVICE", 0) != 0) body = "DEVICE " + std::string(m.device) + "\n" + body;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", m.device, body + "\n");
    if (*m.message == '\0') {
      EXPECT_TRUE(c.Succeeded()) << c.ResultText();
      continue;
    }
    EXPECT_NE(AllMessages(c).find(std::string("*** ") + m.message + "! ***"), std::string::npos) << AllMessages(c);
  }
}

// Warnings and reminders: the EEPROM overflow per statement, the odd-count
// reminders once per compilation.
TEST(TableMessages, WarningsAndReminders) {
  // n bytes as a quoted text (one byte a character).
  auto bytes = [](int n) { return "\"" + std::string(static_cast<std::size_t>(n), 'x') + "\""; };
  struct Case {
    std::string body;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"EDATA " + bytes(100) + "\nEDATA " + bytes(100) + "\nEDATA " + bytes(1),
       {"EDATA has exceeded EEPROM_SIZE capacity on this device by 72 Bytes",
        "EDATA has exceeded EEPROM_SIZE capacity on this device by 73 Bytes"},
       {}},
      {"EDATA " + bytes(100) + ", " + bytes(29), {"EDATA has exceeded EEPROM_SIZE capacity on this device by 1 Byte!"}, {}},
      {"EDATA " + bytes(100) + ", " + bytes(28), {}, {"EDATA has exceeded"}},
  };
  for (const Case& k : cases) {
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F628A\n" + k.body + "\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    for (const std::string& text : k.present) EXPECT_NE(AllMessages(c).find(text), std::string::npos) << text;
    for (const std::string& text : k.absent) EXPECT_EQ(AllMessages(c).find(text), std::string::npos) << text;
  }
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(
      dir, "PROG.BAS", "18F452",
      "DEVICE 18F452\nCDATA 1, 2, 3\nCDATA 1\nLDATA 1, 2, 3\nLDATA 4\nCDATA 1, 2\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string all = AllMessages(c);
  const std::string cdata = "CDATA table is not an even number of bytes. This may result in data not being read correctly";
  const std::string ldata = "LDATA table is not an even number of bytes. This may result in data not being read correctly";
  EXPECT_NE(all.find(cdata), std::string::npos) << all;
  EXPECT_EQ(all.find(cdata), all.rfind(cdata)) << all;
  EXPECT_NE(all.find(ldata), std::string::npos) << all;
  EXPECT_EQ(all.find(ldata), all.rfind(ldata)) << all;
}

}  // namespace
