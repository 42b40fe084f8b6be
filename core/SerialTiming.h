#pragma once
// Timing of the software serial output (RSOUT, DEBUG), shared by the
// statement, which refuses a baud rate the crystal cannot reach, and the
// library writers, which count the bit delay in instruction cycles.
//
// Every bit of a frame lasts the same number of cycles: the pin is written
// at the same point of each pass of the bit loop, and the bit delay sr@dly
// makes up the pass. sr@dly loads a 16-bit pass count n (4 cycles), counts
// it down at 9 cycles a pass (8 for the last), pads with 0 to 8 cycles and
// returns (2 cycles): 9n + 5 + pad cycles in all.
#include <cstdint>

struct SoftSerialTiming {
  std::int64_t bitCycles = 0;  // instruction cycles per bit, rounded
  std::int64_t passes = 0;     // n of sr@dly
  int pad = 0;                 // cycles of padding in sr@dly
  bool reachable = false;      // 1 <= n <= 65535
};

// The crystal's frequency: XTAL 3 stands for 3.58 MHz, 14 for 14.32 MHz.
inline std::uint64_t CrystalHz(int xtal) {
  if (xtal == 3) return 3579545u;
  if (xtal == 14) return 14320000u;
  return static_cast<std::uint64_t>(xtal > 0 ? xtal : 4) * 1000000u;
}

// Cycles of the bit loop outside sr@dly: the call, the bit routine and the
// loop's own instructions (12 on the 12- and 14-bit cores, 11 on the 16-bit).
inline SoftSerialTiming ComputeSoftSerialTiming(int xtal, std::uint32_t baud, bool core16) {
  SoftSerialTiming t;
  if (baud == 0) return t;
  const std::uint64_t cyclesPerSecond = CrystalHz(xtal) / 4;
  t.bitCycles = static_cast<std::int64_t>((cyclesPerSecond + baud / 2) / baud);
  const std::int64_t delay = t.bitCycles - (core16 ? 11 : 12) - 5;
  if (delay < 9) return t;
  t.passes = delay / 9;
  t.pad = static_cast<int>(delay % 9);
  t.reachable = t.passes <= 65535;
  return t;
}

// The pass count of a pause of the given microseconds after each byte
// (RSOUT_PACE) through sr@dly's loop, at most 65535.
inline std::int64_t SoftSerialPacePasses(int xtal, std::uint32_t microseconds) {
  const std::uint64_t cycles = CrystalHz(xtal) / 4 * microseconds / 1000000u;
  const std::uint64_t passes = cycles / 9 + 1;
  return passes > 65535 ? 65535 : static_cast<std::int64_t>(passes);
}

// The SPBRG value of a USART for a baud rate (TXSTA bit 2 selects the high
// speed divisor); -1 when the crystal cannot reach it.
inline std::int64_t UsartDivisor(int xtal, std::uint32_t baud, std::uint32_t txsta) {
  if (baud == 0) return -1;
  const std::uint64_t perBaud = CrystalHz(xtal) / baud;
  const std::int64_t spbrg = (txsta & 4) ? static_cast<std::int64_t>((perBaud + 8) >> 4) - 1
                                         : static_cast<std::int64_t>((perBaud + 32) >> 6) - 1;
  return spbrg >= 0 && spbrg <= 255 ? spbrg : -1;
}

// How far the rate a USART makes may be from the rate asked for: the two
// ends of a link together stay within a frame's margin.
inline constexpr double kUsartRateTolerance = 0.03;

struct UsartSetting {
  std::int64_t spbrg = -1;  // -1: the crystal cannot reach the rate
  std::uint32_t txsta = 0;  // TXSTA as written, its BRGH (bit 2) chosen
  double error = 0;         // the rate made against the rate asked for, relative
  bool Reached() const { return spbrg >= 0 && error <= kUsartRateTolerance; }
};

// SPBRG for the speed TXSTA's BRGH selects. Where TXSTA was not declared
// (BRGH clear by default) and the low speed misses the rate by more than the
// tolerance, the high speed is taken when it comes within it.
inline UsartSetting ChooseUsartSetting(int xtal, std::uint32_t baud, std::uint32_t txsta, bool txstaDeclared) {
  auto at = [&](std::uint32_t tx) {
    UsartSetting s;
    s.txsta = tx;
    s.spbrg = UsartDivisor(xtal, baud, tx);
    if (s.spbrg >= 0) {
      const double made = static_cast<double>(CrystalHz(xtal)) / (((tx & 4) ? 16.0 : 64.0) * static_cast<double>(s.spbrg + 1));
      s.error = (made > baud ? made - baud : baud - made) / baud;
    }
    return s;
  };
  const UsartSetting asked = at(txsta);
  if (asked.Reached() || txstaDeclared || (txsta & 4)) return asked;
  const UsartSetting high = at(txsta | 4);
  if (high.Reached() || asked.spbrg < 0) return high;
  return high.spbrg >= 0 && high.error < asked.error ? high : asked;  // the nearer, for the message
}
