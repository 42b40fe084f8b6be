#pragma once
// OREAD and OWRITE (OWIN, OWOUT) on a 1-wire bus, and the OREAD value
// function:
//   OREAD pin, mode, [label,] [items]    one byte (one bit in bit mode) read
//                                        into each item; SKIP n, STR array
//   OWRITE pin, mode, [label,] [items]   one byte (bit) sent for each item;
//                                        STR array
//   variable = OREAD pin, mode[, label]
// The mode is a constant: bit 0 resets the bus before the transfer, bit 1
// after it, bit 2 moves one bit per item. With a presence label both resets
// are done, and each jumps to the label when no device answers.
#include <cstdint>
#include <string>

void CompileOread();
void CompileOwrite();
// kind is the destination's TypeCode; TC_W leaves the byte in W.
void CompileOreadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
