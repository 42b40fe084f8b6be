// USBINIT, USBIN and USBOUT: their messages, the lines they write, and whole
// USB programs that compile and assemble on both USB devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

// Slurps the file through its stream buffer. A file that cannot be opened gives an empty string
// and no error here, so a missing .ASM or library shows up later as text that is not found.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The code lines of one source line in the .ASM: from its remark label to
// the next one.
std::vector<std::string> LinesOf(const std::string& asmText, const std::string& statement) {
  // A remark belongs to the statement when it ends with the statement's text, and the first such
  // remark wins. A caller must therefore pass text that ends no earlier source line. Without a
  // match the result is empty.
  std::vector<std::string> lines;
  std::istringstream in(asmText);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF line ending in place. It has to go before the
    // ending of the remark is compared here and before the callers compare whole lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsSourceLineRemark(line)) {
      // The next remark of whatever source line ends the block, so a second occurrence of the same
      // statement is not added to the first.
      if (inside) break;
      // The size test must come first: on a line shorter than the statement the unsigned
      // subtraction would wrap, and compare would throw for a position past the end.
      inside = line.size() >= statement.size() && line.compare(line.size() - statement.size(), statement.size(), statement) == 0;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The plain instruction lines, without the page-selection conditionals.
std::vector<std::string> Instructions(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Instructions begin with a tab, so blank lines and labels in column one drop out here. A test
    // that needs a label has to filter for itself.
    if (line.empty() || line[0] != '\t') continue;
    // Takes the mnemonic between the tab and the first space: in "\tMovlw 8" the space is at index
    // 6, so five characters from index 1 give "Movlw". A line without a space, such as "\telse",
    // is taken to its end.
    const std::string word = line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
    // Clrf PCLATH is matched as a whole line because other Clrf lines, such as the one clearing
    // CWH, are part of what the tests expect.
    if (word == "if" || word == "else" || word == "endif" || word == "pagesel" || line == "\tClrf PCLATH")
      continue;
    out.push_back(line);
  }
  return out;
}

// The sizes and types serve the refusals below: BUF has 8 bytes and WBUF 4 (two words), F1 and BT
// are types refused as a count, and EP is a variable where a constant is wanted.
const char* const kUsbHeader = "DECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\n"
                               "DIM BUF[8] AS BYTE\nDIM WBUF[2] AS WORD\nDIM CNT AS BYTE\nDIM CW AS WORD\n"
                               "DIM CD AS DWORD\nDIM F1 AS FLOAT\nDIM BT AS BIT\nDIM EP AS BYTE\nSYMBOL TWO = 2\n";

struct MessageCase {
  const char* device;
  // Empty means no descriptor is declared; the test then supplies only BUF and CNT.
  const char* header; // after the DEVICE line
  const char* statement;
  const char* message;
};

