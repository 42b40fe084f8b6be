#pragma once
// The operand resolver and the literal converters.
//
// ResolveOperand classifies an operand text (a name with an optional modifier
// or bit number, a number in any notation, a float constant, a label, a quoted
// string) and leaves the answer in State().Resolved.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// report: a name found nowhere is an error.
void ResolveOperand(bool report, std::string_view text);
// ResolveOperand for a plain name (no sign, modifier or bit number, no quoted
// text pending) already looked up with LookUpName.
void ResolvePlainName(bool report, std::string_view name, const struct NameLookup& found);
// For a name just read as an operand: true, leaving the resolver's answer
// alone, when FindLabel(false, name) finds it a label; otherwise false, after
// setting the resolved type to TC_NOT_FOUND and resolving it as
// ResolveOperand(report, name). A plain name is looked up once for both.
bool LabelElseResolve(bool report, const std::string& name);

// Value of a number text: "0X"/"$" hexadecimal, "0B"/"%" binary, otherwise
// decimal with an optional sign, all modulo 2^32. Also leaves the value's
// pieces in State().Literals and its constant text in the expression reader's
// ValueText.
std::uint32_t ParseConstantValue(std::string_view text);
// Binary digits, blanks counting as 0; any other character is an error (0).
std::uint32_t ParseBinaryText(std::string_view text);
// Hexadecimal digits after optional blanks, up to the first other character.
std::uint32_t ParseHexText(std::string_view text);

// An integer constant as it travels between routines: the decimal text of the
// 32-bit value read as signed (4294967295 travels as "-1").
std::string ConstantText(std::uint32_t value);

// The resolved integer constant sized by a destination of `bytes` bytes
// (1, 2 or 4): a literal written with a sign takes it in that width, so -5 is
// 251 for a BYTE, 65531 for a WORD and 4294967291 for a DWORD; any other
// constant is its value cut to the width.
std::uint32_t ConstantSizedFor(const struct ResolvedOperand& resolved, int bytes);

// The resolved integer constant as the program means it, for a range check:
// a literal written with '-' is negative whatever width it would be sized
// to (-1 is never 255), another constant is its 32-bit value read as signed.
std::int64_t ConstantAsWritten(const struct ResolvedOperand& resolved);

// Warns when an integer constant given to a BYTE or WORD fits its width
// neither as an unsigned value nor as a negative one (a SYMBOL of -5 holds
// 4294967291 and fits a WORD as 65531); other types never warn.
void WarnIfConstantOverflows(std::uint32_t value, std::uint8_t type);

// A float literal: a number text that holds a point (1.5, .5, 2.5E-3), or
// decimal digits with a decimal exponent (1E5, 15E-3). A sign before it is
// not part of the test.
bool IsFloatLiteralText(std::string_view text);

// The value of a float literal cut toward zero, modulo 2^32 (0 when it does not
// fit in 64 bits): -1.5 gives 4294967295, 1.5E3 gives 1500.
std::uint32_t FloatLiteralWhole(std::string_view text);

// Encodes a decimal real in Microchip's 32-bit float layout into
// State().Literals; returns the value cut toward zero to a 32-bit integer. A
// value beyond the layout's largest (about 6.8E38) is an error and encodes 0.
std::int32_t ConvertFloatConstant(std::string_view text);

// The largest magnitude of the 32-bit float layout: exponent byte 255 with a
// full mantissa, (2 - 2^-23) * 2^128.
inline constexpr double kLargestFloatValue = 0x1.fffffep+128;

// A value rounded to the 32-bit float layout: 24 significant bits, to nearest
// with ties to even; a magnitude below the smallest normal value (2^-126)
// rounds to 0 or to it. Empty beyond the largest value.
std::optional<double> RoundToFloatLayout(double value);

// The value of a decimal real text ("1.5E+3", "-3000000000") rounded once,
// straight from its digits, to the 32-bit float layout. Empty beyond the
// largest value.
std::optional<double> DecimalToFloatLayout(std::string_view text);

// The TRIS register of a port register name ("Unknown PORT" gives TRISB).
std::string PortToTris(const std::string& port);
