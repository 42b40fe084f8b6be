// The XOR family: operand 1 XOR operand 2 into the destination. The bits above the
// narrower variable operand are those of the wider operand or the constant,
// so those bytes are copied or stored where AND clears them. One row per
// member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Member_table.h"

namespace {

// XOR recipes for each type combination, with the first matching alternative taken. No carry
// passes between bytes, so each byte is worked out alone and their order is free, unlike in a
// subtraction. Since the operands may be exchanged, a mirror row reuses the row with the two types
// swapped, and a delegate row reuses one with narrower operands. These can chain: Xor_DBA mirrors
// Xor_BDA, which delegates to Xor_BWA, so a change belongs in the row at the end of the chain and
// affects every row that leads there.
const MemberRow kRows[] = {
    {"Xor_BBA", "MoveByteToW x; Xorwf y,W"},
    {"Xor_BBB", "d=x: MoveByteToW y; Xorwf x,F"
                " | d=y: MoveByteToW x; Xorwf y,F"
                " | MoveByteToW x; Xorwf y,W; MoveWToByte d"},
    {"Xor_BBT", "MoveByteToW x; Xorwf y,W; MoveWToBit d.b"},
    {"Xor_BBW", "MoveByteToW x; Xorwf y,W; MoveWToWord d"},
    {"Xor_BCA", "Movlw k0; Xorwf x,W"},
    {"Xor_BCB", "d=x: Movlw k0; Xorwf x,F"
                " | Movlw k0; Xorwf x,W; MoveWToByte d"},
    {"Xor_BCT", "k&1=1: MoveByteToW x; Xorlw k0; MoveWToBit d.b"
                " | MoveByteToBit x d.b"},
    {"Xor_BCW", "Movlw k0; Xorwf x,W; MoveWToByte d; Movlw k1; Movwf dH"},
    {"Xor_BTA", "MoveByteToW x; Btfsc y.b; Xorlw 1"},
    {"Xor_BTB", "!16 d=x bank(y,d): Movlw 1; Btfsc y.b; Xorwf d,F"
                " | MoveByteToW x; Btfsc y.b; Xorlw 1; MoveWToByte d"},
    {"Xor_BTT", "MoveByteToW x; Btfsc y.b; Xorlw 1; MoveWToBit d.b"},
    {"Xor_BTW", "MoveByteToW x; Btfsc y.b; Xorlw 1; MoveWToWord d"},
    {"Xor_BWA", "MoveByteToW x; Xorwf y,W"},
    {"Xor_BWB", "d=x: MoveByteToW y; Xorwf x,F"
                " | MoveByteToW x; Xorwf y,W; MoveWToByte d"},
    {"Xor_BWT", "MoveByteToW x; Xorwf y,W; MoveWToBit d.b"},
    {"Xor_BWW", "d=y: MoveByteToW x; Xorwf d,F"
                " | MoveByteToW x; Xorwf y,W; MoveWToByte d; MoveByteToByte yH dH"},
    {"Xor_CBA", "mirror Xor_BCA"},
    {"Xor_CBB", "mirror Xor_BCB"},
    {"Xor_CBT", "mirror Xor_BCT"},
    {"Xor_CBW", "mirror Xor_BCW"},
    {"Xor_CCA", "LoadConstantToW xor"},
    {"Xor_CCB", "LoadConstantToByte xor d"},
    {"Xor_CCT", "LoadConstantToBit xor&1 d.b"},
    {"Xor_CCW", "LoadConstantToWord xor d"},
    {"Xor_CTA", "Movlw k0; Btfsc y.b; Xorlw 1"},
    {"Xor_CTB", "Movlw k0; Btfsc y.b; Xorlw 1; MoveWToByte d"},
    {"Xor_CTT", "k&1=1: Clrw; Btfsc y.b; Movlw 1; Xorlw 1; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"
                " | MoveBitToBit y.b d.b"},
    {"Xor_CTW", "Movlw k0; Btfsc y.b; Xorlw 1; MoveWToByte d; Movlw k1; Movwf dH"},
    {"Xor_CWA", "Movlw k0; Xorwf y,W"},
    {"Xor_CWB", "Movlw k0; Xorwf y,W; MoveWToByte d"},
    {"Xor_CWT", "k&1=1: MoveByteToW y; Xorlw k0; MoveWToBit d.b"
                " | MoveWordToBit y d.b"},
    {"Xor_CWW", "d=y: Movlw k0; Xorwf d,F; Movlw k1; Xorwf dH,F"
                " | Movlw k0; Xorwf y,W; MoveWToByte d; Movlw k1; Xorwf yH,W; MoveWToByte dH"},
    {"Xor_TBA", "mirror Xor_BTA"},
    {"Xor_TBB", "mirror Xor_BTB"},
    {"Xor_TBT", "mirror Xor_BTT"},
    {"Xor_TBW", "mirror Xor_BTW"},
    {"Xor_TCA", "mirror Xor_CTA"},
    {"Xor_TCB", "mirror Xor_CTB"},
    {"Xor_TCT", "mirror Xor_CTT"},
    {"Xor_TCW", "mirror Xor_CTW"},
    {"Xor_TTA", "12: Clrw; Btfsc x.b; Movlw 1; Btfsc y.b; Xorlw 1"
                " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Xorlw 1"},
    {"Xor_TTB", "Run Xor_TTA x.b y.b; MoveWToByte d"},
    {"Xor_TTT", "12: Run Xor_TTA x.b y.b; MoveWToBit d.b"
                " | Run Xor_TTA x.b y.b; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"Xor_TTW", "Run Xor_TTA x.b y.b; MoveWToWord d"},
    {"Xor_TWA", "MoveByteToW y; Btfsc x.b; Xorlw 1"},
    {"Xor_TWB", "MoveByteToW y; Btfsc x.b; Xorlw 1; MoveWToByte d"},
    {"Xor_TWT", "MoveByteToW y; Btfsc x.b; Xorlw 1; MoveWToBit d.b"},
    {"Xor_TWW", "!16 d=y bank(x,d): Movlw 1; Btfsc x.b; Xorwf d,F"
                " | MoveByteToW y; Btfsc x.b; Xorlw 1; MoveWToByte d; MoveByteToByte yH dH"},
    {"Xor_WBA", "mirror Xor_BWA"},
    {"Xor_WBB", "mirror Xor_BWB"},
    {"Xor_WBT", "mirror Xor_BWT"},
    {"Xor_WBW", "mirror Xor_BWW"},
    {"Xor_WCA", "mirror Xor_CWA"},
    {"Xor_WCB", "mirror Xor_CWB"},
    {"Xor_WCT", "mirror Xor_CWT"},
    {"Xor_WCW", "mirror Xor_CWW"},
    {"Xor_WTA", "mirror Xor_TWA"},
    {"Xor_WTB", "mirror Xor_TWB"},
    {"Xor_WTT", "mirror Xor_TWT"},
    {"Xor_WTW", "mirror Xor_TWW"},
    {"Xor_WWA", "MoveByteToW x; Xorwf y,W"},
    {"Xor_WWB", "MoveByteToW x; Xorwf y,W; MoveWToByte d"},
    {"Xor_WWT", "MoveByteToW x; Xorwf y,W; MoveWToBit d.b"},
    {"Xor_WWW", "d=x: MoveByteToW y; Xorwf d,F; MoveByteToW yH; Xorwf dH,F"
                " | d=y: MoveByteToW x; Xorwf d,F; MoveByteToW xH; Xorwf dH,F"
                " | MoveByteToW x; Xorwf y,W; MoveWToByte d; MoveByteToW xH; Xorwf yH,W; MoveWToByte dH"},
    {"Xor_BDA", "delegate Xor_BWA"},
    {"Xor_CDA", "delegate Xor_CWA"},
    {"Xor_WDA", "delegate Xor_WWA"},
    {"Xor_DBA", "mirror Xor_BDA"},
    {"Xor_DCA", "mirror Xor_CDA"},
    {"Xor_DWA", "mirror Xor_WDA"},
    {"Xor_DDA", "delegate Xor_BBA"},
    {"Xor_BBD", "Run Xor_BBA x y; MoveWToDword d"},
    {"Xor_BCD", "k<256: Run Xor_BCA x kt; MoveWToDword d"
                " | Run Xor_BCA x kt; Movwf d; Movlw k1; Movwf dH; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Xor_BTD", "Run Xor_BTA x y.b; MoveWToDword d"},
    {"Xor_BWD", "Run Xor_BWW x y d; Clrf dHH; Clrf dHHH"},
    {"Xor_BDB", "delegate Xor_BBB"},
    {"Xor_BDT", "delegate Xor_BBT"},
    {"Xor_BDW", "delegate Xor_BWW"},
    {"Xor_BDD", "d=y: Run Xor_BWW x y d"
                " | Run Xor_BWW x y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Xor_CBD", "mirror Xor_BCD"},
    {"Xor_CCD", "LoadConstantToDword xor d"},
    {"Xor_CTD", "k<256: Run Xor_CTA kt y.b; MoveWToDword d"
                " | Run Xor_CTA kt y.b; Movwf d; Movlw k1; Movwf dH; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Xor_CWD", "k<65536: Run Xor_CWW kt y d; Clrf dHH; Clrf dHHH"
                " | Run Xor_CWW kt y d; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Xor_CDB", "delegate Xor_CWB"},
    {"Xor_CDT", "delegate Xor_CWT"},
    {"Xor_CDW", "delegate Xor_CWW"},
    {"Xor_CDD", "Movlw k0; Xorwf y,W; Movwf d; Movlw k1; Xorwf yH,W; Movwf dH; Movlw k2; Xorwf yHH,W; Movwf dHH; Movlw k3; Xorwf yHHH,W; Movwf dHHH"},
    {"Xor_TBD", "mirror Xor_BTD"},
    {"Xor_TCD", "mirror Xor_CTD"},
    {"Xor_TTD", "Run Xor_TTA x.b y.b; MoveWToDword d"},
    {"Xor_TWD", "Run Xor_TWW x.b y d; Clrf dHH; Clrf dHHH"},
    {"Xor_WBD", "mirror Xor_BWD"},
    {"Xor_WCD", "mirror Xor_CWD"},
    {"Xor_WTD", "mirror Xor_TWD"},
    {"Xor_WWD", "Run Xor_WWW x y d; Clrf dHH; Clrf dHHH"},
    {"Xor_WDB", "delegate Xor_WWB"},
    {"Xor_WDT", "delegate Xor_WWT"},
    {"Xor_WDW", "delegate Xor_WWW"},
    {"Xor_WDD", "d=y: Run Xor_WWW x y d"
                " | Run Xor_WWW x y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Xor_DBB", "mirror Xor_BDB"},
    {"Xor_DBT", "mirror Xor_BDT"},
    {"Xor_DBW", "mirror Xor_BDW"},
    {"Xor_DBD", "mirror Xor_BDD"},
    {"Xor_TDA", "delegate Xor_TWA"},
    {"Xor_TDB", "delegate Xor_TWB"},
    {"Xor_TDT", "delegate Xor_TWT"},
    {"Xor_TDW", "delegate Xor_TWW"},
    {"Xor_TDD", "d=y: Run Xor_TWW x.b y d"
                " | Run Xor_TWW x.b y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Xor_DTA", "mirror Xor_TDA"},
    {"Xor_DTB", "mirror Xor_TDB"},
    {"Xor_DTT", "mirror Xor_TDT"},
    {"Xor_DTW", "mirror Xor_TDW"},
    {"Xor_DTD", "mirror Xor_TDD"},
    {"Xor_DCB", "mirror Xor_CDB"},
    {"Xor_DCT", "mirror Xor_CDT"},
    {"Xor_DCW", "mirror Xor_CDW"},
    {"Xor_DCD", "mirror Xor_CDD"},
    {"Xor_DWB", "delegate Xor_WWB"},
    {"Xor_DWT", "delegate Xor_WWT"},
    {"Xor_DWW", "delegate Xor_WWW"},
    {"Xor_DWD", "mirror Xor_WDD"},
    {"Xor_DDB", "delegate Xor_WWB"},
    {"Xor_DDT", "delegate Xor_WWT"},
    {"Xor_DDW", "delegate Xor_WWW"},
    {"Xor_DDD", "d=x: Movf y,W; Xorwf d,F; Movf yH,W; Xorwf dH,F; Movf yHH,W; Xorwf dHH,F; Movf yHHH,W; Xorwf dHHH,F"
                " | d=y: Movf x,W; Xorwf d,F; Movf xH,W; Xorwf dH,F; Movf xHH,W; Xorwf dHH,F; Movf xHHH,W; Xorwf dHHH,F"
                " | Movf y,W; Xorwf x,W; Movwf d; Movf yH,W; Xorwf xH,W; Movwf dH; Movf yHH,W; Xorwf xHH,W; Movwf dHH; Movf yHHH,W; Xorwf xHHH,W; Movwf dHHH"},
};

} // namespace

// The view covers the whole array and follows its length, so a row added above is exported without
// further change. Mirror, delegate and Run steps refer to other rows by name in plain text, which
// the compiler does not check, so renaming a row means searching the recipes for its old name as
// well.
const std::span<const MemberRow> kXorMembers = kRows;