// The lengths probe separate limits. 5 fits a packet but not WBUF's 4 bytes, 9 is one over the
// packet, and 264 is 256 + 8, so a check of the low byte alone would let it through.
const MessageCase kMessages[] = {
    {"16F877A", "", "USBINIT", "PICmicro device does not support USB"},
    {"16F877A", "", "USBIN 1, BUF, CNT, L1", "PICmicro device does not support USB"},
    {"16F877A", "", "USBOUT 1, BUF, 8, L1", "PICmicro device does not support USB"},
    {"18F4550", "", "USBINIT", "USB statements compile for the 14-bit USB devices only (16C745, 16C765)"},
    {"18F4550", "", "USBIN 1, BUF, CNT, L1", "USB statements compile for the 14-bit USB devices only (16C745, 16C765)"},
    {"18F2550", "", "USBOUT 1, BUF, 8, L1", "USB statements compile for the 14-bit USB devices only (16C745, 16C765)"},
    {"16C745", "", "USBINIT", "USB DECRIPTOR FILE has not been specified"},
    {"16C745", "", "USBIN 1, BUF, CNT, L1", "USB DECRIPTOR FILE has not been specified"},
    {"16C765", "", "USBOUT 1, BUF, 8, L1", "USB DECRIPTOR FILE has not been specified"},
    {"16C745", kUsbHeader, "USBIN EP, BUF, CNT, L1", "ENDPOINT value must be a single constant"},
    {"16C745", kUsbHeader, "USBIN 1 + EP, BUF, CNT, L1", "ENDPOINT value must be a single constant"},
    {"16C745", kUsbHeader, "USBIN 1, CNT, CNT, L1", "BUFFER variable must be an ARRAY type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, F1, L1", "BUFFER COUNT variable must be of a suitable type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, BT, L1", "BUFFER COUNT variable must be of a suitable type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, BUF, L1", "BUFFER COUNT variable must be of a suitable type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, 5, L1", "BUFFER COUNT variable must be of a suitable type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, CNT + 1, L1", "BUFFER COUNT must be a single variable type"},
    {"16C745", kUsbHeader, "USBIN 1, BUF, CNT, L1 + 1", "LABEL must be a valid BASIC label name"},
    {"16C745", kUsbHeader, "USBOUT 1, BUF, CNT, L1", "BUFFER Length must be a single constant"},
    {"16C745", kUsbHeader, "USBOUT 1, BUF, 2 + CNT, L1", "BUFFER Length must be a single constant"},
    {"16C745", kUsbHeader, "USBOUT 1, BUF, 9, L1", "BUFFER Length must be from 0 to 8 (one low-speed USB packet)"},
    {"16C745", kUsbHeader, "USBOUT 1, BUF, 264, L1", "BUFFER Length must be from 0 to 8 (one low-speed USB packet)"},
    {"16C745", kUsbHeader, "USBOUT 1, WBUF, 5, L1", "BUFFER Length is larger than the BUFFER array"},
    {"16C745", kUsbHeader, "USBOUT 1, F1, 5, L1", "BUFFER variable must be an ARRAY type"},
    {"16C745", kUsbHeader, "USBOUT EP, BUF, 8, L1", "ENDPOINT value must be a single constant"},
    {"16C745", kUsbHeader, "USBOUT 1, BUF, 8, NOWHERE", "Label 'NOWHERE' not found"},
};

TEST(UsbStatements, MessagesOfTheStatements) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.statement);
    rig::TempDir dir;
    std::string header = c.header;
    // Without these variables the statement would name undeclared ones, and the row is about the
    // device or the descriptor instead.
    if (header.empty()) header = "DIM BUF[8] AS BYTE\nDIM CNT AS BYTE\n";
    // L1 stands after the statement in each program, so the label in the rows is a forward
    // reference that resolves; NOWHERE is the one left undefined.
    const std::string source = "DEVICE " + std::string(c.device) + "\n" + header + c.statement + "\nL1:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_FALSE(compiled.Succeeded());
    EXPECT_NE(compiled.ResultText().find(c.message), std::string::npos) << compiled.ResultText();
  }
}

// The lines of USBIN and USBOUT: FSR at the buffer (IRP for one from 256 up,
// whose low byte FSR takes), the buffer's size or the length in W, the
// endpoint's routine (1 for an endpoint whose low byte is 1, else 2), the
// common exit, the jump on a clear carry, and the count stored as its type.
struct TextCase {
  // Serves both as program source and as the key that finds its lines in the .ASM, so it must be
  // unlike the other rows.
  const char* statement;
  std::vector<std::string> lines;
};

