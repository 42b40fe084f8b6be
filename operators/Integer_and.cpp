// The AND family: operand 1 AND operand 2 into the destination. Bits above
// the narrower variable operand's width are 0, so a byte result is formed in
// W and zero-extended. One row per member in the family's member order; the
// notation is that of operators/README.md.
#include "operators/Member_table.h"

namespace {

// Each row maps a member name to alternatives split by a bar, and the text before a colon is the
// condition for that alternative. They have to be read left to right: in And_BCB the in-place form
// for d=x stands before the unconditional one, which would otherwise be taken for d=x as well. An
// alternative without a condition comes last and catches the rest. Adjacent string literals are
// joined by the compiler, so a continued row must carry its own bar or semicolon at the split, or
// two steps run together.
const MemberRow kRows[] = {
    // ------------------------------------------------ BYTE operand 1
    {"And_BBA", "MoveByteToW x; Andwf y,W"},
    {"And_BBB", "d=x: MoveByteToW y; Andwf x,F | d=y: MoveByteToW x; Andwf y,F | MoveByteToW x; Andwf y,W; MoveWToByte d"},
    {"And_BBT", "MoveByteToW x; Andwf y,W; MoveWToBit d.b"},
    {"And_BBW", "MoveByteToW x; Andwf y,W; MoveWToWord d"},
    {"And_BCA", "Movlw k0; Andwf x,W"},
    {"And_BCB", "d=x: Movlw k0; Andwf x,F | Movlw k0; Andwf x,W; MoveWToByte d"},
    // The flag store: the zero flag of the last line gives the BIT.
    {"And_BCT", "Movlw k&1; Andwf x,W; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"And_BCW", "Movlw k0; Andwf x,W; MoveWToWord d"},
    {"And_BTA", "MoveByteToW x; Andlw 1; Btfss y.b; Clrw"},
    {"And_BTB", "!16 d=x bank(y,d): Clrw; Btfsc y.b; Movlw 1; Andwf d,F"
                " | MoveByteToW x; Andlw 1; Btfss y.b; Clrw; MoveWToByte d"},
    {"And_BTT", "MoveByteToW x; Andlw 1; Btfss y.b; Clrw; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"And_BTW", "MoveByteToW x; Andlw 1; Btfss y.b; Clrw; MoveWToWord d"},
    {"And_BWA", "MoveByteToW x; Andwf y,W"},
    {"And_BWB", "d=x: MoveByteToW y; Andwf x,F | MoveByteToW x; Andwf y,W; MoveWToByte d"},
    {"And_BWT", "MoveByteToW x; Andwf y,W; MoveWToBit d.b"},
    {"And_BWW", "d=y: MoveByteToW x; Andwf d,F; Clrf dH | MoveByteToW x; Andwf y,W; MoveWToWord d"},
    // ------------------------------------------------ constant operand 1
    {"And_CBA", "mirror And_BCA"},
    {"And_CBB", "mirror And_BCB"},
    {"And_CBT", "mirror And_BCT"},
    {"And_CBW", "mirror And_BCW"},
    {"And_CCA", "LoadConstantToW and"},
    {"And_CCB", "LoadConstantToByte and d"},
    {"And_CCT", "LoadConstantToBit and&1 d.b"},
    {"And_CCW", "LoadConstantToWord and d"},
    {"And_CTA", "Movlw k&1; Btfss y.b; Clrw"},
    {"And_CTB", "Movlw k&1; Btfss y.b; Clrw; MoveWToByte d"},
    {"And_CTT", "k&1=1: MoveBitToBit y.b d.b | Bcf d.b"},
    {"And_CTW", "Movlw k&1; Btfss y.b; Clrw; MoveWToWord d"},
    {"And_CWA", "Movlw k0; Andwf y,W"},
    {"And_CWB", "Movlw k0; Andwf y,W; MoveWToByte d"},
    {"And_CWT", "Movlw k&1; Andwf y,W; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"And_CWW", "d=y: Movlw k0; Andwf d,F; Movlw k1; Andwf dH,F"
                " | Movlw k0; Andwf y,W; MoveWToByte d; Movlw k1; Andwf yH,W; MoveWToByte dH"},
    // ------------------------------------------------ BIT operand 1
    {"And_TBA", "mirror And_BTA"},
    {"And_TBB", "mirror And_BTB"},
    {"And_TBT", "mirror And_BTT"},
    {"And_TBW", "mirror And_BTW"},
    {"And_TCA", "mirror And_CTA"},
    {"And_TCB", "mirror And_CTB"},
    {"And_TCT", "mirror And_CTT"},
    {"And_TCW", "mirror And_CTW"},
    {"And_TTA", "Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw"},
    {"And_TTB", "Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw; MoveWToByte d"},
    // W counts the clear bits: the BIT is set only when both are.
    {"And_TTT", "12: Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw; MoveWToBit d.b"
                " | Clrw; Btfss x.b; Addlw 1; Btfss y.b; Addlw 1; Bank d; Skpnz; Bsf d.b; Skpz; Bcf d.b"},
    {"And_TTW", "Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw; MoveWToWord d"},
    {"And_TWA", "MoveByteToW y; Andlw 1; Btfss x.b; Clrw"},
    {"And_TWB", "MoveByteToW y; Andlw 1; Btfss x.b; Clrw; MoveWToByte d"},
    {"And_TWT", "MoveByteToW y; Andlw 1; Btfss x.b; Clrw; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"And_TWW", "d=y: Clrw; Btfsc x.b; Movlw 1; Andwf d,F; Clrf dH"
                " | Clrw; Btfsc x.b; Movlw 1; Andwf y,W; MoveWToWord d"},
    // ------------------------------------------------ WORD operand 1
    {"And_WBA", "mirror And_BWA"},
    {"And_WBB", "mirror And_BWB"},
    {"And_WBT", "mirror And_BWT"},
    {"And_WBW", "mirror And_BWW"},
    {"And_WCA", "mirror And_CWA"},
    {"And_WCB", "mirror And_CWB"},
    {"And_WCT", "mirror And_CWT"},
    {"And_WCW", "mirror And_CWW"},
    {"And_WTA", "mirror And_TWA"},
    {"And_WTB", "mirror And_TWB"},
    {"And_WTT", "mirror And_TWT"},
    {"And_WTW", "mirror And_TWW"},
    {"And_WWA", "MoveByteToW x; Andwf y,W"},
    {"And_WWB", "MoveByteToW x; Andwf y,W; MoveWToByte d"},
    {"And_WWT", "MoveByteToW x; Andwf y,W; MoveWToBit d.b"},
    {"And_WWW", "d=x: MoveByteToW y; Andwf d,F; MoveByteToW yH; Andwf dH,F"
                " | d=y: MoveByteToW x; Andwf d,F; MoveByteToW xH; Andwf dH,F"
                " | MoveByteToW x; Andwf y,W; MoveWToByte d; MoveByteToW xH; Andwf yH,W; MoveWToByte dH"},
    // ------------------------------------------------ DWORD operands and destinations
    {"And_BDA", "delegate And_BWA"},
    {"And_CDA", "delegate And_CWA"},
    {"And_WDA", "delegate And_WWA"},
    {"And_DBA", "mirror And_BDA"},
    {"And_DCA", "mirror And_CDA"},
    {"And_DWA", "mirror And_WDA"},
    {"And_DDA", "delegate And_BBA"},
    {"And_BBD", "Run And_BBA x y; MoveWToDword d"},
    {"And_BCD", "Run And_BCA x kt; MoveWToDword d"},
    {"And_BTD", "Run And_BTA x y.b; MoveWToDword d"},
    {"And_BWD", "Run And_BWA x y; MoveWToDword d"},
    {"And_BDB", "delegate And_BBB"},
    {"And_BDT", "delegate And_BBT"},
    {"And_BDW", "delegate And_BWW"},
    {"And_BDD", "Run And_BWA x y; MoveWToDword d"},
    {"And_CBD", "mirror And_BCD"},
    {"And_CCD", "LoadConstantToDword and d"},
    {"And_CTD", "Run And_CTA kt y.b; MoveWToDword d"},
    {"And_CWD", "Run And_CWW kt y d; Clrf dHH; Clrf dHHH"},
    {"And_CDB", "delegate And_CWB"},
    {"And_CDT", "delegate And_CWT"},
    {"And_CDW", "delegate And_CWW"},
    {"And_CDD", "k<256: Run And_CBA kt y; MoveWToDword d"
                " | k<65536: Run And_CWW kt y d; Clrf dHH; Clrf dHHH"
                " | Movlw k0; Andwf y,W; Movwf d; Movlw k1; Andwf yH,W; Movwf dH;"
                "   Movlw k2; Andwf yHH,W; Movwf dHH; Movlw k3; Andwf yHHH,W; Movwf dHHH"},
    {"And_TBD", "Run And_TBA x.b y; MoveWToDword d"},
    {"And_TCD", "Run And_TCA x.b kt; MoveWToDword d"},
    {"And_TTD", "Run And_TTA x.b y.b; MoveWToDword d"},
    {"And_TWD", "Run And_TWW x.b y d; Clrf dHH; Clrf dHHH"},
    {"And_WBD", "mirror And_BWD"},
    {"And_WCD", "mirror And_CWD"},
    {"And_WTD", "mirror And_TWD"},
    {"And_WWD", "Run And_WWW x y d; Clrf dHH; Clrf dHHH"},
    {"And_WDB", "delegate And_WWB"},
    {"And_WDT", "delegate And_WWT"},
    {"And_WDW", "delegate And_WWW"},
    {"And_WDD", "Run And_WWW x y d; Clrf dHH; Clrf dHHH"},
    {"And_DBB", "mirror And_BDB"},
    {"And_DBT", "mirror And_BDT"},
    {"And_DBW", "mirror And_BDW"},
    {"And_DBD", "mirror And_BDD"},
    {"And_TDA", "delegate And_TWA"},
    {"And_TDB", "delegate And_TWB"},
    {"And_TDT", "delegate And_TWT"},
    {"And_TDW", "delegate And_TWW"},
    {"And_TDD", "Run And_TWW x.b y d; Clrf dHH; Clrf dHHH"},
    {"And_DTA", "mirror And_TDA"},
    {"And_DTB", "mirror And_TDB"},
    {"And_DTT", "mirror And_TDT"},
    {"And_DTW", "mirror And_TDW"},
    {"And_DTD", "mirror And_TDD"},
    {"And_DCB", "mirror And_CDB"},
    {"And_DCT", "mirror And_CDT"},
    {"And_DCW", "mirror And_CDW"},
    {"And_DCD", "mirror And_CDD"},
    {"And_DWB", "delegate And_WWB"},
    {"And_DWT", "delegate And_WWT"},
    {"And_DWW", "delegate And_WWW"},
    {"And_DWD", "mirror And_WDD"},
    {"And_DDB", "delegate And_WWB"},
    {"And_DDT", "delegate And_WWT"},
    {"And_DDW", "delegate And_WWW"},
    {"And_DDD", "d=x: Movf y,W; Andwf d,F; Movf yH,W; Andwf dH,F; Movf yHH,W; Andwf dHH,F; Movf yHHH,W; Andwf dHHH,F"
                " | d=y: Movf x,W; Andwf d,F; Movf xH,W; Andwf dH,F; Movf xHH,W; Andwf dHH,F; Movf xHHH,W; Andwf dHHH,F"
                " | Movf y,W; Andwf x,W; Movwf d; Movf yH,W; Andwf xH,W; Movwf dH;"
                "   Movf yHH,W; Andwf xHH,W; Movwf dHH; Movf yHHH,W; Andwf xHHH,W; Movwf dHHH"},
};

} // namespace

// The span only points at kRows and takes its length from the array, so a row added above is
// included without a count to update. The array has static storage and is defined earlier in the
// same file, so it is initialised first and outlives every use of the span. This table has no
// shared forms: its first entry is already a member, And_BBA.
const std::span<const MemberRow> kAndMembers = kRows;
