// Names the assembler already knows (its directives, the bit names of the
// device's header) are refused at the program's line instead of failing in
// the assembler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

TEST(AssemblerNames, ClashesAreReportedAtTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"FILL:", "'FILL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"BANKSEL: NOP", "'BANKSEL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"DIM FILL AS BYTE", "'FILL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"DIM RB1 AS BYTE", "The name 'RB1' is already a bit name of the 16F877A"},
      {"DIM GIE AS WORD", "The name 'GIE' is already a bit name of the 16F877A"},
      {"DIM TMR0IF[2] AS BYTE", "The name 'TMR0IF' is already a bit name of the 16F877A"},
      {"SYMBOL RP0 = 5", "The name 'RP0' is already a bit name of the 16F877A"},
      {"RB1:", "The name 'RB1' is already a bit name of the 16F877A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rig::TempDir dir;
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 16F877A\n") + c.line + "\n");
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Error at Line [2]\tIn file [" + dir.File("PROG.BAS") +
                                                        "]\t*** " + std::string(c.message) + "! ***"});
  }
}

// The same names are free on a device whose header does not define them.
TEST(AssemblerNames, OtherDevicesNamesAreFree) {
  rig::TempDir dir;
  const rig::Compilation c =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 12F675\nDIM RB1 AS BYTE\nMOVLW 3\nMOVWF RB1\nRB2:\n");
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
}

// A name the device's assembler reads as an instruction of its core (a
// pseudo-instruction such as TSTF or BNZ on the 12- and 14-bit cores
// included) is refused wherever it is declared; each line of one program
// reports its own.
TEST(AssemblerNames, InstructionsOfTheCoreAreRefusedWhereDeclared) {
  struct Case {
    const char* device;
    std::vector<std::string> lines;  // each refuses the word after its first blank, or its label
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"16F877A",
       {"DIM MOVWF AS BYTE", "SYMBOL ADDWF = 5", "BNZ:", "DIM TSTF AS PORTB.0", "DIM LGOTO AS 5", "DIM SUBLW[3] AS BYTE",
        "SUBCF VAR BYTE", "DIM X AS BYTE, CLRF AS WORD", "MOVLW MACRO", "NEGF EDATA 1, 2", "DIM OPTION AS BYTE",
        "ADDCF CON 5"},
       {"MOVWF", "ADDWF", "BNZ", "TSTF", "LGOTO", "SUBLW", "SUBCF", "CLRF", "MOVLW", "NEGF", "OPTION", "ADDCF"}},
      {"18F452",
       {"DIM BN AS BYTE", "SYMBOL BRA = 3", "RCALL:", "DIM LFSR AS WORD", "DIM MOVFF AS PORTB.1", "DIM TBLRD AS 5",
        "DIM RLCF[2] AS BYTE", "DIM bnov AS BYTE", "MULWF MACRO", "SETF EDATA 1", "DIM MOVFW AS BYTE",
        "SYMBOL RLF = 1", "BDC:"},
       {"BN", "BRA", "RCALL", "LFSR", "MOVFF", "TBLRD", "RLCF", "BNOV", "MULWF", "SETF", "MOVFW", "RLF", "BDC"}},
      {"12F509", {"DIM RETLW AS BYTE", "SYMBOL TRIS = 1", "LCALL:", "DIM MOVFW AS DWORD"},
       {"RETLW", "TRIS", "LCALL", "MOVFW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    rig::TempDir dir;
    std::string source = std::string("DEVICE ") + c.device + "\n";
    for (const std::string& line : c.lines) source += line + "\n";
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      wanted.push_back("Error at Line [" + std::to_string(i + 2) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** '" +
                       c.names[i] + "' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at " +
                       "this position! ***");
    EXPECT_EQ(result.messages, wanted);
  }
}

// Names that are instructions only on another core stay free, and so does
// a one-letter name, which is written with a leading '_': the program
// declares them and assembles.
TEST(AssemblerNames, OtherCoresInstructionsAreFree) {
  const std::pair<const char*, const char*> programs[] = {
      {"16F877A", "DIM BN AS BYTE\nDIM BRA AS BYTE\nDIM RCALL AS WORD\nDIM MOVFF AS BYTE\nDIM LFSR AS BYTE\n"
                  "SYMBOL TBLWT = 3\nDIM MULWF AS BYTE\nDIM Y AS WORD\nBNN:\nSYMBOL B = 5\n"
                  "Y = BN + BRA + RCALL + MOVFF + LFSR + MULWF + TBLWT + B\n"},
      {"18F452", "DIM LGOTO AS BYTE\nDIM TRIS AS WORD\nSYMBOL SUBCF = 2\nDIM OPTION AS BYTE\nDIM Y AS WORD\nBNZ_:\n"
                 "LCALL:\nY = LGOTO + TRIS + SUBCF + OPTION\n"},
      {"12F509", "DIM ADDLW AS BYTE\nSYMBOL SUBLW = 3\nDIM Y AS BYTE\nADDWFC:\nY = ADDLW + SUBLW\n"},
  };
  for (const auto& [device, lines] : programs) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + device + "\n" + lines);
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  }
}

// Such a name is assigned like any variable (it is not read as the other
// core's instruction), alone, as an array and in an expression.
TEST(AssemblerNames, OtherCoresInstructionNamesAreAssigned) {
  struct Case {
    const char* device;
    const char* lines;
    std::vector<std::pair<const char*, unsigned>> bytes;
  };
  const Case cases[] = {
      {"16F877A",
       "DIM BRA AS BYTE\nDIM SKIP AS BYTE\nDIM JUMP AS WORD\nDIM LJUMP AS BYTE\nDIM RCALL[3] AS BYTE\n"
       "DIM MOVFF AS BYTE\nBRA = 1\nSKIP = BRA + 1\nJUMP = 300\nLJUMP = 4\nRCALL[1] = 6\nMOVFF = RCALL[1] * 2\n",
       {{"BRA", 1}, {"SKIP", 2}, {"JUMP", 44}, {"JUMPH", 1}, {"LJUMP", 4}, {"RCALL#1", 6}, {"MOVFF", 12}}},
      {"18F452", "DIM LGOTO AS BYTE\nDIM TRIS AS WORD\nDIM OPTION AS BYTE\nLGOTO = 1\nTRIS = 500\nOPTION = LGOTO + 2\n",
       {{"LGOTO", 1}, {"TRIS", 244}, {"TRISH", 1}, {"OPTION", 3}}},
      {"12F509", "DIM ADDLW AS BYTE\nDIM BRA AS BYTE\nADDLW = 5\nBRA = ADDLW + 1\n", {{"ADDLW", 5}, {"BRA", 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    rig::TempDir dir;
    const rig::Compilation result = rig::CompileWithLibrary(
        dir, "PROG.BAS", c.device, std::string("DEVICE ") + c.device + "\n" + c.lines + "FINISH:\nEND\n");
    ASSERT_TRUE(result.Succeeded()) << result.ResultText();
    const rig::SimResult run = rig::RunToLabel(result.assembly, "FINISH", 20000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    for (const auto& [name, value] : c.bytes) EXPECT_EQ(run.Byte(name), value) << name;
  }
}

}  // namespace
