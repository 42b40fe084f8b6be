// Negate ('-') and complement ('~') of an operand into a destination of any
// type, as member rows (operators/README.md). The source is the row's x and
// the destination its d; y is not used (written "_" where a row runs another).
//
// Negate forms the two's complement at the wider of the source's and the
// destination's width (a BYTE or BIT extended into a DWORD by the sign of its
// 16-bit negation, a WORD negated at 32 bits), cut to a narrower destination; into
// the float accumulator a BYTE, BIT or WORD goes as its negation at 32 bits, the true
// negative value. A FLOAT negates by its sign bit. Complement is the ones' complement of the source widened with
// zeros, at the destination's width.
#include "operators/Negate.h"

#include "core/Diagnostics.h"
#include "operators/Member_table.h"

namespace {

// d (its low and high bytes the complement of the source) incremented as a
// WORD, then sign-extended into the upper word.
#define INCREMENT_WORD_AND_EXTEND                                                                        \
  "Incf d,F; Bank dH; Btfsc- STATUS,2; Incf dH,F; Movlw 0; Btfsc- dH,7; Movlw 255; Movwf dHH; Movwf dHHH"

// The DWORD d, every byte complemented, incremented with the zero flag carrying.
#define INCREMENT_DWORD_CARRYING                                                                         \
  "Run CompileComplementDwordToDword x _ d; Incf d,F; Bank dH; Btfsc- STATUS,2; Incf- dH,F; "          \
  "Bank dHH; Btfsc- STATUS,2; Incf- dHH,F; Bank dHHH; Btfsc- STATUS,2; Incf- dHHH,F"

// The FLOAT x negated into the integer accumulator.
#define FLOAT_NEGATED_TO_INTEGER                                                                         \
  "DeclareFloatToIntegerVars; Request INT@3232; MoveFloatToAarg x; Movlw 128; Xorwf QMZ_AARGH,F; "           \
  "Call INT@3232; "

// The 12-bit core's W := -x, through ZQ4 (it has no Addlw).
#define NEGATE_INTO_W_12 "Ensure ZQ4; Comf x,W; MoveWToByte ZQ4; Incf ZQ4,W"


#define NEGATE_BIT_INTO_W "Clrw; Btfsc x.b; Movlw 255; "
#define COMPLEMENT_BIT_INTO_W "Movlw 255; Btfsc x.b; Movlw 254; "
#define COMPLEMENT_BIT_TO_BIT_STORE "Bank d; Btfsc- STATUS,2; Bcf- d.b; Btfss- STATUS,2; Bsf- d.b; Tris d"

constexpr MemberRow kRows[] = {
    // ------------------------------------------------------------ negate
    {"CompileNegateWToW", "16: Negf- WREG | 14: Sublw 0 | Ensure ZQ4; MoveWToByte ZQ4; Comf ZQ4,F; Incf ZQ4,W"},

    {"CompileNegateByteToW", "16: Movf x,W; Run CompileNegateWToW | 14: Comf x,W; Addlw 1 | " NEGATE_INTO_W_12},
    {"CompileNegateByteToByte", "!d=x 12: Comf x,W; Movwf d; Incf d,F; Tris d | !d=x: Comf x,W; Addlw 1; MoveWToByte d"
                                " | 16: Bank d; Negf- d | Comf d,F; Incf d,F; Tris d"},
    {"CompileNegateByteToBit", "MoveByteToBit x d.b"},
    // The zero flag (12-bit core) or the carry of the increment tells the
    // high byte, whose bank is selected ahead of the skip.
    {"CompileNegateByteToWord", "12: Comf x,W; MoveWToWord d; Incf d,F; Bank dH; Btfss- STATUS,2; Decf dH,F"
                                " | Comf x,W; Addlw 1; MoveWToWord d; Bank dH; Btfss- STATUS,0; Decf dH,F"},
    {"CompileNegateByteToDword", "Movf x,W; Movwf d; Clrf dH; Comf d,F; Comf dH,F; " INCREMENT_WORD_AND_EXTEND},
    {"CompileNegateByteToFloat", "MoveByteToFloat x d; Run CompileNegateFloatToFloat d _ d"},
    // Into the float accumulator the negative value itself, through a DWORD.
    {"CompileNegateByteToAarg", "Ensure ZQ0 ZQ0H ZQ0HH ZQ0HHH; Run CompileNegateByteToDword x _ ZQ0; MoveDwordToAarg ZQ0"},

    {"CompileNegateConstToW", "Movlw n0"},
    {"CompileNegateConstToByte", "Movlw n0; MoveWToByte d"},
    {"CompileNegateConstToBit", "k&1=1: Bsf d.b; Tris d | Bcf d.b; Tris d"},
    {"CompileNegateConstToWord", "LoadConstantToWord neg d"},
    {"CompileNegateConstToDword", "LoadConstantToDword neg d"},
    {"CompileNegateConstToFloat", "LoadConstantToFloat neg d"},
    {"CompileNegateConstToAarg", "LoadFloatConstantToAarg -kt"},

    {"CompileNegateBitToW", NEGATE_BIT_INTO_W},
    {"CompileNegateBitToByte", NEGATE_BIT_INTO_W "MoveWToByte d"},
    {"CompileNegateBitToBit", "MoveBitToBit x.b d.b"},
    {"CompileNegateBitToWord", NEGATE_BIT_INTO_W "MoveWToByte d; Movwf dH"},
    {"CompileNegateBitToDword", NEGATE_BIT_INTO_W "MoveWToByte d; Movwf dH; Movwf dHH; Movwf dHHH"},
    {"CompileNegateBitToFloat", "MoveBitToFloat x.b d; Run CompileNegateFloatToFloat d _ d"},
    {"CompileNegateBitToAarg",
     "Ensure ZQ0 ZQ0H ZQ0HH ZQ0HHH; " NEGATE_BIT_INTO_W "MoveWToByte ZQ0; Movwf ZQ0H; Movwf ZQ0HH; Movwf ZQ0HHH; "
     "MoveDwordToAarg ZQ0"},

    {"CompileNegateWordToW", "12: " NEGATE_INTO_W_12 " | Comf x,W; Addlw 1"},
    // On the 12-bit core the negation of a byte is finished in d, and only
    // then does a TRIS or OPTION copy reach its register.
    {"CompileNegateWordToByte", "12: Comf x,W; Movwf d; Incf d,F; Tris d | Comf x,W; Addlw 1; MoveWToByte d"},
    {"CompileNegateWordToBit", "MoveWordToBit x d.b"},
    {"CompileNegateWordToWord",
     "d=x: Comf dH,F; Comf d,F; Incf d,F; Bank dH; Btfsc- STATUS,2; Incf- dH,F"
     " | 12: Comf x,W; MoveWToByte d; Comf xH,W; MoveWToByte dH; Incf d,F; Bank dH; Btfsc- STATUS,2; Incf- dH,F"
     " | Comf x,W; Addlw 1; MoveWToByte d; Comf xH,W; Btfsc- STATUS,0; Addlw 1; MoveWToByte dH"},
    // A WORD of 32768 or more is negated at 32 bits, not extended from 16.
    {"CompileNegateWordToDword", "Comf x,W; Movwf d; Comf xH,W; Movwf dH; Set255 dHH dHHH; Incf d,F; Bank dH; "
                                 "Btfsc- STATUS,2; Incf- dH,F; Bank dHH; Btfsc- STATUS,2; Incf- dHH,F; Bank dHHH; "
                                 "Btfsc- STATUS,2; Incf- dHHH,F"},
    {"CompileNegateWordToFloat", "MoveWordToFloat x d; Run CompileNegateFloatToFloat d _ d"},
    {"CompileNegateWordToAarg", "Ensure ZQ0 ZQ0H ZQ0HH ZQ0HHH; Run CompileNegateWordToDword x _ ZQ0; MoveDwordToAarg ZQ0"},

    {"CompileNegateDwordToW", "delegate CompileNegateWordToW"},
    {"CompileNegateDwordToByte", "delegate CompileNegateWordToByte"},
    {"CompileNegateDwordToBit", "delegate CompileNegateWordToBit"},
    {"CompileNegateDwordToWord", "delegate CompileNegateWordToWord"},
    {"CompileNegateDwordToDword",
     "d=x: " INCREMENT_DWORD_CARRYING " | 12: " INCREMENT_DWORD_CARRYING
     " | Comf x,W; Addlw 1; MoveWToByte d; Comf xH,W; Btfsc- STATUS,0; Addlw 1; MoveWToByte dH;"
     " Comf xHH,W; Btfsc- STATUS,0; Addlw 1; MoveWToByte dHH; Comf xHHH,W; Btfsc- STATUS,0; Addlw 1;"
     " MoveWToByte dHHH"},
    {"CompileNegateDwordToFloat", "MoveDwordToFloat x d; Run CompileNegateFloatToFloat d _ d"},
    {"CompileNegateDwordToAarg",
     "Ensure ZQ0 ZQ0H ZQ0HH ZQ0HHH; Run CompileNegateDwordToDword x _ ZQ0; MoveDwordToAarg ZQ0"},

    {"CompileNegateFloatToFloat", "d=x: Movlw 128; Xorwf dH,F"
                                  " | MoveByteToByte xHHH dHHH; MoveByteToByte xHH dHH; MoveByteToByte xH dH;"
                                  " Movlw 128; Xorwf dH,F; MoveByteToByte x d"},
    {"CompileNegateFloatToW", FLOAT_NEGATED_TO_INTEGER "MoveAargIntegerToW"},
    {"CompileNegateFloatToByte", FLOAT_NEGATED_TO_INTEGER "MoveAargIntegerToByte d"},
    {"CompileNegateFloatToBit", FLOAT_NEGATED_TO_INTEGER "MoveAargIntegerToBit d.b"},
    {"CompileNegateFloatToWord", FLOAT_NEGATED_TO_INTEGER "MoveAargIntegerToWord d"},
    {"CompileNegateFloatToDword", FLOAT_NEGATED_TO_INTEGER "MoveAargIntegerToDword d"},

    // -------------------------------------------------------- complement
    {"CompileComplementWToW", "Ensure ZQ4; MoveWToByte ZQ4; Comf ZQ4,W"},

    {"CompileComplementByteToW", "Comf x,W"},
    {"CompileComplementByteToByte", "d=x: Comf d,F; Tris d | Comf x,W; MoveWToByte d"},
    {"CompileComplementByteToBit", "Comf x,W; MoveWToBit d.b"},
    {"CompileComplementByteToWord", "Comf x,W; MoveWToByte d; Movlw 255; Movwf dH"},
    {"CompileComplementByteToDword", "Comf x,W; MoveWToByte d; Set255 dH dHH dHHH"},
    {"CompileComplementByteToFloat", "Comf x,W; MoveWToFloat d"},
    {"CompileComplementByteToAarg", "Ensure ZQ0; Run CompileComplementByteToByte x _ ZQ0; MoveByteToAarg ZQ0"},

    {"CompileComplementConstToW", "Movlw c0"},
    {"CompileComplementConstToByte", "LoadConstantToByte com d"},
    {"CompileComplementConstToBit", "k&1=1: Bcf d.b; Tris d | Bsf d.b; Tris d"},
    {"CompileComplementConstToWord", "LoadConstantToWord com d"},
    {"CompileComplementConstToDword", "LoadConstantToDword com d"},
    {"CompileComplementConstToFloat", "LoadConstantToFloat com d"},
    {"CompileComplementConstToAarg", "LoadFloatConstantToAarg com"},

    {"CompileComplementBitToW", COMPLEMENT_BIT_INTO_W},
    {"CompileComplementBitToByte", COMPLEMENT_BIT_INTO_W "MoveWToByte d"},
    {"CompileComplementBitToBit", "12: Clrw; Btfss x.b; Xorlw 1; " COMPLEMENT_BIT_TO_BIT_STORE
                                  " | Clrw; Btfss x.b; Addlw 1; " COMPLEMENT_BIT_TO_BIT_STORE},
    {"CompileComplementBitToWord", COMPLEMENT_BIT_INTO_W "MoveWToByte d; Movlw 255; Movwf dH"},
    {"CompileComplementBitToDword", COMPLEMENT_BIT_INTO_W "MoveWToByte d; Set255 dH dHH dHHH"},
    {"CompileComplementBitToFloat", COMPLEMENT_BIT_INTO_W "MoveWToFloat d"},
    {"CompileComplementBitToAarg", "Ensure ZQ0; " COMPLEMENT_BIT_INTO_W "MoveWToByte ZQ0; MoveByteToAarg ZQ0"},

    {"CompileComplementWordToW", "Comf x,W"},
    {"CompileComplementWordToByte", "Comf x,W; MoveWToByte d"},
    {"CompileComplementWordToBit", "delegate CompileComplementByteToBit"},
    {"CompileComplementWordToWord", "d=x: Comf d,F; Comf dH,F | Comf x,W; MoveWToByte d; Comf xH,W; MoveWToByte dH"},
    {"CompileComplementWordToDword", "Run CompileComplementWordToWord x _ d; Set255 dHH dHHH"},
    {"CompileComplementWordToFloat",
     "DeclareAargVars; Run CompileComplementWordToDword x _ QMZ_AARG; MoveDwordToFloat QMZ_AARG d"},
    {"CompileComplementWordToAarg", "Ensure ZQ0 ZQ0H; Run CompileComplementWordToWord x _ ZQ0; MoveWordToAarg ZQ0"},

    {"CompileComplementDwordToW", "Comf x,W"},
    {"CompileComplementDwordToByte", "delegate CompileComplementWordToByte"},
    {"CompileComplementDwordToBit", "delegate CompileComplementWordToBit"},
    {"CompileComplementDwordToWord", "delegate CompileComplementWordToWord"},
    {"CompileComplementDwordToDword",
     "d=x: Comf d,F; Comf dH,F; Comf dHH,F; Comf dHHH,F"
     " | Comf x,W; MoveWToByte d; Comf xH,W; MoveWToByte dH; Comf xHH,W; MoveWToByte dHH; Comf xHHH,W;"
     " MoveWToByte dHHH"},
    {"CompileComplementDwordToFloat",
     "DeclareAargVars; Run CompileComplementDwordToDword x _ QMZ_AARG; MoveDwordToFloat QMZ_AARG d"},
    {"CompileComplementDwordToAarg",
     "Ensure ZQ0 ZQ0H ZQ0HH ZQ0HHH; Run CompileComplementDwordToDword x _ ZQ0; MoveDwordToAarg ZQ0"},
};

void RunRow(const char* name, const std::string& x, int bitx, const std::string& d, int bitd) {
  RunOperatorMember(name, {x, static_cast<std::uint8_t>(bitx)}, {}, {d, static_cast<std::uint8_t>(bitd)});
}

} // namespace

