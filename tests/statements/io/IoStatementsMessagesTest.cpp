// The messages of the pin and bit statements, word for word, each on the line
// that causes it; among them the bit numbers the assembler would otherwise
// take as another pin or bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/rig/Rig.h"

namespace {

// These lines stand ahead of the tested statement in each program, with a variable of each type
// the cases use. Some expected messages quote the names D1, F1, BT and 1.5 back, so renaming a
// variable here means changing those texts too.
const char* const kDeclarations =
    "DIM A AS BYTE\nDIM W1 AS WORD\nDIM D1 AS DWORD\nDIM F1 AS FLOAT\nDIM BT AS BIT\nDIM AR[4] AS BYTE\n";

struct MessageCase {
  const char* statement;
  // Holds only the middle of the reported line: the test adds the line and file in front and "!
  // ***" behind, so an exclamation mark here would be doubled.
  const char* message;
};

// The bit-number cases mostly take the first number past the end: 8 for a BYTE, 16 for a WORD or a
// constant pin, 32 for a DWORD.
const MessageCase kCases[] = {
    {"HIGH 16", "Bit number out of range for this type of variable"},
    {"TOGGLE 300", "Bit number out of range for this type of variable"},
    {"INPUT PORTB.8", "Bit number out of range for this type of variable"},
    {"SETBIT A, 8", "Bit number out of range for this type of variable"},
    {"CLEARBIT W1, 16", "Bit number out of range for this type of variable"},
    {"SETBIT D1, 32", "Bit number out of range for this type of variable"},
    {"A = GETBIT W1, 16", "Bit number out of range for this type of variable"},
    {"HIGH AR", "Arrays or Strings not allowed as a PIN declaration"},
    {"LOW", "Variable or Value is Missing"},
    {"INPUT A + 1", "Expressions not supported at this position"},
    {"TOGGLE D1", "D1 is an unsupported variable type/value at this position"},
    // Nothing that names no pin compiles to nothing.
    {"HIGH D1", "D1 is an unsupported variable type/value at this position"},
    {"LOW F1", "F1 is an unsupported variable type/value at this position"},
    {"INPUT D1", "D1 is an unsupported variable type/value at this position"},
    {"OUTPUT 1.5", "1.5 is an unsupported variable type/value at this position"},
    {"TOGGLE AR", "ARRAY variables not supported in TOGGLE"},
    {"SETBIT BT, 1", "BT is an unsupported variable type/value at this position"},
    {"ROL BT", "'BT' is an unsupported variable type for ROL"},
    {"ROR F1", "'F1' is an unsupported variable type for ROR"},
    {"TOGGLE \"AB\"", "A Quoted character string is not supported at this position"},
    {"HIGH \"AB\"", "Arrays or Strings not allowed as a PIN declaration"},
    {"OUTPUT \"AB\"", "Arrays or Strings not allowed as a PIN declaration"},
    {"DELAYUS \"AB\"", "A Quoted character string is not supported at this position"},
    {"DELAYMS", "Variable or Value is Missing"},
    {"NAP", "Variable or Value is Missing"},
    {"NAP \"AB\"", "A Quoted character string is not supported at this position"},
    {"SLEEP \"AB\"", "A Quoted character string is not supported at this position"},
    {"ROL A, \"AB\"", "A Quoted character string is not supported at this position"},
};

// Each statement is compiled in a program of its own, so a message can only come from that case,
// and a failed expectation doesn't stop the cases after it.
TEST(IoStatementsMessages, EachOnItsLine) {
  for (const MessageCase& c : kCases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string before = std::string("DEVICE 16F877A\n") + kDeclarations;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nSTOP\n");
    const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
    const std::string expected =
        "Error at Line [" + line + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    // The whole message must match, though others may accompany it.
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

} // namespace
