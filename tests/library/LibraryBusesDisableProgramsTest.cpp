// #DISABLE of the I2C and shift routines: the library writes the routine's
// #REQ line (and the settings a routine of the program's own needs) in its
// place, and the statements call the program's own routine by the same
// labels. Run in gpsim: the program's BUSOUT and SHOUT routines keep what
// the statements hand them, which must be the bytes and values the
// statements send, in order; its SHIN routine's answer reaches the
// statement's variable. A program replacing BUSIN (HBUSIN) supplies the
// whole transfer, the control and address bytes' routine too: its reads
// keep their answers beside the bytes sent, so the order of the calls shows,
// and the answers reach the statement's variables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct DisableCase {
  const char* device;
  const char* disabled;
  const char* statements;
  std::vector<const char*> present;  // lines of the library
  std::vector<const char*> absent;   // routine labels that must not be written
  std::vector<int> kept;             // the bytes the program's routine keeps
};

// The program's own routine for the disabled labels: each byte handed over
// (W for the bus, ZQ0 for SHOUT) goes into BUF, and the bus's report is
// "acknowledged" (carry clear).
// The program's SHIN routine answers $5C; its BUSIN routines answer $5A for
// a byte acknowledged and $A5 for the transfer's last byte.
std::string OwnRoutines(const std::string& device, const std::string& disabled) {
  const bool core16 = device == "18F452";
  const std::string keep = core16 ? "  movwf POSTINC0\n" : "  movwf INDF\n  incf FSR,f\n";
  const std::string routine =
      disabled == "SHOUT"  ? "sh@ot8\nsh@ot\n  movf ZQ0,w\n" + keep + "  return\n"
      : disabled == "SHIN" ? "sh@in8\nsh@in\n  movlw 0x5C\n  movwf ZQ0\n" + keep + "  return\n"
      : disabled == "BUSIN" || disabled == "HBUSIN"
          ? [&] {
              const std::string h = disabled == "BUSIN" ? "" : "h";
              return h + "busin\n  movlw 0x5A\n  goto " + h + "busout\n" + h + "busin2\n  movlw 0xA5\n" + h +
                     "busout\n" + keep + "  bcf STATUS,0\n  return\n" + h + "bus@ina\n  return\n";
            }()
          : "busout\nbusout2\nhbusout\nhbusout2\n" + keep + "  bcf STATUS,0\n  return\n";
  return "GOTO PAST\nASM\n" + routine + "ENDASM\nPAST:\n";
}

