// The DIV family: the quotient of operand 1 by operand 2. Operands of at most
// 16 bits divide through d@vd, DWORD operands and results through l@div
// (unsigned, or signed with SIGNED_DWORD_TERMS). A divisor of 0 gives what the
// routine gives for it in every form: a constant 0 divides at run time. A
// constant divisor above 65535 gives 0 for a 16-bit dividend, and a DWORD
// divisor is never cut to its low word. One row per member in the family's
// member order; the notation is that of operators/README.md.
#include "operators/Member_table.h"

namespace {

// The rows with a dot in their name are shared forms which member rows reach through Use; the rows
// with an underscore are the members. Div.dvd puts the dividend in ZQ0 and the divisor in ZQ1,
// while Div.long needs the divisor in ZQ2. In both the quotient replaces the dividend in ZQ0, so
// the operands are copied out before the destination is written and the destination may be one of
// them. In Div.cdvd the 12-bit test must come first, or a large constant on that core would be
// sent to the 32-bit routine.
const MemberRow kRows[] = {
    // Shared forms.
    {"Div.dvd", "DeclareDivVars; Load16 x ZQ0; Load16 y ZQ1; Call d@vd; Result ZQ0"},
    {"Div.long", "DeclareLongDivVars; Load32 x ZQ0; Load32 y ZQ2; Call l@div; Result32 ZQ0"},
    // A constant dividend above 65535 needs the 32-bit division, which the
    // 12-bit core (no DWORDs) lacks.
    {"Div.cdvd", "12 k>65535: Error 49 | k>65535: Use Div.long | Use Div.dvd"},
    // A constant divisor above 65535 leaves 0 of a 16-bit dividend.
    {"Div.dvdc", "k>65535: Store 0 | Use Div.dvd"},
    // Byte operands (a constant below 256) through the byte division, unless
    // the program brings its own division routine or a 12-bit library has
    // room for d@vd alone.
    {"Div.byte", "lib(DIVIDE) !wide(d@vd): DeclareByteDivVars; LoadW x; Movwf ZQ0; LoadW y; Movwf ZQ1; Call d@vd8; Result ZQ0"
                 " | Use Div.dvd"},

    // ------------------------------------------------ BYTE operand 1
    {"Div_BBA", "Use Div.byte"},
    {"Div_BBB", "Use Div.byte"},
    {"Div_BBT", "Use Div.byte"},
    {"Div_BBW", "Use Div.byte"},
    {"Div_BCA", "k=1: MoveByteToW x | k=2: Clrc; Rrf x,W | k=16: Swapf x,W; Andlw 15 | k>255: Clrw | Use Div.byte"},
    {"Div_BCB", "k=1: MoveByteToByte x d"
                " | d=x k=2: Clrc; Rrf d,F"
                " | k=2: Clrc; Rrf x,W; MoveWToByte d"
                " | d=x k=4: Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=4: Clrc; Rrf x,W; Movwf d; Clrc; Rrf d,F"
                " | d=x k=8: Clrc; Rrf d,F; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=8: Clrc; Rrf x,W; Movwf d; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | d=x k=16: Swapf d,W; Andlw 15; Movwf d"
                " | k=16: Swapf x,W; Andlw 15; Movwf d"
                " | d=x k=32: Swapf d,W; Andlw 15; Movwf d; Clrc; Rrf d,F"
                " | k=32: Swapf x,W; Andlw 15; Movwf d; Clrc; Rrf d,F"
                // Left rotations through the carry; the mask keeps the top bits.
                " | d=x k=64: Rlf d,F; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
                " | k=64: Rlf x,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
                " | d=x k=128: Rlf d,F; Rlf d,F; Movlw 1; Andwf d,F"
                " | k=128: Rlf x,W; Rlf d,F; Movlw 1; Andwf d,F"
                " | k>255: Clrf d"
                " | Use Div.byte"},
    {"Div_BCT", "k<256: Use Div.byte | Use Div.dvdc"},
    {"Div_BCW", "k=0: Use Div.dvd | Run Div_BCB x kt d; Clrf dH"},
    {"Div_BTA", "error 49"},
    {"Div_BTB", "error 49"},
    {"Div_BTT", "error 49"},
    {"Div_BTW", "error 49"},
    {"Div_BWA", "Use Div.dvd"},
    {"Div_BWB", "Use Div.dvd"},
    {"Div_BWT", "Use Div.dvd"},
    {"Div_BWW", "Use Div.dvd"},
    // ------------------------------------------------ constant operand 1
    {"Div_CBA", "k<256: Use Div.byte | Use Div.cdvd"},
    {"Div_CBB", "k<256: Use Div.byte | Use Div.cdvd"},
    {"Div_CBT", "k<256: Use Div.byte | Use Div.cdvd"},
    {"Div_CBW", "k<256: Use Div.byte | Use Div.cdvd"},
    {"Div_CCA", "LoadConstantToW quot"},
    {"Div_CCB", "LoadConstantToByte quot d"},
    {"Div_CCT", "LoadConstantToBit quot&1 d.b"},
    {"Div_CCW", "LoadConstantToWord quot d"},
    {"Div_CTA", "error 49"},
    {"Div_CTB", "error 49"},
    {"Div_CTT", "error 49"},
    {"Div_CTW", "error 49"},
    {"Div_CWA", "Use Div.cdvd"},
    {"Div_CWB", "Use Div.cdvd"},
    {"Div_CWT", "Use Div.cdvd"},
    {"Div_CWW", "Use Div.cdvd"},
    // ------------------------------------------------ BIT operand 1
    {"Div_TBA", "Use Div.dvd"},
    {"Div_TBB", "Use Div.dvd"},
    {"Div_TBT", "Use Div.dvd"},
    {"Div_TBW", "Use Div.dvd"},
    {"Div_TCA", "Use Div.dvdc"},
    {"Div_TCB", "Use Div.dvdc"},
    {"Div_TCT", "Use Div.dvdc"},
    {"Div_TCW", "Use Div.dvdc"},
    {"Div_TTA", "error 49"},
    {"Div_TTB", "error 49"},
    {"Div_TTT", "error 49"},
    {"Div_TTW", "error 49"},
    {"Div_TWA", "Use Div.dvd"},
    {"Div_TWB", "Use Div.dvd"},
    {"Div_TWT", "Use Div.dvd"},
    {"Div_TWW", "Use Div.dvd"},
    // ------------------------------------------------ WORD operand 1
    {"Div_WBA", "Use Div.dvd"},
    {"Div_WBB", "Use Div.dvd"},
    {"Div_WBT", "Use Div.dvd"},
    {"Div_WBW", "Use Div.dvd"},
    {"Div_WCA", "k=1: Copy x | k=2: Rrf xH,W; Rrf x,W | k=256: Movf xH,W | Use Div.dvdc"},
    {"Div_WCB", "k=1: MoveByteToByte x d"
                " | k=2: Rrf xH,W; Rrf x,W; Movwf d"
                // ZQ0 holds the high byte shifted once; its bit 0 enters d's bit 7.
                " | k=4: Ensure ZQ0; Rrf xH,W; Movwf ZQ0; Rrf x,W; Movwf d; Rrf ZQ0,F; Rrf d,F"
                // ZQ0H is a copy of the high byte, whose bit 0 enters d in each pass.
                " | k=8: LoopLabel D@LB; Ensure ZQ0 ZQ0H; Movf x,W; Movwf d; Movf xH,W; Movwf ZQ0H; Movlw 3; Movwf ZQ0;"
                "   Label L1; Rrf ZQ0H,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=16: LoopLabel D@LB; Ensure ZQ0 ZQ0H; Movf x,W; Movwf d; Movf xH,W; Movwf ZQ0H; Movlw 4; Movwf ZQ0;"
                "   Label L1; Rrf ZQ0H,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=32: LoopLabel D@LB; Ensure ZQ0 ZQ0H; Movf x,W; Movwf d; Movf xH,W; Movwf ZQ0H; Movlw 5; Movwf ZQ0;"
                "   Label L1; Rrf ZQ0H,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=64: LoopLabel D@LB; Ensure ZQ0 ZQ0H; Movf x,W; Movwf d; Movf xH,W; Movwf ZQ0H; Movlw 6; Movwf ZQ0;"
                "   Label L1; Rrf ZQ0H,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=128: LoopLabel D@LB; Ensure ZQ0 ZQ0H; Movf x,W; Movwf d; Movf xH,W; Movwf ZQ0H; Movlw 7; Movwf ZQ0;"
                "   Label L1; Rrf ZQ0H,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=256: Movf xH,W; Movwf d"
                " | k=512: Movf xH,W; Movwf d; Clrc; Rrf d,F"
                " | k=1024: Movf xH,W; Movwf d; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=2048: Movf xH,W; Movwf d; Clrc; Rrf d,F; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=4096: Swapf xH,W; Andlw 15; Movwf d"
                " | k=8192: Swapf xH,W; Andlw 15; Movwf d; Clrc; Rrf d,F"
                " | k=16384: Rlf xH,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
                " | k=32768: Rlf xH,W; Rlf d,F; Movlw 1; Andwf d,F"
                " | k>65535: Clrf d"
                " | Use Div.dvd"},
    {"Div_WCT", "Use Div.dvdc"},
    {"Div_WCW", "d=x k=1:"
                " | k=1: MoveWordToWord x d"
                " | d=x k=2: Clrc; Rrf dH,F; Rrf d,F"
                " | k=2: Clrc; Rrf xH,W; Movwf dH; Rrf x,W; Movwf d"
                " | d=x k=4: Clrc; Rrf dH,F; Rrf d,F; Clrc; Rrf dH,F; Rrf d,F"
                " | k=4: Clrc; Rrf xH,W; Movwf dH; Rrf x,W; Movwf d; Clrc; Rrf dH,F; Rrf d,F"
                " | d=x k=8: LoopLabel D@LB; Ensure ZQ0; Movlw 3; Movwf ZQ0; Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | d=x k=16: LoopLabel D@LB; Ensure ZQ0; Movlw 4; Movwf ZQ0; Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | d=x k=32: LoopLabel D@LB; Ensure ZQ0; Movlw 5; Movwf ZQ0; Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | d=x k=64: LoopLabel D@LB; Ensure ZQ0; Movlw 6; Movwf ZQ0; Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | d=x k=128: LoopLabel D@LB; Ensure ZQ0; Movlw 7; Movwf ZQ0; Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=8: LoopLabel D@LB; Ensure ZQ0; Movf x,W; Movwf d; Movf xH,W; Movwf dH; Movlw 3; Movwf ZQ0;"
                "   Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=16: LoopLabel D@LB; Ensure ZQ0; Movf x,W; Movwf d; Movf xH,W; Movwf dH; Movlw 4; Movwf ZQ0;"
                "   Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=32: LoopLabel D@LB; Ensure ZQ0; Movf x,W; Movwf d; Movf xH,W; Movwf dH; Movlw 5; Movwf ZQ0;"
                "   Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=64: LoopLabel D@LB; Ensure ZQ0; Movf x,W; Movwf d; Movf xH,W; Movwf dH; Movlw 6; Movwf ZQ0;"
                "   Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=128: LoopLabel D@LB; Ensure ZQ0; Movf x,W; Movwf d; Movf xH,W; Movwf dH; Movlw 7; Movwf ZQ0;"
                "   Label L1; Clrc; Rrf dH,F; Rrf d,F; LoopEnd ZQ0 L1"
                " | k=256: Movf xH,W; Movwf d; Clrf dH"
                " | k=512: Movf xH,W; Movwf d; Clrf dH; Clrc; Rrf d,F"
                " | k=1024: Movf xH,W; Movwf d; Clrf dH; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=2048: Movf xH,W; Movwf d; Clrf dH; Clrc; Rrf d,F; Clrc; Rrf d,F; Clrc; Rrf d,F"
                " | k=4096: Swapf xH,W; Andlw 15; Movwf d; Clrf dH"
                " | k=8192: Swapf xH,W; Andlw 15; Movwf d; Clrc; Rrf d,F; Clrf dH"
                " | k=16384: Rlf xH,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F; Clrf dH"
                " | k=32768: Rlf xH,W; Rlf d,F; Movlw 1; Andwf d,F; Clrf dH"
                " | k>65535: Clrf dH; Clrf d"
                " | Use Div.dvd"},
    {"Div_WTA", "error 49"},
    {"Div_WTB", "error 49"},
    {"Div_WTT", "error 49"},
    {"Div_WTW", "error 49"},
    {"Div_WWA", "Use Div.dvd"},
    {"Div_WWB", "Use Div.dvd"},
    {"Div_WWT", "Use Div.dvd"},
    {"Div_WWW", "Use Div.dvd"},
    // ------------------------------------------------ DWORD operands and results
    {"Div_BDA", "Use Div.long"},
    {"Div_CDA", "Use Div.long"},
    {"Div_WDA", "Use Div.long"},
    {"Div_DBA", "Use Div.long"},
    {"Div_DCA", "k=1: Copy x | Use Div.long"},
    {"Div_DWA", "Use Div.long"},
    {"Div_DDA", "Use Div.long"},
    {"Div_BBD", "Use Div.long"},
    {"Div_BCD", "k=1: Copy x | Use Div.long"},
    {"Div_BTD", "Use Div.long"},
    {"Div_BWD", "Use Div.long"},
    {"Div_BDB", "Use Div.long"},
    {"Div_BDT", "Use Div.long"},
    {"Div_BDW", "Use Div.long"},
    {"Div_BDD", "Use Div.long"},
    {"Div_CBD", "Use Div.long"},
    {"Div_CCD", "LoadConstantToDword quot d"},
    {"Div_CTD", "Use Div.long"},
    {"Div_CWD", "Use Div.long"},
    {"Div_CDB", "Use Div.long"},
    {"Div_CDT", "Use Div.long"},
    {"Div_CDW", "Use Div.long"},
    {"Div_CDD", "Use Div.long"},
    {"Div_TBD", "Use Div.long"},
    {"Div_TCD", "Use Div.long"},
    {"Div_TTD", "Use Div.long"},
    {"Div_TWD", "Use Div.long"},
    {"Div_WBD", "Use Div.long"},
    {"Div_WCD", "Use Div.long"},
    {"Div_WTD", "Use Div.long"},
    {"Div_WWD", "Use Div.long"},
    {"Div_WDB", "Use Div.long"},
    {"Div_WDT", "Use Div.long"},
    {"Div_WDW", "Use Div.long"},
    {"Div_WDD", "Use Div.long"},
    {"Div_DBB", "Use Div.long"},
    {"Div_DBT", "Use Div.long"},
    {"Div_DBW", "Use Div.long"},
    {"Div_DBD", "Use Div.long"},
    {"Div_TDA", "Use Div.long"},
    {"Div_TDB", "Use Div.long"},
    {"Div_TDT", "Use Div.long"},
    {"Div_TDW", "Use Div.long"},
    {"Div_TDD", "Use Div.long"},
    {"Div_DTA", "Use Div.long"},
    {"Div_DTB", "Use Div.long"},
    {"Div_DTT", "Use Div.long"},
    {"Div_DTW", "Use Div.long"},
    {"Div_DTD", "Use Div.long"},
    {"Div_DCB", "Use Div.long"},
    {"Div_DCT", "Use Div.long"},
    {"Div_DCW", "Use Div.long"},
    {"Div_DCD", "Use Div.long"},
    {"Div_DWB", "Use Div.long"},
    {"Div_DWT", "Use Div.long"},
    {"Div_DWW", "Use Div.long"},
    {"Div_DWD", "Use Div.long"},
    {"Div_DDB", "Use Div.long"},
    {"Div_DDT", "Use Div.long"},
    {"Div_DDW", "Use Div.long"},
    {"Div_DDD", "Use Div.long"},
};

} // namespace

// Position in this span is not a member number: the five shared forms come before Div_BBA. They
// have to stay in the same span as the members, since the member rows refer to them by name. The
// span owns nothing and takes its length from kRows, which is defined above it and so is
// initialised first.
const std::span<const MemberRow> kDivideMembers{kRows};
