#pragma once
// The operand of a statement read as one token (with dots, for bit numbers)
// and resolved with reporting on, into State().Resolved.
#include <optional>
#include <string>

// The token, or nothing after error 15 ("Variable or Value is Missing") for
// an empty one.
std::optional<std::string> ReadResolvedOperand();

// The right side of an assignment up to its first token: "=" (else an error),
// an optional sign ('-' or '~', else ' '), and the first token peeked and
// resolved without reporting. False after the error of a missing "=" or
// value, a quoted string or a reserved word.
bool ReadAssignmentRightSide(char& sign, std::string& value);
