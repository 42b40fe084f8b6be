#pragma once
// Test support for typed moves, constant loads and negate and complement: RAM
// placed across the banks of a device, expected bytes, and one gpsim run that
// checks them all.
#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Places variables on the current device (after UseDevice), taking
// RAM from each bank in turn so that neighbouring rows use different banks.
class RamPlacer {
public:
  RamPlacer();
  // A variable of `bytes` bytes (rows name, nameH ...) between two guard bytes
  // that the test expects untouched; `bank` picks the bank (modulo the count).
  std::string Place(const std::string& name, int bytes, int bank);
  // Takes the RAM from its start again (the system variables stay defined):
  // for programs that check each case on the device before the next.
  void Restart();
  int Banks() const { return static_cast<int>(next_.size()); }

private:
  std::vector<int> start_, next_, end_;
};

struct ExpectedByte {
  std::string name;
  std::uint8_t value;
  std::string what; // the case, for failure messages
};

// Expected bytes of a variable of `bytes` bytes holding value.
void ExpectValue(std::vector<ExpectedByte>& expected, const std::string& name, int bytes, std::uint32_t value,
                 const std::string& what);

// Loads value into the variable's bytes (constant loads; tested on their own).
void Preset(const std::string& name, int bytes, std::uint32_t value);

// Assembles what was emitted, runs it and compares every expected byte (guard
// bytes included: they must still hold their preset).
void RunAndCheck(const std::vector<ExpectedByte>& expected);

} // namespace support