// HIBUF lies at 300 = 256 + 44, hence STATUS bit 7 set and 44 in FSR. Endpoint 257 has low byte 1
// and takes GetUSB1, while 0 takes GetUSB2. For wider counts the upper bytes are cleared first;
// Clrf leaves W alone, so the count still in W can be stored last.
const TextCase kTexts[] = {
    {"USBIN 1, BUF, CNT, L1",
     {"\tMovlw BUF", "\tMovwf FSR", "\tMovlw 8", "\tCall GetUSB1", "\tCall i@nt", "\tBtfss STATUS,0", "\tGoto L1",
      "\tMovwf CNT"}},
    {"USBIN 2, BUF, CW, L1",
     {"\tMovlw BUF", "\tMovwf FSR", "\tMovlw 8", "\tCall GetUSB2", "\tCall i@nt", "\tBtfss STATUS,0", "\tGoto L1",
      "\tClrf CWH", "\tMovwf CW"}},
    {"USBIN 257, WBUF, CD, L1",
     {"\tMovlw WBUF", "\tMovwf FSR", "\tMovlw 4", "\tCall GetUSB1", "\tCall i@nt", "\tBtfss STATUS,0", "\tGoto L1",
      "\tClrf CDHHH", "\tClrf CDHH", "\tClrf CDH", "\tMovwf CD"}},
    {"USBIN TWO, HIBUF, CNT, L1",
     {"\tBsf STATUS,7", "\tMovlw low HIBUF", "\tMovwf FSR", "\tMovlw 4", "\tCall GetUSB2", "\tCall i@nt",
      "\tBtfss STATUS,0", "\tGoto L1", "\tMovwf CNT"}},
    {"USBIN 0, BUF, CNT, L1",
     {"\tMovlw BUF", "\tMovwf FSR", "\tMovlw 8", "\tCall GetUSB2", "\tCall i@nt", "\tBtfss STATUS,0", "\tGoto L1",
      "\tMovwf CNT"}},
    {"USBOUT 1, BUF, 8, L1",
     {"\tMovlw 32", "\tMovwf FSR", "\tMovlw 8", "\tCall PutUSB1", "\tCall i@nt", "\tBtfss STATUS,0", "\tGoto L1"}},
    {"USBOUT 3, HIBUF, 0, L1",
     {"\tBsf STATUS,7", "\tMovlw 44", "\tMovwf FSR", "\tMovlw 0", "\tCall PutUSB2", "\tCall i@nt", "\tBtfss STATUS,0",
      "\tGoto L1"}},
};

TEST(UsbStatements, LinesOfUsbinAndUsbout) {
  // The fixed addresses 32 and 300 make the literals in the USBOUT rows predictable and put HIBUF
  // beyond the reach of FSR's eight bits.
  std::string program = "DEVICE 16C745\nDECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\nDIM BUF[8] AS BYTE AT 32\n"
                        "DIM WBUF[2] AS WORD\nDIM HIBUF[4] AS BYTE AT 300\nDIM CNT AS BYTE\nDIM CW AS WORD\n"
                        "DIM CD AS DWORD\nSYMBOL TWO = 2\n";
  // All rows share one program and one compilation, and each is then picked out by its own remark.
  for (const TextCase& c : kTexts) program += std::string(c.statement) + "\n";
  program += "L1:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::string asmText = FileText(dir.File("PROG.ASM"));
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.statement);
    std::vector<std::string> lines = Instructions(LinesOf(asmText, c.statement));
    // Bank selection of the count variable is not part of the statement's form.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("\tBcf STATUS,5", 0) == 0 || l.rfind("\tBcf STATUS,6", 0) == 0; }),
                lines.end());
    // Compares the complete sequence, so an extra, missing or reordered instruction fails too.
    EXPECT_EQ(lines, c.lines);
  }
}

