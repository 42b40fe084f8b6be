// Typed moves between W, BIT, BYTE, WORD and DWORD run in gpsim: zero
// extension, narrowing to the low bytes, untouched neighbours, variables in
// different banks.
#include <functional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "tests/support/Emit.h"
#include "tests/support/Moves.h"
#include "tests/support/TestNames.h"

using support::ExpectValue;
using support::Preset;
using support::RamPlacer;

namespace {

enum Kind { K_W, K_BIT, K_BYTE, K_WORD, K_DWORD };
const char* const kKindName[] = {"W", "BIT", "BYTE", "WORD", "DWORD"};
int Bytes(Kind k) { return k == K_WORD ? 2 : k == K_DWORD ? 4 : 1; }

using MoveFn = std::function<void(const std::string& src, int sbit, const std::string& dst, int dbit)>;

// The member for each source (row) and destination (column).
MoveFn Member(Kind s, Kind d) {
  using S = const std::string&;
  static const MoveFn table[5][5] = {
      {[](S, int, S, int) {}, [](S, int, S d, int b) { MoveWToBit(d, b); }, [](S, int, S d, int) { MoveWToByte(d); },
       [](S, int, S d, int) { MoveWToWord(d); }, [](S, int, S d, int) { MoveWToDword(d); }},
      {[](S s, int a, S, int) { MoveBitToW(s, a); }, [](S s, int a, S d, int b) { MoveBitToBit(s, a, d, b); },
       [](S s, int a, S d, int) { MoveBitToByte(s, a, d); }, [](S s, int a, S d, int) { MoveBitToWord(s, a, d); },
       [](S s, int a, S d, int) { MoveBitToDword(s, a, d); }},
      {[](S s, int, S, int) { MoveByteToW(s); }, [](S s, int, S d, int b) { MoveByteToBit(s, d, b); },
       [](S s, int, S d, int) { MoveByteToByte(s, d); }, [](S s, int, S d, int) { MoveByteToWord(s, d); },
       [](S s, int, S d, int) { MoveByteToDword(s, d); }},
      {[](S s, int, S, int) { MoveWordToW(s); }, [](S s, int, S d, int b) { MoveWordToBit(s, d, b); },
       [](S s, int, S d, int) { MoveWordToByte(s, d); }, [](S s, int, S d, int) { MoveWordToWord(s, d); },
       [](S s, int, S d, int) { MoveWordToDword(s, d); }},
      {[](S s, int, S, int) { MoveDwordToW(s); }, [](S s, int, S d, int b) { MoveDwordToBit(s, d, b); },
       [](S s, int, S d, int) { MoveDwordToByte(s, d); }, [](S s, int, S d, int) { MoveDwordToWord(s, d); },
       [](S s, int, S d, int) { MoveDwordToDword(s, d); }},
  };
  return table[s][d];
}

// Source values: their low bit is 1 for the odd rows of a pair, 0 otherwise.
std::uint32_t SourceValue(Kind s, int variant) {
  std::uint32_t v = variant ? 0x8A4C2E11u : 0x93B5D7F6u;
  if (s == K_BIT) return variant & 1;
  return Bytes(s) == 4 ? v : v & ((1u << (8 * Bytes(s))) - 1);
}

struct Device {
  const char* name;
  bool dwords;
};

class TypedMoves : public ::testing::TestWithParam<Device> {};

TEST_P(TypedMoves, EveryIntegerPair) {
  const Device& device = GetParam();
  int maxKind = device.dwords ? K_DWORD : K_WORD;
  // One program per source kind; per source and destination on the small
  // 12-bit device.
  for (int s = K_W; s <= maxKind; ++s) {
    for (int group = K_W; group <= maxKind; ++group) {
    if (device.dwords && group > K_W) break;
    support::UseDevice(device.name);
    RamPlacer ram;
    std::vector<support::ExpectedByte> expected;
    int row = 0;
    for (int d = K_W; d <= maxKind; ++d) {
      if (!device.dwords && d != group) continue;
      for (int variant = 0; variant < 2; ++variant, ++row) {
        Kind sk = static_cast<Kind>(s), dk = static_cast<Kind>(d);
        std::string what = std::string(kKindName[s]) + " to " + kKindName[d] + " #" + std::to_string(variant);
        std::string n = std::to_string(row);
        std::uint32_t value = SourceValue(sk, variant);
        // The source (a BIT is bit 5 of a byte whose other bits are the opposite).
        std::string src;
        int sbit = 5;
        if (sk != K_W) {
          src = ram.Place("SRC" + n, Bytes(sk), row);
          std::uint32_t preset = sk == K_BIT ? (value ? 0x20u : 0xDFu) : value;
          Preset(src, Bytes(sk), preset);
          ExpectValue(expected, src, Bytes(sk), preset, what + " (source kept)");
        }
        // The destination preset to all ones (a BIT: its byte to the opposite
        // of the bit expected), so that zero extension shows.
        std::string dst = dk == K_W ? ram.Place("RES" + n, 1, row + 1) : ram.Place("DST" + n, Bytes(dk), row + 1);
        int dbit = 2;
        std::uint32_t low = sk == K_BIT ? value : value & 1;
        if (dk == K_BIT) {
          Preset(dst, 1, low ? 0x00 : 0xFF);
          ExpectValue(expected, dst, 1, low ? 0x04 : 0xFB, what);
        } else {
          Preset(dst, Bytes(dk), 0xFFFFFFFFu);
          std::uint32_t narrowed = Bytes(dk) == 4 ? value : value & ((1u << (8 * Bytes(dk))) - 1);
          ExpectValue(expected, dst, Bytes(dk), narrowed, what);
        }
        if (sk == K_W) LoadConstantToW(std::to_string(value));
        Member(sk, dk)(src, sbit, dst, dbit);
        if (dk == K_W) MoveWToByte(dst);
      }
    }
    support::RunAndCheck(expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, TypedMoves,
                         ::testing::Values(Device{"12F509", false}, Device{"16F877A", true}, Device{"18F452", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Widening a variable's own upper byte into it (X = X.HIGHBYTE) copies before
// it clears.
TEST(TypedMoves, WideningFromTheDestinationsOwnUpperBytes) {
  for (const char* device : {"16F877A", "18F452"}) {
    support::UseDevice(device);
    RamPlacer ram;
    std::vector<support::ExpectedByte> expected;
    std::string w = ram.Place("WX", 2, 1), d = ram.Place("DX", 4, 2), e = ram.Place("EX", 4, 3);
    Preset(w, 2, 0xAB12), Preset(d, 4, 0x44332211), Preset(e, 4, 0x88776655);
    MoveByteToWord(w + "H", w);
    MoveByteToDword(d + "HHH", d);
    MoveWordToDword(e + "HH", e);
    ExpectValue(expected, w, 2, 0xAB, "byte to word");
    ExpectValue(expected, d, 4, 0x44, "byte to dword");
    ExpectValue(expected, e, 4, 0x8877, "word to dword");
    support::RunAndCheck(expected);
  }
}

// A bit copied onto itself keeps its value; a bit into a TRIS copy reaches
// the real register on the 12-bit core.
TEST(TypedMoves, BitCopies) {
  for (const char* device : {"12F509", "16F877A", "18F452"}) {
    support::UseDevice(device);
    RamPlacer ram;
    std::vector<support::ExpectedByte> expected;
    std::string a = ram.Place("BA", 1, 0), b = ram.Place("BB", 1, 1);
    Preset(a, 1, 0x01), Preset(b, 1, 0xFE);
    MoveBitToBit(a, 0, a, 0);
    MoveBitToBit(b, 0, b, 0);
    MoveBitToBit(a, 0, b, 7); // across banks
    ExpectValue(expected, a, 1, 0x01, "bit onto itself (1)");
    ExpectValue(expected, b, 1, 0xFE, "bit onto itself (0), then bit 7 from another bank");
    support::RunAndCheck(expected);
  }
}

TEST(TypedMoves, BitIntoATrisCopyReachesTheRegister) {
  support::UseDevice("12F509");
  support::Define("TRISB", 0x09);
  support::Define("FLAG", 0x0A);
  MoveBitToByte("FLAG", 0, "TRISB");
  std::string text = support::TakeAssembledText();
  EXPECT_EQ(text, "~Clrw|~Btfsc FLAG,0|~Movlw 1|~Movwf TRISB|~Tris PORTB");
}

} // namespace