const DisableCase kCases[] = {
    {"16F877A", "BUSOUT", "BUSOUT $A0, 16, [5, \"AB\"]\n", {"\nBUSOUT#REQ = 1\n"}, {"\nbusout2 ", "\ni2c@fin"},
     {0xA0, 16, 5, 'A', 'B'}},
    {"18F452", "BUSOUT", "BUSOUT $A0, 16, [5, \"AB\"]\n", {"\nBUSOUT#REQ = 1\n"}, {"\nbusout2 ", "\ni2c@fin"},
     {0xA0, 16, 5, 'A', 'B'}},
    {"16F877A", "HBUSOUT", "HBUSOUT $A2, [7, 8]\n", {"\nHBUSOUT#REQ = 1\n"}, {"\nhbusout2 ", "\nhi2c@fin"},
     {0xA2, 7, 8}},
    {"18F452", "HBUSOUT", "HBUSOUT $A2, [7, 8]\n", {"\nHBUSOUT#REQ = 1\n"}, {"\nhbusout2 ", "\nhi2c@fin"},
     {0xA2, 7, 8}},
    {"16F877A", "SHOUT", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [$3C, B]\n", {"\nSHIFTOUT#REQ = 1\n", "\nSHIFT#DELAY = 0\n"},
     {"\nsh@ot8 ", "\nb@sht "}, {0x3C, 0x99}},
    {"18F452", "SHOUT", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [$3C, B]\n", {"\nSHIFTOUT#REQ = 1\n", "\nSHIFT#DELAY = 0\n"},
     {"\nsh@ot8 ", "\nb@sht "}, {0x3C, 0x99}},
    // The value the routine answers is kept by the routine and stored by
    // the statement.
    {"16F877A", "SHIN", "SHIN PORTB.0, PORTB.1, MSBPRE, [B]\nBUF[1] = B\n", {"\nSHIFTIN#REQ = 1\n"},
     {"\nsh@in8 ", "\nb@sht "}, {0x5C, 0x5C}},
    {"18F452", "SHIN", "SHIN PORTB.0, PORTB.1, MSBPRE, [B]\nBUF[1] = B\n", {"\nSHIFTIN#REQ = 1\n"},
     {"\nsh@in8 ", "\nb@sht "}, {0x5C, 0x5C}},
    // Control and address through the program's BUSOUT label, a byte and a
    // word read, the word's low byte last; then the variables' values.
    {"16F877A", "BUSIN", "BUSIN $A0, 7, [B, WV]\nBUF[5] = B\nBUF[6] = WV\nBUF[7] = WV >> 8\n", {"\nBUSIN#REQ = 1\n"},
     {"\nbusin2", "\nbus@ack", "\nbusout"}, {0xA0, 7, 0x5A, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A}},
    {"18F452", "BUSIN", "BUSIN $A0, 7, [B, WV]\nBUF[5] = B\nBUF[6] = WV\nBUF[7] = WV >> 8\n", {"\nBUSIN#REQ = 1\n"},
     {"\nbusin2", "\nbus@ack", "\nbusout"}, {0xA0, 7, 0x5A, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A}},
    {"16F877A", "HBUSIN", "HBUSIN $A2, 9, [WV, B]\nBUF[5] = B\nBUF[6] = WV\nBUF[7] = WV >> 8\n",
     {"\nHBUSIN#REQ = 1\n"}, {"\nhbusin2", "\nhbus@ack", "\nhbusout"}, {0xA2, 9, 0x5A, 0x5A, 0xA5, 0xA5, 0x5A, 0x5A}},
    {"18F452", "HBUSIN", "HBUSIN $A2, 9, [WV, B]\nBUF[5] = B\nBUF[6] = WV\nBUF[7] = WV >> 8\n",
     {"\nHBUSIN#REQ = 1\n"}, {"\nhbusin2", "\nhbus@ack", "\nhbusout"}, {0xA2, 9, 0x5A, 0x5A, 0xA5, 0xA5, 0x5A, 0x5A}},
};

std::string LibraryText(const rig::TempDir& dir) {
  std::ifstream in(dir.File("PROG.QMZ"));
  std::stringstream text;
  text << in.rdbuf();
  return "\n" + text.str();
}

TEST(LibraryBusesDisable, TheProgramsOwnRoutinesTakeTheStatementsBytes) {
  for (const DisableCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + ": #DISABLE " + c.disabled);
    rig::TempDir dir;
    const bool core16 = std::string(c.device) == "18F452";
    const std::string source = std::string("DEVICE ") + c.device + "\n#DISABLE " + c.disabled +
                               "\nDIM B AS BYTE\nDIM WV AS WORD\nDIM BUF[8] AS BYTE\nB = $99\n" + OwnRoutines(c.device, c.disabled) +
                               (core16 ? "ASM\n  lfsr 0, BUF\nENDASM\n" : "ASM\n  movlw BUF\n  movwf FSR\nENDASM\n") +
                               c.statements + "FINISH:\nGOTO FINISH\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::string library = LibraryText(dir);
    for (const char* text : c.present) EXPECT_NE(library.find(text), std::string::npos) << text << library;
    for (const char* text : c.absent) EXPECT_EQ(library.find(text), std::string::npos) << text << library;
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const unsigned buf = run.symbols.Value("BUF");
    for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(run.At(buf + static_cast<unsigned>(i)), c.kept[i]) << i;
  }
}

}  // namespace
