// Constant loads: their exact lines for the documented cases, and the bytes
// they leave in RAM for a table of values on every core.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "operators/Negate.h"
#include "tests/support/Emit.h"
#include "tests/support/Moves.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::Golden;
using support::DefineBytes;
using support::TakeAssembledText;
using support::TakeText;
using support::UseDevice;

namespace {

// Each row holds a device, a title, the calls to run and the exact instructions wanted, joined by
// "|". The whole text is compared, so one extra, missing or reordered instruction fails the row.
const Golden kGolden[] = {
    {"12F509", "0 into a TRIS copy", [] { LoadConstantToByte("0", "TRISB"); }, "~Clrf TRISB|~Clrw|~Tris PORTB"},
    {"12F509", "5 into a TRIS copy", [] { LoadConstantToByte("5", "TRISB"); }, "~Movlw 5|~Movwf TRISB|~Tris PORTB"},
    {"12F509", "255 on the 12-bit core", [] { LoadConstantToByte("255", "XX"); }, "~Movlw 255|~Movwf XX"},
    {"16F84", "255 on a 14-bit core", [] { LoadConstantToByte("255", "XX"); }, "~Movlw 255|~Movwf XX"},
    {"18F452", "255 on the 16-bit core", [] { LoadConstantToByte("255", "XX"); }, "~Setf XX"},
    {"18F452", "a byte into WREG", [] { LoadConstantToByte("7", "WREG"); }, "~Movlw 7"},
    {"16F84", "the text as passed", [] { LoadConstantToByte("-1", "XX"), LoadConstantToByte("0", "XX"); },
     "~Movlw 255|~Movwf XX|~Clrf XX"},
    {"16F84", "W", [] { LoadConstantToW("0"), LoadConstantToW("300"); }, "~Clrw|~Movlw 44"},
    {"16F84", "WORD 4112 reuses W", [] { LoadConstantToWord("4112", "XX"); }, "~Movlw 16|~Movwf XXH|~Movwf XX"},
    {"16F84", "WORD 256", [] { LoadConstantToWord("256", "XX"); }, "~Movlw 1|~Movwf XXH|~Clrf XX"},
    {"16F84", "WORD 65535 on a 14-bit core", [] { LoadConstantToWord("65535", "XX"); },
     "~Movlw 255|~Movwf XXH|~Movwf XX"},
    {"18F452", "WORD 65535 on the 16-bit core", [] { LoadConstantToWord("65535", "XX"); }, "~Setf XXH|~Setf XX"},
    {"16F84", "DWORD 2^24 + 1", [] { LoadConstantToDword("16777217", "XX"); },
     "~Movlw 1|~Movwf XXHHH|~Clrf XXHH|~Clrf XXH|~Movlw 1|~Movwf XX"},
    {"16F84", "DWORD 4294967295", [] { LoadConstantToDword("4294967295", "XX"); },
     "~Movlw 255|~Movwf XXHHH|~Movwf XXHH|~Movwf XXH|~Movwf XX"},
    {"18F452", "DWORD -2 on the 16-bit core", [] { LoadConstantToDword("-2", "XX"); },
     "~Setf XXHHH|~Setf XXHH|~Setf XXH|~Movlw 254|~Movwf XX"},
    {"16F84", "BIT 3 is 1", [] { LoadConstantToBit("3", "XX", 2); }, "~Bsf XX,2"},
    {"16F84", "BIT 256 is 0", [] { LoadConstantToBit("256", "XX", 2); }, "~Bcf XX,2"},
    {"18F452", "FSR pointer by Lfsr", [] { State().Device.lfsrCapable = 1, LoadConstantToWord("300", "FSR1L"); },
     "~Lfsr 1,300"},
    {"18F452", "FSR pointer without Lfsr", [] { State().Device.lfsrCapable = 0, LoadConstantToWord("300", "FSR1L"); },
     "~Movlw 1|~Movwf FSR1H|~Movlw 44|~Movwf FSR1L"},
    {"16F84", "float 300.7 into a BYTE", [] { LoadFloatConstantToByte("300.7", "XX"); }, "~Movlw 44|~Movwf XX"},
    {"16F84", "float 65536.5 into a WORD", [] { LoadFloatConstantToWord("65536.5", "XX"); }, "~Clrf XXH|~Clrf XX"},
    {"16F84", "float -1.5 into a WORD", [] { LoadFloatConstantToWord("-1.5", "XX"); },
     "~Movlw 255|~Movwf XXH|~Movlw 255|~Movwf XX"},
    {"16F84", "float 1.0 into AARG", [] { LoadFloatConstantToAarg("1.0"); },
     "~Clrf QMZ_AARGHHH|~Clrf QMZ_AARGHH|~Clrf QMZ_AARGH|~Movlw 127|~Movwf QMZ_AARG"},
    {"16F84", "float 0.0 into AARG", [] { LoadFloatConstantToAarg("0.0"); },
     "~Clrf QMZ_AARGHHH|~Clrf QMZ_AARGHH|~Clrf QMZ_AARGH|~Clrf QMZ_AARG"},
};

class ConstantLines : public ::testing::TestWithParam<Golden> {};

// The device is chosen first because the TRISB definition depends on its core, and every name a
// row uses is defined before its calls run.
TEST_P(ConstantLines, MatchTheirForm) {
  const Golden& g = GetParam();
  UseDevice(g.device);
  // The 12-bit core's copy of the direction register (the other cores have
  // the register itself).
  if (State().Device.CORE == CORE_12) Define("TRISB", 0x09);
  // Four bytes each, 0x10 to 0x13 and 0x18 to 0x1B, so the widest load of a row stays clear of the
  // other variable.
  DefineBytes("XX", 0x10, 4);
  DefineBytes("QMZ_AARG", 0x18, 4);
  g.emit();
  EXPECT_EQ(TakeAssembledText(), g.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstantLines, ::testing::ValuesIn(kGolden),
                         support::DeviceWhatName{});

// The same -1.5 is reported as 65535 for a WORD but as -1 for a DWORD, and 300.7 as 44 (300 -
// 256). The messages are searched as one text, so their order does not matter.
TEST(ConstantLoads, TruncationWarnings) {
  UseDevice("16F84");
  State().CompilePass = 3;
  DefineBytes("XX", 0x10, 4);
  LoadFloatConstantToByte("300.7", "XX");
  LoadFloatConstantToWord("-1.5", "XX");
  LoadFloatConstantToDword("-1.5", "XX");
  LoadConstantToBit("3", "XX", 0);
  LoadFloatConstantToBit("2.5", "XX", 0);
  std::string all = support::Messages();
  for (const char* text : {"Value will be truncated to 44 in order to fit a BYTE variable",
                           "Value will be truncated to 65535 in order to fit a WORD variable",
                           "Value will be truncated to -1 in order to fit a DWORD variable",
                           "Values larger than 1 will be treated as 1",
                           "Value will be truncated to 1 in order to fit a BIT variable"})
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
}

// The documented values into every type land as the right bytes.
const char* const kValues[] = {"0", "1", "255", "256", "4112", "65535", "16777217", "4294967295"};

TEST(ConstantLoads, ValuesLandInRam) {
  for (const char* device : {"12F509", "16F877A", "18F452"}) {
    bool small = std::strcmp(device, "12F509") == 0;
    // The group size has to divide the eight values evenly, or the inner loop would read past the
    // end of kValues.
    int group = small ? 1 : 4; // values per program (the 12-bit device has little RAM)
    for (int first = 0; first < 8; first += group) {
      UseDevice(device);
      support::RamPlacer ram;
      std::vector<support::ExpectedByte> expected;
      for (int i = first; i < first + group; ++i) {
        std::string n = std::to_string(i), text = kValues[i];
        std::uint32_t v = static_cast<std::uint32_t>(std::stoul(text));
        std::string b = ram.Place("CB" + n, 1, i), w = ram.Place("CW" + n, 2, i + 1);
        std::string t = ram.Place("CT" + n, 1, i + 2), a = ram.Place("CA" + n, 1, i + 3);
        // Starting from all ones makes a cleared bit 6 show as 0xBF and also shows whether the
        // other seven bits survive.
        support::Preset(t, 1, 0xFF);
        // The BYTE and BIT loads get the value already cut to its low byte, while the WORD and W
        // loads get the full text and must cut it themselves: 65535 gives 255 in W.
        LoadConstantToByte(std::to_string(v & 255), b);
        LoadConstantToWord(text, w);
        LoadConstantToBit(std::to_string(v & 255), t, 6);
        LoadConstantToW(text);
        // W is stored at once, since the next load may overwrite it.
        MoveWToByte(a);
        support::ExpectValue(expected, b, 1, v & 255, "BYTE " + text);
        support::ExpectValue(expected, w, 2, v & 0xFFFF, "WORD " + text);
        support::ExpectValue(expected, t, 1, (v & 255) ? 0xFF : 0xBF, "BIT " + text);
        support::ExpectValue(expected, a, 1, v & 255, "W " + text);
        if (small) continue;
        std::string d = ram.Place("CD" + n, 4, i + 2), f = ram.Place("CF" + n, 4, i + 3);
        LoadConstantToDword(text, d);
        LoadConstantToFloat(text, f);
        support::ExpectValue(expected, d, 4, v, "DWORD " + text);
        auto bytes = FloatConstantBytesOf(text);
        // The lowest address holds bytes[0]. The cast keeps a top byte of 128 or more from being
        // shifted into the sign bit of an int. The expected value comes from the compiler's own
        // conversion, so this checks the storing of the bytes, not the conversion.
        std::uint32_t packed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
        support::ExpectValue(expected, f, 4, packed, "FLOAT " + text);
      }
      support::RunAndCheck(expected);
    }
  }
}

// The constant is passed as 5 and negated at the destination's width: 65536 - 5 = 65531 for a
// WORD, 256 - 5 = 251 for a BYTE. A DWORD needs all its upper bytes filled with 255.
TEST(ConstantLoads, NegativeConstantSizedByTheDestination) {
  for (const char* device : {"16F877A", "18F452"}) {
    UseDevice(device);
    support::RamPlacer ram;
    std::vector<support::ExpectedByte> expected;
    std::string w = ram.Place("NW", 2, 1), d = ram.Place("ND", 4, 2), b = ram.Place("NB", 1, 3);
    CompileNegateConstToWord("5", w);
    CompileNegateConstToDword("5", d);
    CompileNegateConstToByte("5", b);
    support::ExpectValue(expected, w, 2, 65531, "-5 into a WORD");
    support::ExpectValue(expected, d, 4, 4294967291u, "-5 into a DWORD");
    support::ExpectValue(expected, b, 1, 251, "-5 into a BYTE");
    support::RunAndCheck(expected);
  }
}

} // namespace
