#pragma once
// The codes of the diagnostics (core/Diagnostics.h), by name: every report
// names its code here, never by its number. An error code picks the error
// message of that number; the warning codes pick warning messages.
#include <cstdint>

using ErrorCode = std::uint8_t;

// Errors.
inline constexpr ErrorCode ERR_FREE_TEXT = 0;  // text only, no position
inline constexpr ErrorCode ERR_TEXT = 1;  // text with a position
inline constexpr ErrorCode ERR_SYNTAX = 2;  // "<word> Syntax Error"
inline constexpr ErrorCode ERR_COMMA_MISSING = 3;
inline constexpr ErrorCode ERR_OPEN_BRACKET = 4;
inline constexpr ErrorCode ERR_CLOSE_BRACKET = 5;
inline constexpr ErrorCode ERR_ARRAY_NOT_SUPPORTED = 10;  // "ARRAY variables not supported in <word>"
inline constexpr ErrorCode ERR_NOT_ON_CORE12 = 11;  // "<word> not supported with 12-bit core devices"
inline constexpr ErrorCode ERR_EXPRESSION_HERE = 12;  // "Expressions not supported at this position"
inline constexpr ErrorCode ERR_PIN_DECLARATION = 13;  // an array or string as a pin
inline constexpr ErrorCode ERR_PROTECTED_WORD = 14;
inline constexpr ErrorCode ERR_MISSING_VALUE = 15;  // "Variable or Value is Missing"
inline constexpr ErrorCode ERR_ONLY_CORE16 = 16;  // "<word> only supported on 16-bit core devices"
inline constexpr ErrorCode ERR_MISSING = 17;  // "<word> Missing"
inline constexpr ErrorCode ERR_OPEN_PAREN_MISSING = 18;  // "Leading parenthasis '(' missing"
inline constexpr ErrorCode ERR_CLOSE_PAREN_MISSING = 19;  // "Closing parenthasis ')' missing"
inline constexpr ErrorCode ERR_UNSUPPORTED_TYPE = 21;  // an unsupported variable type/value at this position
inline constexpr ErrorCode ERR_NO_USART = 23;  // "PICmicro device does not contain a USART"
inline constexpr ErrorCode ERR_NO_USB = 24;  // "PICmicro device does not support USB"
inline constexpr ErrorCode ERR_NO_MSSP = 25;  // the device has no MSSP module
inline constexpr ErrorCode ERR_MACRO_CALL_ONLY_CORE16 = 28;  // a macro call only the 16-bit core supports
inline constexpr ErrorCode ERR_END_QUOTE_MISSING = 32;  // a string's end quote is missing
inline constexpr ErrorCode ERR_MACRO_CALL_POSITION = 34;  // a macro call where none may stand
inline constexpr ErrorCode ERR_QUOTED_NOT_HERE = 47;  // a quoted string where none may stand
inline constexpr ErrorCode ERR_FLOAT_UNSUPPORTED = 61;  // floating point not supported with <word>
inline constexpr ErrorCode ERR_DIVISION_BY_ZERO = 64;
inline constexpr ErrorCode ERR_INVALID_PORT = 65;  // "Invalid Port for this device"
inline constexpr ErrorCode ERR_DIFFERENT_TYPE = 67;
inline constexpr ErrorCode ERR_QUOTES_MISSING = 70;  // quotes missing in a DECLARE
inline constexpr ErrorCode ERR_INVALID_CAST = 71;
inline constexpr ErrorCode ERR_BIT_RANGE = 72;  // "Bit number out of range for this type of variable"
inline constexpr ErrorCode ERR_UNSUPPORTED_EXTENSION = 73;
inline constexpr ErrorCode ERR_FLOAT_COMPLEMENT = 74;  // "Cannot complement a FLOAT type value or variable"
inline constexpr ErrorCode ERR_BYTE_ONLY_MNEMONIC = 76;  // a mnemonic that only operates on BYTE variables
inline constexpr ErrorCode ERR_EXTRA_COMMA = 78;
inline constexpr ErrorCode ERR_TERMINATED = 79;
inline constexpr ErrorCode ERR_ARRAY_IN_ARRAY = 80;
inline constexpr ErrorCode ERR_INDEX_TOO_LONG = 81;
inline constexpr ErrorCode ERR_I2C_SLAVE_ONLY = 82;  // the device allows I2C slave mode only
inline constexpr ErrorCode ERR_MISPLACED = 83;  // "Misplaced <word> command"
inline constexpr ErrorCode ERR_LABEL_NOT_HERE = 87;  // "Label names not supported at this position"
inline constexpr ErrorCode ERR_NO_PERIPHERAL = 91;  // "No <word> on this PICmicro device"
inline constexpr ErrorCode ERR_DEVICE_NOT_COMPATIBLE = 92;  // "PICmicro device not compatible with <word>"
inline constexpr ErrorCode ERR_NOT_IN_THIS_VERSION = 93;  // not supported in this version
inline constexpr ErrorCode ERR_ARRAY_NAME_MISSING = 22;  // "Array name is Missing"
inline constexpr ErrorCode ERR_STR_BYTE_ARRAY = 26;  // "Must be a BYTE ARRAY variable for STR"
inline constexpr ErrorCode ERR_STR_LENGTH_CONSTANT = 27;  // "Must be a constant value for STR length"
inline constexpr ErrorCode ERR_MACRO_END_BRACE = 58;  // "Curly end brace missing from macro call"
inline constexpr ErrorCode ERR_MACRO_BRACES = 59;  // "<word> Macro must be wrapped in curly braces ..."
inline constexpr ErrorCode ERR_INVALID_MODIFIER = 75;  // "Invalid <word> modifier"
inline constexpr ErrorCode ERR_FLOAT_DISPLAY = 86;  // "Cannot display a <word> floating point value"
inline constexpr ErrorCode ERR_LABEL_HERE = 87;  // "Label names not supported at this position"
inline constexpr ErrorCode ERR_REMAINDER_DIGITS = 89;  // "Cannot display more than 8 remainder digits"

// Warnings.
inline constexpr ErrorCode WARN_TWO_PART_MNEMONIC = 30;  // "<word> is a two part mnemonic"
inline constexpr ErrorCode WARN_MULTI_INSTRUCTION = 31;  // "<word> is a multi instruction macro"
inline constexpr ErrorCode WARN_DECLARE_REPEATED = 69;  // a DECLARE repeated in the pass

// Reminders: a text array may be too small for a conversion.
inline constexpr ErrorCode REM_DECIMAL_SIZE = 36;
inline constexpr ErrorCode REM_BINARY_SIZE = 37;
inline constexpr ErrorCode REM_HEXADECIMAL_SIZE = 38;
