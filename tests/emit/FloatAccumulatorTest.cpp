// Conversions into and out of FLOAT through the float accumulator, and the
// accumulator's loads and stores: their exact lines on the 14- and 16-bit
// cores, the library routines they request and the variables they declare.
// (The float library is not part of these tests; its routines get their own
// simulation tests.)
#include <functional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/Negate.h"
#include "tests/support/Emit.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::DefineBytes;
using support::Golden;
using support::TakeAssembledText;
using support::TakeText;
using support::UseDevice;

namespace {

// Every variable in bank 0 (the access bank on the 16-bit core), so that the
// lines hold no bank selection.
void FloatVariables() {
  // The ranges do not overlap: WW takes 0x22 and 0x23, DD ends at 0x27, FF at 0x2B and QMZ_BARG at
  // 0x37. That last address is still below 0x80, the end of both bank 0 and the access bank.
  Define("B1", 0x20);
  DefineBytes("WW", 0x22, 2);
  DefineBytes("DD", 0x24, 4);
  // The byte without a suffix holds the exponent, and bit 7 of the H byte the sign. So 1.0 is 127
  // in the first and zeros in the others, and negation is an exclusive or of the H byte with 128.
  DefineBytes("FF", 0x28, 4);
  DefineBytes("QMZ_AARG", 0x30, 4);
  DefineBytes("QMZ_BARG", 0x34, 4);
}

// The four bytes of one FLOAT copied into another, highest first, on the 14-
// and on the 16-bit core.
std::string Copy14(const std::string& from, const std::string& to) {
  // Each step starts with |, so the copy can be appended straight after a call line. The 14-bit
  // core has no move from register to register, hence two instructions through W for each byte.
  std::string text;
  for (const char* s : {"HHH", "HH", "H", ""})
    text += "|~Movf " + from + s + ",W|~Movwf " + to + s;
  return text;
}
std::string Copy16(const std::string& from, const std::string& to) {
  // Movff copies a byte without passing through W, so one line per byte is enough and W keeps its
  // value.
  std::string text;
  for (const char* s : {"HHH", "HH", "H", ""}) text += "|~Movff " + from + s + "," + to + s;
  return text;
}

// These strings are built at start-up in the order they are written, and kCases reads them while
// it is built. They have to stay above it, or its rows would be joined from strings not yet
// constructed.
const std::string kIntoF14 = Copy14("QMZ_AARG", "FF");
const std::string kIntoF16 = Copy16("QMZ_AARG", "FF");
// These copies open the expected text, so substr(1) drops the | that would otherwise stand before
// the first line.
const std::string kFromF14 = Copy14("FF", "QMZ_AARG").substr(1);
const std::string kFromF16 = Copy16("FF", "QMZ_AARG").substr(1);

// The expected text is a std::string because many rows are joined from the copies above.
struct Case {
  const char* device;
  const char* what;
  std::function<void()> emit;
  std::string lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.device << ": " << c.what; }

// The rows fix where INT@3232 leaves its integer, which differs by core. On the 14-bit core the
// low byte is in QMZ_AARG and the next ones in QMZ_AARGHHH, QMZ_AARGHH and QMZ_AARGH. On the
// 16-bit core the low byte is in W, followed by QMZ_AARGHH, QMZ_AARGH and QMZ_AARG. So DDH is
// filled from QMZ_AARGHHH on the first and from QMZ_AARGHH on the second, and a store must not use
// W before the low byte is saved there.
const Case kCases[] = {
    // Into FLOAT: convert in the accumulator, then copy it out.
    {"16F84", "BYTE into FLOAT on one page", [] { MoveByteToFloat("B1", "FF"); },
     "~Movf B1,W|~Call FLO@0832U" + kIntoF14},
    {"16F877A", "W into FLOAT", [] { MoveWToFloat("FF"); }, "~F@Call FLO@0832U" + kIntoF14},
    {"16F877A", "BIT into FLOAT", [] { MoveBitToFloat("B1", 3, "FF"); },
     "~Clrw|~Btfsc B1,3|~Movlw 1|~Movwf QMZ_AARG|~F@Call FLO@0832U" + kIntoF14},
    {"16F877A", "WORD into FLOAT", [] { MoveWordToFloat("WW", "FF"); },
     "~Movf WWH,W|~Movwf QMZ_AARGH|~Movf WW,W|~Movwf QMZ_AARG|~F@Call FLO@1632U" + kIntoF14},
    {"18F452", "DWORD into FLOAT, taken as signed", [] { MoveDwordToFloat("DD", "FF"); },
     "~Movff DD,QMZ_AARG|~Movff DDH,QMZ_AARGH|~Movff DDHH,QMZ_AARGHH|~Movff DDHHH,QMZ_AARGHHH|~F@Call FLO@3232S" +
         kIntoF16},
    {"18F452", "FLOAT into FLOAT", [] { MoveFloatToFloat("QMZ_AARG", "FF"), MoveFloatToFloat("FF", "FF"); },
     kIntoF16.substr(1)},

    // Out of FLOAT: into AARG, INT@3232, the store of the destination type.
    {"16F877A", "FLOAT into W (14-bit)", [] { MoveFloatToW("FF"); },
     kFromF14 + "|~F@Call INT@3232|~Movf QMZ_AARG,W"},
    {"18F452", "FLOAT into W (16-bit)", [] { MoveFloatToW("FF"); }, kFromF16 + "|~F@Call INT@3232"},
    {"16F877A", "FLOAT into BYTE (14-bit)", [] { MoveFloatToByte("FF", "B1"); },
     kFromF14 + "|~F@Call INT@3232|~Movf QMZ_AARG,W|~Movwf B1"},
    {"18F452", "FLOAT into BYTE (16-bit)", [] { MoveFloatToByte("FF", "B1"); },
     kFromF16 + "|~F@Call INT@3232|~Movwf B1"},
    {"18F452", "FLOAT into BIT (16-bit)", [] { MoveFloatToBit("FF", "B1", 6); },
     kFromF16 + "|~F@Call INT@3232|~Btfsc WREG,0|~Bsf B1,6|~Btfss WREG,0|~Bcf B1,6"},
    {"16F877A", "FLOAT into WORD (14-bit)", [] { MoveFloatToWord("FF", "WW"); },
     kFromF14 + "|~F@Call INT@3232|~Movf QMZ_AARGHHH,W|~Movwf WWH|~Movf QMZ_AARG,W|~Movwf WW"},
    {"18F452", "FLOAT into WORD (16-bit)", [] { MoveFloatToWord("FF", "WW"); },
     kFromF16 + "|~F@Call INT@3232|~Movff QMZ_AARGHH,WWH|~Movwf WW"},
    {"16F877A", "FLOAT into DWORD (14-bit)", [] { MoveFloatToDword("FF", "DD"); },
     kFromF14 + "|~F@Call INT@3232|~Movf QMZ_AARGH,W|~Movwf DDHHH|~Movf QMZ_AARGHH,W|~Movwf DDHH|"
                "~Movf QMZ_AARGHHH,W|~Movwf DDH|~Movf QMZ_AARG,W|~Movwf DD"},
    {"18F452", "FLOAT into DWORD (16-bit)", [] { MoveFloatToDword("FF", "DD"); },
     kFromF16 + "|~F@Call INT@3232|~Movff QMZ_AARG,DDHHH|~Movff QMZ_AARGH,DDHH|~Movff QMZ_AARGHH,DDH|~Movwf DD"},
    {"18F452", "the accumulator's own integer stays where INT@3232 left it",
     [] { MoveFloatToDword("QMZ_AARG", "QMZ_AARG"); }, "~F@Call INT@3232"},

    // The accumulator's loads.
    {"16F877A", "WORD into AARG: low byte first", [] { MoveWordToAarg("WW"); },
     "~Movf WW,W|~Movwf QMZ_AARG|~Movf WWH,W|~Movwf QMZ_AARGH|~F@Call FLO@1632U"},
    {"16F877A", "WORD into BARG through AARG", [] { MoveWordToBarg("WW"); },
     "~Movf WW,W|~Movwf QMZ_AARG|~Movf WWH,W|~Movwf QMZ_AARGH|~F@Call FLO@1632U" + Copy14("QMZ_AARG", "QMZ_BARG")},
    {"18F452", "DWORD into AARG", [] { MoveDwordToAarg("DD"); },
     Copy16("DD", "QMZ_AARG").substr(1) + "|~F@Call FLO@3232S"},
    {"16F877A", "BIT into AARG", [] { MoveBitToAarg("B1", 0); }, "~Clrw|~Btfsc B1,0|~Movlw 1|~F@Call FLO@0832U"},
    {"16F877A", "the accumulator into itself", [] { MoveFloatToAarg("QMZ_AARG"), MoveAargToFloat("QMZ_AARG"); }, ""},
    {"16F877A", "float constant into BARG", [] { LoadFloatConstantToBarg("1.0"); },
     "~Clrf QMZ_BARGHHH|~Clrf QMZ_BARGHH|~Clrf QMZ_BARGH|~Movlw 127|~Movwf QMZ_BARG"},

    // Negation through the accumulator, and of a FLOAT by its sign bit.
    {"18F452", "negated FLOAT into WORD", [] { CompileNegateFloatToWord("FF", "WW"); },
     kFromF16 + "|~Movlw 128|~Xorwf QMZ_AARGH,F|~F@Call INT@3232|~Movff QMZ_AARGHH,WWH|~Movwf WW"},
    {"16F877A", "negated FLOAT into another", [] { CompileNegateFloatToFloat("QMZ_AARG", "FF"); },
     "~Movf QMZ_AARGHHH,W|~Movwf FFHHH|~Movf QMZ_AARGHH,W|~Movwf FFHH|~Movf QMZ_AARGH,W|~Movwf FFH|~Movlw 128|"
     "~Xorwf FFH,F|~Movf QMZ_AARG,W|~Movwf FF"},
    {"16F877A", "negated BYTE into FLOAT", [] { CompileNegateByteToFloat("B1", "FF"); },
     "~Movf B1,W|~F@Call FLO@0832U" + kIntoF14 + "|~Movlw 128|~Xorwf FFH,F"},
    {"16F877A", "complemented DWORD into FLOAT, taken as signed", [] { CompileComplementDwordToFloat("DD", "FF"); },
     "~Comf DD,W|~Movwf QMZ_AARG|~Comf DDH,W|~Movwf QMZ_AARGH|~Comf DDHH,W|~Movwf QMZ_AARGHH|~Comf DDHHH,W|"
     "~Movwf QMZ_AARGHHH|~Movf QMZ_AARG,F|~Movf QMZ_AARGH,F|~Movf QMZ_AARGHH,F|~Movf QMZ_AARGHHH,F|"
     "~F@Call FLO@3232S" + kIntoF14},
    {"16F877A", "negated constant into AARG", [] { CompileNegateConstToAarg("2"); },
     "~Clrf QMZ_AARGHHH|~Clrf QMZ_AARGHH|~Movlw 128|~Movwf QMZ_AARGH|~Movwf QMZ_AARG"},
};

class FloatMoves : public ::testing::TestWithParam<Case> {};

TEST_P(FloatMoves, WriteTheirLines) {
  const Case& c = GetParam();
  UseDevice(c.device);
  // Comes after UseDevice and before the conversion, so that the accumulator bytes already have
  // their bank 0 addresses when the lines are written.
  FloatVariables();
  c.emit();
  EXPECT_EQ(TakeAssembledText(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatMoves, ::testing::ValuesIn(kCases),
                         support::DeviceWhatName{});

// The names a conversion adds to the symbol table, in order.
std::vector<std::string> Declared(const std::function<void()>& emit) {
  // Relies on new rows being added at the end of the table: the rows from this index on are those
  // that emit added. A name that was there before is not reported, and no addition gives an empty
  // list.
  std::size_t before = State().Variables.Rows().size();
  emit();
  std::vector<std::string> names;
  // Bound after emit has run, so the loop sees the table as the conversion left it.
  const auto& rows = State().Variables.Rows();
  for (std::size_t i = before; i < rows.size(); ++i) names.push_back(rows[i].name);
  return names;
}

TEST(FloatMoves, RequestTheirRoutinesAndDeclareTheirVariables) {
  const std::vector<std::string> aarg = {"QMZ_AARGHHH", "QMZ_AARGHH", "QMZ_AARGH", "QMZ_AARG"};
  const std::vector<std::string> barg = {"QMZ_BARGHHH", "QMZ_BARGHH", "QMZ_BARGH", "QMZ_BARG"};
  // Takes its first list by value and extends that copy, which leaves aarg and barg unchanged for
  // later expectations.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  for (const char* device : {"16F877A", "18F452"}) {
    UseDevice(device);
    Define("B1", 0x20);
    // B1 serves as source and destination because only the added names are compared here, not the
    // lines. BARG is expected on both cores.
    EXPECT_EQ(Declared([] { MoveByteToFloat("B1", "B1"); }),
              join(join({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"}, aarg), barg))
        << device;
    EXPECT_TRUE(State().Requests.Requested("FLO@0832U"));

    // Selects the device again to empty the symbol table; otherwise _SIGN and the other names
    // declared by the first conversion would be missing from the second list.
    UseDevice(device);
    Define("B1", 0x20);
    std::vector<std::string> toInteger = join({"_SIGN", "_FP_FLAGS", "_AEXP"}, aarg);
    // The extra names depend on the core: _AARGB4 on the 14-bit one, ZQZ and a late _FP_TEMP on
    // the 16-bit one. BARG is absent on both.
    toInteger = join(toInteger, State().Device.CORE == CORE_14 ? std::vector<std::string>{"_AARGB4"}
                                                                : std::vector<std::string>{"ZQZ", "_FP_TEMP"});
    EXPECT_EQ(Declared([] { MoveFloatToByte("B1", "B1"); }), toInteger) << device;
    EXPECT_TRUE(State().Requests.Requested("INT@3232"));
  }
  UseDevice("16F877A");
  // WW and DD are not defined in this part, which checks the requested routines and no text.
  MoveWordToAarg("WW");
  MoveDwordToAarg("DD");
  EXPECT_TRUE(State().Requests.Requested("FLO@1632U"));
  EXPECT_TRUE(State().Requests.Requested("FLO@3232S"));
  // The accumulator's declarations: BARG with it only on the 14-bit core.
  UseDevice("18F452");
  // The conversion above declares BARG on this core too, so there those names do not come from
  // DeclareFloatAccumulatorVars.
  EXPECT_EQ(Declared(DeclareFloatAccumulatorVars), join({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"}, aarg));
  UseDevice("16F877A");
  EXPECT_EQ(Declared(DeclareFloatAccumulatorVars),
            join(join({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"}, aarg), barg));
}

} // namespace
