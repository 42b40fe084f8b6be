// The shift-left family: operand 1 shifted left by operand 2 places, zeros
// entering at bit 0, into the destination, exact modulo its width. Counts by
// a variable go through l@sh (16 bits) or ll@sll (32 bits, for a DWORD
// destination); constant counts mostly inline. A count of 32 or more (256 or
// more of a variable) shifts every bit out. A BIT operand is refused, but a
// BIT count into a DWORD. One row per member in the family's member order;
// the notation is that of operators/README.md.
#include "operators/Member_table.h"

namespace {

// Rlf and Rrf rotate through the carry, so Clrc ahead of the lowest byte is what brings a zero
// into bit 0. Higher bytes must follow without another Clrc, since the carry now holds the bit
// passing between bytes. Shl_WCW with k=1 and x=0x80C1 turns the low byte into 0x82 with carry 1,
// then the high byte 0x80 into 0x01, giving 0x0182. Movwf and Clrf may stand between the rotates
// because neither changes the carry; Shl_BCW relies on this when it clears dH and then rotates the
// carry into it.
const MemberRow kRows[] = {
    {"Shl_BBA", "ShiftCall l@sh"},
    {"Shl_BBB", "ShiftCall l@sh"},
    {"Shl_BBT", "ShiftCall l@sh"},
    {"Shl_BBW", "ShiftCall l@sh"},
    {"Shl_BBD", "ShiftCall ll@sll"},
    {"Shl_BCA", "k=0: MoveByteToW x"
               " | k=1: Clrc; Rlf x,W"
               " | k=2: Clrc; Rlf x,W; Addwf x,W; Addwf x,W"
               " | k=4: Swapf x,W; Andlw 240"
               " | k>=8: Clrw"
               " | ShiftCall l@sh"},
    {"Shl_BCB", "d=x k=0:"
               " | k=0: MoveByteToByte x d"
               " | d=x k=1: Clrc; Rlf d,F"
               " | k=1: Clrc; Rlf x,W; Movwf d"
               " | d=x k=2: Clrc; Rlf d,F; Clrc; Rlf d,F"
               " | k=2: Clrc; Rlf x,W; Movwf d; Clrc; Rlf d,F"
               " | d=x k=3: Clrc; Rlf d,F; Clrc; Rlf d,F; Clrc; Rlf d,F"
               " | k=3: Clrc; Rlf x,W; Movwf d; Clrc; Rlf d,F; Clrc; Rlf d,F"
               " | k=4: Swapf x,W; Andlw 240; Movwf d"
               " | k=5: Swapf x,W; Andlw 240; Movwf d; Clrc; Rlf d,F"
               " | d=x k=6: Rrf d,F; Rrf d,F; Rrf d,F; Movlw 192; Andwf d,F"
               " | k=6: Rrf x,W; Movwf d; Rrf d,F; Rrf d,F; Movlw 192; Andwf d,F"
               " | d=x k=7: Rrf d,F; Rrf d,F; Movlw 128; Andwf d,F"
               " | k=7: Rrf x,W; Rrf d,F; Movlw 128; Andwf d,F"
               " | Clrf d"},
    {"Shl_BCT", "k=0: MoveByteToBit x d.b"
               " | Bcf d.b"},
    {"Shl_BCW", "k=0: MoveByteToWord x d"
               " | k=1: Clrc; Rlf x,W; Movwf d; Clrf dH; Rlf dH,F"
               " | k=8: MoveByteToByte x dH; Clrf d"
               " | k>=16: Clrf dH; Clrf d"
               " | ShiftCall l@sh"},
    {"Shl_BCD", "k=0: MoveByteToDword x d"
               " | k=8: Clrf dHHH; Clrf dHH; MoveByteToByte x dH; Clrf d"
               " | k=16: Clrf dHHH; MoveByteToByte x dHH; Clrf dH; Clrf d"
               " | k=24: MoveByteToByte x dHHH; Clrf dHH; Clrf dH; Clrf d"
               " | k>=32: LoadConstantToDword 0 d"
               " | ShiftCall ll@sll"},
    {"Shl_BTA", "error 55"},
    {"Shl_BTB", "error 55"},
    {"Shl_BTT", "error 55"},
    {"Shl_BTW", "error 55"},
    {"Shl_BTD", "ShiftCall ll@sll"},
    {"Shl_BWA", "ShiftCall l@sh"},
    {"Shl_BWB", "ShiftCall l@sh"},
    {"Shl_BWT", "ShiftCall l@sh"},
    {"Shl_BWW", "ShiftCall l@sh"},
    {"Shl_BWD", "ShiftCall ll@sll"},
    {"Shl_BDA", "ShiftCall l@sh"},
    {"Shl_BDB", "ShiftCall l@sh"},
    {"Shl_BDT", "ShiftCall l@sh"},
    {"Shl_BDW", "ShiftCall l@sh"},
    {"Shl_BDD", "ShiftCall ll@sll"},
    {"Shl_CBA", "ShiftCall l@sh"},
    {"Shl_CBB", "ShiftCall l@sh"},
    {"Shl_CBT", "ShiftCall l@sh"},
    {"Shl_CBW", "ShiftCall l@sh"},
    {"Shl_CBD", "ShiftCall ll@sll"},
    {"Shl_CCA", "LoadConstantToW shl"},
    {"Shl_CCB", "LoadConstantToByte shl&255 d"},
    {"Shl_CCT", "LoadConstantToBit shl&1 d.b"},
    {"Shl_CCW", "LoadConstantToWord shl d"},
    {"Shl_CCD", "LoadConstantToDword shl d"},
    {"Shl_CTA", "error 55"},
    {"Shl_CTB", "error 55"},
    {"Shl_CTT", "error 55"},
    {"Shl_CTW", "error 55"},
    {"Shl_CTD", "error 55"},
    {"Shl_CWA", "ShiftCall l@sh"},
    {"Shl_CWB", "ShiftCall l@sh"},
    {"Shl_CWT", "ShiftCall l@sh"},
    {"Shl_CWW", "ShiftCall l@sh"},
    {"Shl_CWD", "ShiftCall ll@sll"},
    {"Shl_CDA", "ShiftCall l@sh"},
    {"Shl_CDB", "ShiftCall l@sh"},
    {"Shl_CDT", "ShiftCall l@sh"},
    {"Shl_CDW", "ShiftCall l@sh"},
    {"Shl_CDD", "ShiftCall ll@sll"},
    {"Shl_TBA", "error 55"},
    {"Shl_TBB", "error 55"},
    {"Shl_TBT", "error 55"},
    {"Shl_TBW", "error 55"},
    {"Shl_TBD", "error 55"},
    {"Shl_TCA", "error 55"},
    {"Shl_TCB", "error 55"},
    {"Shl_TCT", "error 55"},
    {"Shl_TCW", "error 55"},
    {"Shl_TCD", "error 55"},
    {"Shl_TTA", "error 55"},
    {"Shl_TTB", "error 55"},
    {"Shl_TTT", "error 55"},
    {"Shl_TTW", "error 55"},
    {"Shl_TTD", "error 55"},
    {"Shl_TWA", "error 55"},
    {"Shl_TWB", "error 55"},
    {"Shl_TWT", "error 55"},
    {"Shl_TWW", "error 55"},
    {"Shl_TWD", "error 55"},
    {"Shl_TDA", "error 55"},
    {"Shl_TDB", "error 55"},
    {"Shl_TDT", "error 55"},
    {"Shl_TDW", "error 55"},
    {"Shl_TDD", "error 55"},
    {"Shl_WBA", "ShiftCall l@sh"},
    {"Shl_WBB", "ShiftCall l@sh"},
    {"Shl_WBT", "ShiftCall l@sh"},
    {"Shl_WBW", "ShiftCall l@sh"},
    {"Shl_WBD", "ShiftCall ll@sll"},
    {"Shl_WCA", "k=0: MoveByteToW x"
               " | k=1: Clrc; Rlf x,W"
               " | k>=8: Clrw"
               " | ShiftCall l@sh"},
    {"Shl_WCB", "delegate Shl_BCB"},
    {"Shl_WCT", "k=0: MoveByteToBit x d.b"
               " | Bcf d.b"},
    {"Shl_WCW", "d=x k=0:"
               " | k=0: MoveWordToWord x d"
               " | d=x k=1: Clrc; Rlf d,F; Rlf dH,F"
               " | k=1: Clrc; Rlf x,W; Movwf d; Rlf xH,W; Movwf dH"
               " | d=x k=2: Clrc; Rlf d,F; Rlf dH,F; Clrc; Rlf d,F; Rlf dH,F"
               " | k=2: Clrc; Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Clrc; Rlf d,F; Rlf dH,F"
               " | d=x k=3: Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F; Movlw 248; Andwf d,F"
               " | k=3: Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F; Movlw 248; Andwf d,F"
               " | d=x k>=4 k<=6: ShiftLoop Rlf k d dH"
               " | k=7: Rrf xH,W; Rrf x,W; Movwf dH; Clrf d; Rrf d,F"
               " | k=8: MoveByteToW x; Movwf dH; Clrf d"
               " | k=9: MoveByteToW x; Movwf dH; Clrf d; Clrc; Rlf dH,F"
               " | k=10: MoveByteToW x; Movwf dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
               " | d=x k=11: MoveByteToW d; Movwf dH; Clrf d; Rlf dH,F; Rlf dH,F; Rlf dH,F; Movlw 248; Andwf dH,F"
               " | k=11: Clrf d; Rlf x,W; Movwf dH; Rlf dH,F; Rlf dH,F; Movlw 248; Andwf dH,F"
               " | k=12: Swapf x,W; Andlw 240; Movwf dH; Clrf d"
               " | k=13: Swapf x,W; Andlw 240; Movwf dH; Clrc; Rlf dH,F; Clrf d"
               " | k=14: Rrf x,W; Movwf dH; Rrf dH,F; Rrf dH,F; Movlw 192; Andwf dH,F; Clrf d"
               " | k=15: Rrf x,W; Rrf dH,F; Movlw 128; Andwf dH,F; Clrf d"
               " | k>=16: Clrf d; Clrf dH"
               " | ShiftCall l@sh"},
    {"Shl_WCD", "k=0: MoveWordToDword x d"
               " | k=8: Clrf dHHH; MoveByteToByte xH dHH; MoveByteToByte x dH; Clrf d"
               " | k=16: MoveByteToByte xH dHHH; MoveByteToByte x dHH; Clrf dH; Clrf d"
               " | k>=32: LoadConstantToDword 0 d"
               " | ShiftCall ll@sll"},
    {"Shl_WTA", "error 55"},
    {"Shl_WTB", "error 55"},
    {"Shl_WTT", "error 55"},
    {"Shl_WTW", "error 55"},
    {"Shl_WTD", "error 55"},
    {"Shl_WWA", "ShiftCall l@sh"},
    {"Shl_WWB", "ShiftCall l@sh"},
    {"Shl_WWT", "ShiftCall l@sh"},
    {"Shl_WWW", "ShiftCall l@sh"},
    {"Shl_WWD", "ShiftCall ll@sll"},
    {"Shl_WDA", "ShiftCall l@sh"},
    {"Shl_WDB", "ShiftCall l@sh"},
    {"Shl_WDT", "ShiftCall l@sh"},
    {"Shl_WDW", "ShiftCall l@sh"},
    {"Shl_WDD", "ShiftCall ll@sll"},
    {"Shl_DBA", "ShiftCall l@sh"},
    {"Shl_DBB", "ShiftCall l@sh"},
    {"Shl_DBT", "ShiftCall l@sh"},
    {"Shl_DBW", "ShiftCall l@sh"},
    {"Shl_DBD", "ShiftCall ll@sll"},
    {"Shl_DCA", "delegate Shl_WCA"},
    {"Shl_DCB", "delegate Shl_WCB"},
    {"Shl_DCT", "delegate Shl_WCT"},
    {"Shl_DCW", "delegate Shl_WCW"},
    {"Shl_DCD", "d=x k=0:"
               " | k=0: MoveDwordToDword x d"
               " | d=x k=1: Clrc; Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F"
               " | k=1: Clrc; Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Rlf xHH,W; Movwf dHH; Rlf xHHH,W; Movwf dHHH"
               " | d=x k=2: Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Movlw 252; Andwf d,F"
               " | k=2: Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Rlf xHH,W; Movwf dHH; Rlf xHHH,W; Movwf dHHH;   Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Movlw 252; Andwf d,F"
               " | d=x k=3: Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F;   Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Movlw 248; Andwf d,F"
               " | k=3: Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Rlf xHH,W; Movwf dHH; Rlf xHHH,W; Movwf dHHH;   Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Rlf d,F; Rlf dH,F; Rlf dHH,F; Rlf dHHH,F; Movlw 248; Andwf d,F"
               " | d=x k=8: MoveByteToByte dHH dHHH; MoveByteToByte dH dHH; MoveByteToByte d dH; Clrf d"
               " | k=8: MoveByteToByte xHH dHHH; MoveByteToByte xH dHH; MoveByteToByte x dH; Clrf d"
               " | d=x k=16: MoveByteToByte dH dHHH; MoveByteToByte d dHH; Clrf dH; Clrf d"
               " | k=16: MoveByteToByte xH dHHH; MoveByteToByte x dHH; Clrf d; Clrf dH"
               " | k>=32: Warn Possible Arithmetic overflow in expression; LoadConstantToDword 0 d"
               " | d=x: ShiftLoop Rlf k d dH dHH dHHH"
               " | ShiftCall ll@sll"},
    {"Shl_DTA", "error 55"},
    {"Shl_DTB", "error 55"},
    {"Shl_DTT", "error 55"},
    {"Shl_DTW", "error 55"},
    {"Shl_DTD", "error 55"},
    {"Shl_DWA", "ShiftCall l@sh"},
    {"Shl_DWB", "ShiftCall l@sh"},
    {"Shl_DWT", "ShiftCall l@sh"},
    {"Shl_DWW", "ShiftCall l@sh"},
    {"Shl_DWD", "ShiftCall ll@sll"},
    {"Shl_DDA", "ShiftCall l@sh"},
    {"Shl_DDB", "ShiftCall l@sh"},
    {"Shl_DDT", "ShiftCall l@sh"},
    {"Shl_DDW", "ShiftCall l@sh"},
    {"Shl_DDD", "ShiftCall ll@sll"},
};

} // namespace

// The unnamed namespace gives each source file its own kRows, so this one does not clash with the
// OR table, and the span here covers the shift rows alone.
const std::span<const MemberRow> kShlMembers = kRows;
