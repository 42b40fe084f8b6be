#pragma once
// ADIN channel, variable and the value function ADIN channel: one conversion
// of the device's A/D converter through the library routine rd@ad.
#include <cstdint>
#include <string>

// form 0: the statement, which reads its destination from the line; form 1:
// the value function, whose caller names the destination (its TypeCode, name
// and bit; TypeCode W leaves the result in W).
void CompileAdin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
