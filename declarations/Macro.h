#pragma once
// MACRO definitions and macro calls.
//
// A definition (name MACRO params ... ENDM) becomes an assembler macro whose
// header always has MAX_MACRO_PARAMS parameter places; its body is compiled
// as ordinary statements. A call writes the macro line with every place
// filled and, while MACRO_PARAMS is on, " Variable" lines that describe each
// argument (type, bit, length) to the macro body.
#include <cstdint>
#include <string>
#include <vector>

// Argument type codes every macro header declares as assembler locals.
enum MacroArgumentType : std::uint8_t {
  PRM_EMPTY = 0,
  PRM_BIT = 1,
  PRM_BYTE = 2,
  PRM_WORD = 3,
  PRM_DWORD = 4,
  PRM_FLOAT = 5,
  PRM_LABEL = 6,
  PRM_CHAR = 7,
  PRM_NUM8 = 8,
  PRM_STRING = 9,
  PRM_SNUM8 = 10,
  PRM_SNUM16 = 15,
  PRM_NUM16 = 16,
  PRM_BYTE_ARRAY_PTR = 22,
  PRM_WORD_ARRAY_PTR = 23,
  PRM_SNUM32 = 31,
  PRM_NUM32 = 32,
  PRM_FNUM = 33,
};

// The MACRO_PARAMS statement.
void CompileMacroParams();

// A definition, from its MACRO line (lineNumber counted from 1) to its ENDM.
void DefineMacro(const std::string& name, std::uint32_t lineNumber);

// A macro call. form 0: a statement (no destination); 1: a value stored into
// the destination of the given TypeCode (and bit number for a BIT).
void InvokeMacro(int form, const std::string& name, std::uint8_t type,
                 const std::string& destination, std::uint8_t bit);

// ---- text builders (no state) ----

// The header line: name, "\tMacro " and exactly `places` parameter names;
// places without a parameter get placeholder names the assembler accepts.
std::string MacroHeaderLine(const std::string& name, const std::vector<std::string>& params,
                            unsigned places);

// The two lines of argument type constants that follow the header.
const std::vector<std::string>& MacroLocalLines();

// One argument of a call as the description lines give it.
struct MacroArgument {
  std::uint8_t type = PRM_EMPTY;
  std::uint8_t bit = 255;      // bit number of a BIT variable, else 255
  std::uint8_t length = 0;     // array size modulo 256
  bool hasLength = false;      // an array or an array element
  std::string text;            // what the macro line passes
};

// What a call leaves for the last-argument line: a plain variable passed by
// name.
struct LastArgument {
  bool plainVariable = false;
  std::uint8_t type = 0;
  std::string name;
  std::uint8_t bit = 0;
};

// The description lines of a call, each a physical line starting " Variable ":
// the type list with its zero places, the bit list, the length list and the
// last-argument line, in this order (empty parts give no line).
std::vector<std::string> MacroDescriptionLines(const std::string& macroName,
                                               const std::vector<MacroArgument>& args,
                                               const LastArgument& last, unsigned places);

// The macro line: "\t" name " " the argument texts and ",0" for every place
// the arguments leave empty.
std::string MacroCallLine(const std::string& macroName, const std::vector<MacroArgument>& args,
                          unsigned places);
