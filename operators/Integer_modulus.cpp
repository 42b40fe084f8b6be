// The MOD family: the remainder of operand 1 divided by operand 2, through
// the divisions of the DIV family (d@vd leaves the remainder in ZQ2, l@mod in
// ZQ2..ZQ2HHH). A power-of-two divisor masks; a constant divisor larger than
// a 16-bit dividend leaves the dividend; a constant 0 divides at run time. One
// row per member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Member_table.h"

namespace {

// The shared forms load the operands into the same places as those of the division table but fetch
// the result from ZQ2. In Mod.long the divisor is loaded into ZQ2 and the remainder comes back
// there, so the divisor is gone after the call. Mod.cdvd tests the 12-bit core before the general
// case of a constant above 65535, as that core must get the error and not the 32-bit call.
const MemberRow kRows[] = {
    // Shared forms.
    {"Mod.dvd", "DeclareDivVars; Load16 x ZQ0; Load16 y ZQ1; Call d@vd; ResultOf ZQ2"},
    {"Mod.long", "DeclareLongDivVars; Load32 x ZQ0; Load32 y ZQ2; Call l@mod; Result32 ZQ2"},
    {"Mod.cdvd", "12 k>65535: Error 52 | k>65535: Use Mod.long | Use Mod.dvd"},
    // Byte operands (a constant below 256) through the byte division, unless
    // the program brings its own division routine or a 12-bit library has
    // room for d@vd alone.
    {"Mod.byte", "lib(DIVIDE) !wide(d@vd): DeclareByteDivVars; LoadW x; Movwf ZQ0; LoadW y; Movwf ZQ1; Call d@vd8; ResultOf ZQ2"
                 " | Use Mod.dvd"},

    // ------------------------------------------------ BYTE operand 1
    {"Mod_BBA", "Use Mod.byte"},
    {"Mod_BBB", "Use Mod.byte"},
    {"Mod_BBT", "Use Mod.byte"},
    {"Mod_BBW", "Use Mod.byte"},
    {"Mod_BCA", "k=1: Clrw | pow2 k<256: MoveByteToW x; Andlw k-1 | k>255: MoveByteToW x | Use Mod.byte"},
    {"Mod_BCB", "k=1: Clrf d"
                " | d=x pow2 k<256: Movlw k-1; Andwf d,F"
                " | pow2 k<256: Movlw k-1; Andwf x,W; Movwf d"
                " | d=x k>255:"
                " | k>255: MoveByteToByte x d"
                " | Use Mod.byte"},
    {"Mod_BCT", "k>255: MoveByteToBit x d.b | Use Mod.byte"},
    {"Mod_BCW", "k=1: Clrf d; Clrf dH"
                " | pow2 k<256: Movlw k-1; Andwf x,W; MoveWToWord d"
                " | k>255: MoveByteToWord x d"
                " | Use Mod.byte"},
    {"Mod_BTA", "error 52"},
    {"Mod_BTB", "error 52"},
    {"Mod_BTT", "error 52"},
    {"Mod_BTW", "error 52"},
    {"Mod_BWA", "Use Mod.dvd"},
    {"Mod_BWB", "Use Mod.dvd"},
    {"Mod_BWT", "Use Mod.dvd"},
    {"Mod_BWW", "Use Mod.dvd"},
    // ------------------------------------------------ constant operand 1
    {"Mod_CBA", "k<256: Use Mod.byte | Use Mod.cdvd"},
    {"Mod_CBB", "k<256: Use Mod.byte | Use Mod.cdvd"},
    {"Mod_CBT", "k<256: Use Mod.byte | Use Mod.cdvd"},
    {"Mod_CBW", "k<256: Use Mod.byte | Use Mod.cdvd"},
    {"Mod_CCA", "LoadConstantToW rem"},
    {"Mod_CCB", "LoadConstantToByte rem d"},
    {"Mod_CCT", "LoadConstantToBit rem&1 d.b"},
    {"Mod_CCW", "LoadConstantToWord rem d"},
    {"Mod_CTA", "error 52"},
    {"Mod_CTB", "error 52"},
    {"Mod_CTT", "error 52"},
    {"Mod_CTW", "error 52"},
    {"Mod_CWA", "Use Mod.cdvd"},
    {"Mod_CWB", "Use Mod.cdvd"},
    {"Mod_CWT", "Use Mod.cdvd"},
    {"Mod_CWW", "Use Mod.cdvd"},
    // ------------------------------------------------ BIT operand 1
    {"Mod_TBA", "error 52"},
    {"Mod_TBB", "error 52"},
    {"Mod_TBT", "error 52"},
    {"Mod_TBW", "error 52"},
    {"Mod_TCA", "error 52"},
    {"Mod_TCB", "error 52"},
    {"Mod_TCT", "error 52"},
    {"Mod_TCW", "error 52"},
    {"Mod_TTA", "error 52"},
    {"Mod_TTB", "error 52"},
    {"Mod_TTT", "error 52"},
    {"Mod_TTW", "error 52"},
    {"Mod_TWA", "error 52"},
    {"Mod_TWB", "error 52"},
    {"Mod_TWT", "error 52"},
    {"Mod_TWW", "error 52"},
    // ------------------------------------------------ WORD operand 1
    {"Mod_WBA", "Use Mod.dvd"},
    {"Mod_WBB", "Use Mod.dvd"},
    {"Mod_WBT", "Use Mod.dvd"},
    {"Mod_WBW", "Use Mod.dvd"},
    // The remainder's low byte is the dividend's for a power of two from 256 on.
    {"Mod_WCA", "k=1: Clrw | pow2 k<256: MoveByteToW x; Andlw k-1 | pow2: MoveByteToW x | k>65535: MoveByteToW x"
                " | Use Mod.dvd"},
    {"Mod_WCB", "k=1: Clrf d | pow2 k<256: Movlw k-1; Andwf x,W; Movwf d | pow2: MoveByteToByte x d"
                " | k>65535: MoveByteToByte x d | Use Mod.dvd"},
    {"Mod_WCT", "pow2 k>1: MoveByteToBit x d.b | k>65535: MoveByteToBit x d.b | Use Mod.dvd"},
    {"Mod_WCW", "k=1: Clrf d; Clrf dH"
                " | d=x pow2 k<256: Movlw k-1; Andwf d,F; Clrf dH"
                " | pow2 k<256: Movlw k-1; Andwf x,W; Movwf d; Clrf dH"
                " | d=x k=256: Clrf dH"
                " | k=256: MoveByteToByte x d; Clrf dH"
                " | d=x pow2 k<65536: Movlw kh-1; Andwf dH,F"
                " | pow2 k<65536: MoveByteToByte x d; Movlw kh-1; Andwf xH,W; Movwf dH"
                " | d=x k>65535:"
                " | k>65535: MoveWordToWord x d"
                " | Use Mod.dvd"},
    {"Mod_WTA", "Use Mod.dvd"},
    {"Mod_WTB", "error 52"},
    {"Mod_WTT", "error 52"},
    {"Mod_WTW", "error 52"},
    {"Mod_WWA", "Use Mod.dvd"},
    {"Mod_WWB", "Use Mod.dvd"},
    {"Mod_WWT", "Use Mod.dvd"},
    {"Mod_WWW", "Use Mod.dvd"},
    // ------------------------------------------------ DWORD operands and results
    {"Mod_BDA", "Use Mod.long"},
    {"Mod_CDA", "Use Mod.long"},
    {"Mod_WDA", "Use Mod.long"},
    {"Mod_DBA", "Use Mod.long"},
    {"Mod_DCA", "Use Mod.long"},
    {"Mod_DWA", "Use Mod.long"},
    {"Mod_DDA", "Use Mod.long"},
    {"Mod_BBD", "Use Mod.long"},
    {"Mod_BCD", "Use Mod.long"},
    {"Mod_BTD", "Use Mod.long"},
    {"Mod_BWD", "Use Mod.long"},
    {"Mod_BDB", "Use Mod.long"},
    {"Mod_BDT", "Use Mod.long"},
    {"Mod_BDW", "Use Mod.long"},
    {"Mod_BDD", "Use Mod.long"},
    {"Mod_CBD", "Use Mod.long"},
    {"Mod_CCD", "LoadConstantToDword rem d"},
    {"Mod_CTD", "Use Mod.long"},
    {"Mod_CWD", "Use Mod.long"},
    {"Mod_CDB", "Use Mod.long"},
    {"Mod_CDT", "Use Mod.long"},
    {"Mod_CDW", "Use Mod.long"},
    {"Mod_CDD", "Use Mod.long"},
    {"Mod_TBD", "Use Mod.long"},
    {"Mod_TCD", "Use Mod.long"},
    {"Mod_TTD", "Use Mod.long"},
    {"Mod_TWD", "Use Mod.long"},
    {"Mod_WBD", "Use Mod.long"},
    {"Mod_WCD", "Use Mod.long"},
    {"Mod_WTD", "Use Mod.long"},
    {"Mod_WWD", "Use Mod.long"},
    {"Mod_WDB", "Use Mod.long"},
    {"Mod_WDT", "Use Mod.long"},
    {"Mod_WDW", "Use Mod.long"},
    {"Mod_WDD", "Use Mod.long"},
    {"Mod_DBB", "Use Mod.long"},
    {"Mod_DBT", "Use Mod.long"},
    {"Mod_DBW", "Use Mod.long"},
    {"Mod_DBD", "Use Mod.long"},
    {"Mod_TDA", "Use Mod.long"},
    {"Mod_TDB", "Use Mod.long"},
    {"Mod_TDT", "Use Mod.long"},
    {"Mod_TDW", "Use Mod.long"},
    {"Mod_TDD", "Use Mod.long"},
    {"Mod_DTA", "Use Mod.long"},
    {"Mod_DTB", "Use Mod.long"},
    {"Mod_DTT", "Use Mod.long"},
    {"Mod_DTW", "Use Mod.long"},
    {"Mod_DTD", "Use Mod.long"},
    {"Mod_DCB", "Use Mod.long"},
    {"Mod_DCT", "Use Mod.long"},
    {"Mod_DCW", "Use Mod.long"},
    {"Mod_DCD", "Use Mod.long"},
    {"Mod_DWB", "Use Mod.long"},
    {"Mod_DWT", "Use Mod.long"},
    {"Mod_DWW", "Use Mod.long"},
    {"Mod_DWD", "Use Mod.long"},
    {"Mod_DDB", "Use Mod.long"},
    {"Mod_DDT", "Use Mod.long"},
    {"Mod_DDW", "Use Mod.long"},
    {"Mod_DDD", "Use Mod.long"},
};

} // namespace

// The four shared forms come first in this span, so Mod_BBA is not at position 0. The span is a
// view of the whole array, with the length taken from it, and new rows need no change here.
const std::span<const MemberRow> kModulusMembers{kRows};
