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
#include <cstdio>
#include <string>
#include <string_view>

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

// How far the rate a USART makes may be from the rate asked for: the two
// ends of a link together stay within a frame's margin, with room for a
// terminal that is itself a per cent or two off.
inline constexpr double kUsartRateTolerance = 0.02;

struct UsartSetting {
  std::int64_t spbrg = -1;  // -1: no baud rate asked for
  std::uint32_t txsta = 0;  // TXSTA as written, its BRGH (bit 2) chosen
  double rate = 0;          // the rate the pair makes
  double error = 0;         // against the rate asked for, relative
  bool Reached() const { return spbrg >= 0 && error <= kUsartRateTolerance; }
};

// The divisor (SPBRG 0 to 255) whose rate is nearest the baud rate at the
// speed TXSTA's BRGH (bit 2) selects: the crystal over 16 (BRGH set) or 64
// times SPBRG + 1. A rate beyond the divisors' reach gets the end nearest it.
inline UsartSetting UsartSettingAt(int xtal, std::uint32_t baud, std::uint32_t txsta) {
  UsartSetting best;
  best.txsta = txsta;
  if (baud == 0) return best;
  const double hz = static_cast<double>(CrystalHz(xtal)), scale = (txsta & 4) ? 16.0 : 64.0;
  const double exact = hz / (scale * baud) - 1;
  const std::int64_t below = exact < 0 ? 0 : exact > 255 ? 255 : static_cast<std::int64_t>(exact);
  for (std::int64_t spbrg : {below, below < 255 ? below + 1 : below}) {
    const double rate = hz / (scale * static_cast<double>(spbrg + 1));
    const double error = (rate > baud ? rate - baud : baud - rate) / baud;
    if (best.spbrg < 0 || error < best.error) {
      best.spbrg = spbrg;
      best.rate = rate;
      best.error = error;
    }
  }
  return best;
}

// The divisor and BRGH for a baud rate: where the program did not declare
// TXSTA, the pair with the least error (BRGH clear where both are as near);
// a declared TXSTA keeps its BRGH.
inline UsartSetting ChooseUsartSetting(int xtal, std::uint32_t baud, std::uint32_t txsta, bool txstaDeclared) {
  if (txstaDeclared) return UsartSettingAt(xtal, baud, txsta);
  const UsartSetting low = UsartSettingAt(xtal, baud, txsta & ~4u), high = UsartSettingAt(xtal, baud, txsta | 4u);
  return high.error < low.error ? high : low;
}

// The refusal of a baud rate no divisor brings within the tolerance, naming
// the nearest rate the crystal can make; empty when the rate is reached.
// setting: the DECLARE's name (HSERIAL_BAUD, HSERIAL2_BAUD).
inline std::string UsartRateRefusal(std::string_view setting, int xtal, std::uint32_t baud, std::uint32_t txsta,
                                    bool txstaDeclared) {
  const UsartSetting s = ChooseUsartSetting(xtal, baud, txsta, txstaDeclared);
  if (s.Reached() || s.spbrg < 0) return {};
  char nearest[64];
  std::snprintf(nearest, sizeof nearest, " (the nearest rate is %.0f baud, %.1f%% off)", s.rate, s.error * 100);
  return std::string(setting) + " " + std::to_string(baud) + " cannot be reached with XTAL " + std::to_string(xtal) +
         nearest;
}