// USBINIT: the 16 microsecond pause, the firmware's start, and the loop that
// waits for the configured state.
TEST(UsbStatements, UsbinitWaitsForTheConfiguredState) {
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(
      dir, "PROG.BAS", "DEVICE 16C765\nDECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\nDECLARE USB_CLASS_FILE \"HIDCLASS.ASM\"\nUSBINIT\nSTOP\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // USWSTAT is read with both bank bits set, and its low two bits are compared by Xorlw, which
  // sets Z when they equal CONFIG#STATE. The two Bcf lines restore the bank without disturbing Z,
  // so Btfss STATUS,2 can still test it and skip the Goto once the state is reached.
  const std::vector<std::string> expected = {"\tMovlw 16", "\tCall dl@us", "\tCall Init@USB", "us@lb1",
                                             "\tBsf STATUS,5", "\tBsf STATUS,6", "\tMovf USWSTAT,W",
                                             "\tAndlw 3", "\tXorlw CONFIG#STATE", "\tBcf STATUS,5", "\tBcf STATUS,6",
                                             "\tBtfss STATUS,2", "\tGoto us@lb1"};
  std::vector<std::string> lines;
  // Filtered here and not by Instructions, which would drop the loop label us@lb1 that the
  // expected lines include.
  for (const std::string& line : LinesOf(FileText(dir.File("PROG.ASM")), "USBINIT")) {
    if (line.rfind("\tif", 0) == 0 || line.rfind("\telse", 0) == 0 || line.rfind("\tendif", 0) == 0 ||
        line.rfind("\tpagesel", 0) == 0 || line == "\tClrf PCLATH")
      continue;
    lines.push_back(line);
  }
  EXPECT_EQ(lines, expected);
  // No warning about the class file: it was declared.
  EXPECT_EQ(compiled.ResultText().find("Defaulting to HIDCLASS.ASM"), std::string::npos) << compiled.ResultText();
}

// Whole programs on both USB devices: with the USB statements and the
// firmware (with its optional parts too), and without USB, where the program
// gets no firmware at all.
TEST(UsbStatements, ProgramsCompileAndAssembleOnBothUsbDevices) {
  struct Case {
    const char* declares;
    const char* body;
    // Whether the library and the symbols must hold the firmware; false demands that they do not.
    bool firmware;
  };
  // The second case names a class file NOSUCH.ASM and must still compile, unlike a missing
  // descriptor file, which is an error.
  const Case cases[] = {
      {"DECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\n",
       "USBINIT\nAgain:\nUSBIN 1, BUF, CNT, NoData\nUSBOUT 1, BUF, 8, Again\nNoData:\nGOTO Again\n", true},
      {"DECLARE USB_DESCRIPTOR \"DESCRIPT.ASM\"\nDECLARE USB_SHOW_ENUM ON\nDECLARE USB_COUNT_ERRORS ON\n"
       "DECLARE USB_CLASS_FILE \"NOSUCH.ASM\"\nDECLARE WATCHDOG ON\n",
       "USBINIT\nAgain:\nUSBOUT 2, BUF, 3, Again\nUSBIN 2, BUF, CNT, Again\nGOTO Again\n", true},
      {"", "HIGH PORTB.0\nSTOP\n", false},
  };
  for (const char* device : {"16C745", "16C765"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device) + ": " + c.declares + c.body);
      rig::TempDir dir;
      rig::Compilation compiled = rig::CompileBasic(
          dir, "PROG.BAS", "DEVICE " + std::string(device) + "\n" + c.declares + "DIM BUF[8] AS BYTE\nDIM CNT AS BYTE\n" + c.body);
      ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
      const std::string library = FileText(dir.File("PROG.QMZ"));
      // Comparing with the flag checks both directions: the origin must be there with USB and
      // absent without it.
      EXPECT_EQ(library.find("\torg 1800h") != std::string::npos, c.firmware);
      EXPECT_EQ(compiled.assembly.symbols.Find("Init@USB").has_value(), c.firmware);
      if (c.firmware) {
        // 0x1800 is 6144, the start of the fourth 2048-word program page, where the library's org
        // places the firmware; its start routine cannot lie below that.
        EXPECT_GE(*compiled.assembly.symbols.Find("Init@USB"), 0x1800);
      }
    }
  }
}

TEST(UsbStatements, MissingDescriptorFileIsReported) {
  rig::TempDir dir;
  rig::Compilation compiled =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16C745\nDECLARE USB_DESCRIPTOR \"NOSUCH.ASM\"\nUSBINIT\nSTOP\n");
  // The descriptor is declared here, so the error concerns the file itself and not the absent
  // declaration that kMessages covers.
  EXPECT_EQ(compiled.statusLine, "ERROR") << compiled.ResultText();
  EXPECT_NE(compiled.ResultText().find("Cannot find USB descriptor file NOSUCH.ASM"), std::string::npos)
      << compiled.ResultText();
  // A stream on a file that does not exist is not good, so this holds only if the failed
  // compilation left no hex file behind.
  EXPECT_FALSE(std::ifstream(dir.File("PROG.hex")).good());
}

} // namespace
