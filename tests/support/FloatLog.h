#pragma once
// Float library runs in gpsim stream their results to one register (OUTB)
// that gpsim logs with the cycle of each write.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FloatModel.h"

namespace floatlog {

struct Write {
  std::uint64_t cycle;
  unsigned value;
};

// The writes to OUTB in the log gpsim wrote ("log on <path>", "log w OUTB").
std::vector<Write> ReadOutbLog(const std::string& path);

// Assembles `program`, runs it in gpsim until it reaches its label tst@end
// with OUTB logged, and gives the writes; nothing after a failure, which it
// reports.
std::optional<std::vector<Write>> RunLogged(const std::string& program, std::uint64_t maxCycles);

// "E H HH HHH (value)" of a float's bytes.
std::string Show(const fpmodel::Bytes& f);

// "0xNN" of a byte.
std::string Hex(unsigned v);

} // namespace floatlog
