#pragma once
// The device's own memories: CREAD, CWRITE and CERASE on its program memory
// (flash), EREAD and EWRITE on its data EEPROM.
//
// Values travel low byte first. On the 14-bit core program memory holds
// words of 14 bits, each written from EEDATH (its upper six bits) and W; on
// the 16-bit core it is addressed by the byte through the table pointer.
#include <cstdint>
#include <string>

// The value functions CREAD address and EREAD address, into the caller's
// destination (its TypeCode, name and bit; W and the array kinds keep the
// first byte in W). A WORD takes two bytes (on the 14-bit core CREAD: one
// program word), a DWORD or FLOAT four (two program words).
void CompileCread(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileEread(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// CWRITE address, [items], EWRITE address, [items] and CERASE address.
void CompileCwrite();
void CompileEwrite();
void CompileCerase();
