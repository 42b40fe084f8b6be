#pragma once
// Random BASIC programs of many blocks (conditions, loops, SELECTs,
// subroutine calls, jumps back, array elements, library arithmetic), large
// enough to run over several code pages of the devices they are made for.
#include <string>

namespace support {

// A program for `device` (a 12- or 14-bit device) of about `blocks` blocks,
// chosen from `seed`.
std::string PagedProgram(const std::string& device, int blocks, unsigned seed);

}  // namespace support