const std::span<const MemberRow> kNegateMembers{kRows};

// The named entries of the rows, by their arguments.
#define TO_W(Name) \
  void Name(const std::string& x) { RunRow(#Name, x, 0, "", 0); }
#define TO_REG(Name) \
  void Name(const std::string& x, const std::string& d) { RunRow(#Name, x, 0, d, 0); }
#define TO_BIT(Name) \
  void Name(const std::string& x, const std::string& d, int bitd) { RunRow(#Name, x, 0, d, bitd); }
#define BIT_TO_W(Name) \
  void Name(const std::string& x, int bitx) { RunRow(#Name, x, bitx, "", 0); }
#define BIT_TO_REG(Name) \
  void Name(const std::string& x, int bitx, const std::string& d) { RunRow(#Name, x, bitx, d, 0); }

void CompileNegateWToW() { RunRow("CompileNegateWToW", "", 0, "", 0); }
void CompileComplementWToW() { RunRow("CompileComplementWToW", "", 0, "", 0); }
void CompileNegateBitToBit(const std::string& x, int bitx, const std::string& d, int bitd) {
  RunRow("CompileNegateBitToBit", x, bitx, d, bitd);
}
void CompileComplementBitToBit(const std::string& x, int bitx, const std::string& d, int bitd) {
  RunRow("CompileComplementBitToBit", x, bitx, d, bitd);
}
void CompileComplementFloat() { ReportError(ERR_FLOAT_UNSUPPORTED, "Compliment"); }

#define FAMILY(Op, Src)                                                                          \
  TO_W(Compile##Op##Src##ToW)                                                                    \
  TO_REG(Compile##Op##Src##ToByte) TO_BIT(Compile##Op##Src##ToBit) TO_REG(Compile##Op##Src##ToWord) \
  TO_REG(Compile##Op##Src##ToDword) TO_REG(Compile##Op##Src##ToFloat) TO_W(Compile##Op##Src##ToAarg)
#define BIT_FAMILY(Op)                                                                             \
  BIT_TO_W(Compile##Op##BitToW)                                                                    \
  BIT_TO_REG(Compile##Op##BitToByte) BIT_TO_REG(Compile##Op##BitToWord) BIT_TO_REG(Compile##Op##BitToDword) \
  BIT_TO_REG(Compile##Op##BitToFloat) BIT_TO_W(Compile##Op##BitToAarg)

FAMILY(Negate, Byte)
FAMILY(Negate, Const)
FAMILY(Negate, Word)
FAMILY(Negate, Dword)
BIT_FAMILY(Negate)
FAMILY(Complement, Byte)
FAMILY(Complement, Const)
FAMILY(Complement, Word)
FAMILY(Complement, Dword)
BIT_FAMILY(Complement)
TO_W(CompileNegateFloatToW)
TO_REG(CompileNegateFloatToByte)
TO_BIT(CompileNegateFloatToBit)
TO_REG(CompileNegateFloatToWord)
TO_REG(CompileNegateFloatToDword)
TO_REG(CompileNegateFloatToFloat)
