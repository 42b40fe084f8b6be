#pragma once
// The bus statements: the software I2C bus (BUSOUT, BUSIN) on the pins of
// SDA_PIN and SCL_PIN, and the MSSP module's (HBUSOUT, HBUSIN), which take
// the same forms.
//
// A transfer is a control byte, an optional address inside the device (one to
// four bytes, most significant first) and a bracketed list; each byte is one
// call of a library routine, which keeps the state of the transfer in BPF.
// When the device does not acknowledge a byte, the routine ends the transfer
// with a STOP and returns with the carry set; the statement then jumps over
// its remaining items, so the carry and ZQ4 bit 0 are still set after it.
#include <cstdint>
#include <string>

void CompileBusout();
void CompileBusin();
void CompileHbusout();
void CompileHbusin();
// The value function: BUSIN control, address (read into the destination,
// most significant byte first) or BUSIN alone (bytes alone). kind is the
// destination's TypeCode; TC_W leaves one byte in W for the caller.
void CompileBusinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileHbusinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// SHOUT and SHIN (SHIFTOUT, SHIFTIN) on a data pin and a clock pin, and the
// SHIN value function (SHIN data, clock, mode, bits) into a destination of
// the given TypeCode (TC_W: the value's low byte left in W).
void CompileShout();
void CompileShin();
void CompileShinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
