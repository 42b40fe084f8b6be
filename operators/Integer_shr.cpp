// The shift-right family: operand 1 shifted right by operand 2 places, zeros
// entering at the top, into the destination (a logical shift of the whole
// operand, whatever the destination's width). Counts by a variable go through
// r@sh (16-bit values) or ll@slr (a DWORD operand or destination, a constant
// above 65535); constant counts mostly inline. A count of 32 or more (256 or
// more of a variable) shifts every bit out. A BIT operand is refused. One row
// per member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Member_table.h"

namespace {

// Each row pairs a member's name with a recipe: a single step, or alternatives split by bars with
// tests in front. Alternatives run from the special case to the general one, so the first whose
// test holds has to win, and in a row with several the last has no test and takes whatever is
// left. Shr_BCB, for instance, ends in a bare Clrf d that is right only because k=0 to k=7 were
// caught before it. The wider rows reuse narrower ones through Run and clear the remaining upper
// bytes themselves. The finished table leaves the file through kShrMembers.
const MemberRow kRows[] = {
    {"Shr_BBA", "ShiftCall r@sh"},
    {"Shr_BBB", "ShiftCall r@sh"},
    {"Shr_BBT", "ShiftCall r@sh"},
    {"Shr_BBW", "ShiftCall r@sh"},
    {"Shr_BBD", "ShiftCall ll@slr"},
    {"Shr_BCA", "k=0: MoveByteToW x"
               " | k=1: Clrc; Rrf x,W"
               " | k=4: Swapf x,W; Andlw 15"
               " | k>=8: Clrw"
               " | ShiftCall r@sh"},
    {"Shr_BCB", "d=x k=0:"
               " | k=0: MoveByteToByte x d"
               " | d=x k=1: Clrc; Rrf d,F"
               " | k=1: Clrc; Rrf x,W; MoveWToByte d"
               " | d=x k=2: Clrc; Rrf d,F; Clrc; Rrf d,F"
               " | k=2: Clrc; Rrf x,W; Movwf d; Clrc; Rrf d,F"
               " | d=x k=3: Clrc; Rrf d,F; Clrc; Rrf d,F; Clrc; Rrf d,F"
               " | k=3: Clrc; Rrf x,W; Movwf d; Clrc; Rrf d,F; Clrc; Rrf d,F"
               " | k=4: Swapf x,W; Andlw 15; Movwf d"
               " | k=5: Swapf x,W; Andlw 15; Movwf d; Clrc; Rrf d,F"
               " | d=x k=6: Rlf d,F; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
               " | k=6: Rlf x,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
               " | d=x k=7: Rlf d,F; Rlf d,F; Movlw 1; Andwf d,F"
               " | k=7: Rlf x,W; Rlf d,F; Movlw 1; Andwf d,F"
               " | Clrf d"},
    {"Shr_BCT", "k<8: MoveBitToBit x,k d.b"
               " | Bcf d.b"},
    {"Shr_BCW", "Clrf dH; Run Shr_BCB x kt d"},
    {"Shr_BCD", "Clrf dHH; Clrf dHHH; Run Shr_BCW x kt d"},
    {"Shr_BTA", "error 56"},
    {"Shr_BTB", "error 56"},
    {"Shr_BTT", "error 56"},
    {"Shr_BTW", "error 56"},
    {"Shr_BTD", "error 56"},
    {"Shr_BWA", "ShiftCall r@sh"},
    {"Shr_BWB", "ShiftCall r@sh"},
    {"Shr_BWT", "ShiftCall r@sh"},
    {"Shr_BWW", "ShiftCall r@sh"},
    {"Shr_BWD", "ShiftCall ll@slr"},
    {"Shr_BDA", "ShiftCall r@sh"},
    {"Shr_BDB", "ShiftCall r@sh"},
    {"Shr_BDT", "ShiftCall r@sh"},
    {"Shr_BDW", "ShiftCall r@sh"},
    {"Shr_BDD", "ShiftCall ll@slr"},
    {"Shr_CBA", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CBB", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CBT", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CBW", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CBD", "ShiftCall ll@slr"},
    {"Shr_CCA", "LoadConstantToW shr"},
    {"Shr_CCB", "LoadConstantToByte shr&255 d"},
    {"Shr_CCT", "LoadConstantToBit shr&1 d.b"},
    {"Shr_CCW", "LoadConstantToWord shr d"},
    {"Shr_CCD", "LoadConstantToDword shr d"},
    {"Shr_CTA", "error 56"},
    {"Shr_CTB", "error 56"},
    {"Shr_CTT", "error 56"},
    {"Shr_CTW", "error 56"},
    {"Shr_CTD", "error 56"},
    {"Shr_CWA", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CWB", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CWT", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CWW", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CWD", "ShiftCall ll@slr"},
    {"Shr_CDA", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CDB", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CDT", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CDW", "12 k>65535: Error 63"
               " | k>65535: ShiftCall ll@slr"
               " | ShiftCall r@sh"},
    {"Shr_CDD", "ShiftCall ll@slr"},
    {"Shr_TBA", "error 56"},
    {"Shr_TBB", "error 56"},
    {"Shr_TBT", "error 56"},
    {"Shr_TBW", "error 56"},
    {"Shr_TBD", "error 56"},
    {"Shr_TCA", "error 56"},
    {"Shr_TCB", "error 56"},
    {"Shr_TCT", "error 56"},
    {"Shr_TCW", "error 56"},
    {"Shr_TCD", "error 56"},
    {"Shr_TTA", "error 56"},
    {"Shr_TTB", "error 56"},
    {"Shr_TTT", "error 56"},
    {"Shr_TTW", "error 56"},
    {"Shr_TTD", "error 56"},
    {"Shr_TWA", "error 56"},
    {"Shr_TWB", "error 56"},
    {"Shr_TWT", "error 56"},
    {"Shr_TWW", "error 56"},
    {"Shr_TWD", "error 56"},
    {"Shr_TDA", "error 56"},
    {"Shr_TDB", "error 56"},
    {"Shr_TDT", "error 56"},
    {"Shr_TDW", "error 56"},
    {"Shr_TDD", "error 56"},
    {"Shr_WBA", "ShiftCall r@sh"},
    {"Shr_WBB", "ShiftCall r@sh"},
    {"Shr_WBT", "ShiftCall r@sh"},
    {"Shr_WBW", "ShiftCall r@sh"},
    {"Shr_WBD", "ShiftCall ll@slr"},
    {"Shr_WCA", "k=0: MoveByteToW x"
               " | k=1: Clrc; Rrf xH,W; Rrf x,W"
               " | k=8: MoveByteToW xH"
               " | k>=16: Clrw"
               " | ShiftCall r@sh"},
    {"Shr_WCB", "k=0: MoveByteToByte x d"
               " | k=1: Rrf xH,W; Rrf x,W; Movwf d"
               " | k=2: Ensure ZQ4; Rrf xH,W; Movwf ZQ4; Rrf x,W; Movwf d; Rrf ZQ4,F; Rrf d,F"
               " | k=8: MoveByteToW xH; Movwf d"
               " | k=9: MoveByteToW xH; Movwf d; Clrc; Rrf d,F"
               " | k=10: MoveByteToW xH; Movwf d; Clrc; Rrf d,F; Clrc; Rrf d,F"
               " | k=12: Swapf xH,W; Andlw 15; Movwf d"
               " | k=13: Swapf xH,W; Andlw 15; Movwf d; Clrc; Rrf d,F"
               " | k=14: Rlf xH,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F"
               " | k=15: Rlf xH,W; Rlf d,F; Movlw 1; Andwf d,F"
               " | k>=16: Clrf d"
               " | ShiftCall r@sh"},
    {"Shr_WCT", "k<8: MoveBitToBit x,k d.b"
               " | k<16: MoveBitToBit xH,k-8 d.b"
               " | Bcf d.b"},
    {"Shr_WCW", "d=x k=0:"
               " | k=0: MoveWordToWord x d"
               " | d=x k=1: Clrc; Rrf dH,F; Rrf d,F"
               " | k=1: Clrc; Rrf xH,W; Movwf dH; Rrf x,W; Movwf d"
               " | d=x k=2: Clrc; Rrf dH,F; Rrf d,F; Clrc; Rrf dH,F; Rrf d,F"
               " | k=2: Clrc; Rrf xH,W; Movwf dH; Rrf x,W; Movwf d; Clrc; Rrf dH,F; Rrf d,F"
               " | k=8: MoveByteToW xH; Movwf d; Clrf dH"
               " | k=9: MoveByteToW xH; Movwf d; Clrf dH; Clrc; Rrf d,F"
               " | k=10: MoveByteToW xH; Movwf d; Clrf dH; Clrc; Rrf d,F; Clrc; Rrf d,F"
               " | k=12: Swapf xH,W; Andlw 15; Movwf d; Clrf dH"
               " | k=13: Swapf xH,W; Andlw 15; Movwf d; Clrc; Rrf d,F; Clrf dH"
               " | k=14: Rlf xH,W; Movwf d; Rlf d,F; Rlf d,F; Movlw 3; Andwf d,F; Clrf dH"
               " | k=15: Rlf xH,W; Rlf d,F; Movlw 1; Andwf d,F; Clrf dH"
               " | k>=16: Clrf d; Clrf dH"
               " | ShiftCall r@sh"},
    {"Shr_WCD", "Run Shr_WCW x kt d; Clrf dHH; Clrf dHHH"},
    {"Shr_WTA", "error 56"},
    {"Shr_WTB", "error 56"},
    {"Shr_WTT", "error 56"},
    {"Shr_WTW", "error 56"},
    {"Shr_WTD", "error 56"},
    {"Shr_WWA", "ShiftCall r@sh"},
    {"Shr_WWB", "ShiftCall r@sh"},
    {"Shr_WWT", "ShiftCall r@sh"},
    {"Shr_WWW", "ShiftCall r@sh"},
    {"Shr_WWD", "ShiftCall ll@slr"},
    {"Shr_WDA", "ShiftCall r@sh"},
    {"Shr_WDB", "ShiftCall r@sh"},
    {"Shr_WDT", "ShiftCall r@sh"},
    {"Shr_WDW", "ShiftCall r@sh"},
    {"Shr_WDD", "ShiftCall ll@slr"},
    {"Shr_DBA", "ShiftCall ll@slr"},
    {"Shr_DBB", "ShiftCall ll@slr"},
    {"Shr_DBT", "ShiftCall ll@slr"},
    {"Shr_DBW", "ShiftCall ll@slr"},
    {"Shr_DBD", "ShiftCall ll@slr"},
    {"Shr_DCA", "k=0: MoveByteToW x"
               " | k=8: MoveByteToW xH"
               " | k=16: MoveByteToW xHH"
               " | k=24: MoveByteToW xHHH"
               " | k>=32: Clrw"
               " | ShiftCall ll@slr"},
    {"Shr_DCB", "k=0: MoveByteToByte x d"
               " | k=8: MoveByteToByte xH d"
               " | k=16: MoveByteToByte xHH d"
               " | k=24: MoveByteToByte xHHH d"
               " | k>=32: Clrf d"
               " | ShiftCall ll@slr"},
    {"Shr_DCT", "k<8: MoveBitToBit x,k d.b"
               " | k<16: MoveBitToBit xH,k-8 d.b"
               " | k<24: MoveBitToBit xHH,k-16 d.b"
               " | k<32: MoveBitToBit xHHH,k-24 d.b"
               " | Bcf d.b"},
    {"Shr_DCW", "k=0: MoveWordToWord x d"
               " | k=8: MoveByteToByte xH d; MoveByteToByte xHH dH"
               " | k=16: MoveByteToByte xHH d; MoveByteToByte xHHH dH"
               " | k=24: MoveByteToByte xHHH d; Clrf dH"
               " | k>=32: Clrf dH; Clrf d"
               " | ShiftCall ll@slr"},
    {"Shr_DCD", "d=x k=0:"
               " | k=0: MoveDwordToDword x d"
               " | d=x k=1: Clrc; Rrf dHHH,F; Rrf dHH,F; Rrf dH,F; Rrf d,F"
               " | k=1: Clrc; Rrf xHHH,W; Movwf dHHH; Rrf xHH,W; Movwf dHH; Rrf xH,W; Movwf dH; Rrf x,W; Movwf d"
               " | d=x k=8: MoveByteToByte dH d; MoveByteToByte dHH dH; MoveByteToByte dHHH dHH; Clrf dHHH"
               " | k>=32: Warn Possible Arithmetic overflow in expression; LoadConstantToDword 0 d"
               " | d=x: ShiftLoop Rrf k dHHH dHH dH d"
               " | ShiftCall ll@slr"},
    {"Shr_DTA", "error 56"},
    {"Shr_DTB", "error 56"},
    {"Shr_DTT", "error 56"},
    {"Shr_DTW", "error 56"},
    {"Shr_DTD", "error 56"},
    {"Shr_DWA", "ShiftCall ll@slr"},
    {"Shr_DWB", "ShiftCall ll@slr"},
    {"Shr_DWT", "ShiftCall ll@slr"},
    {"Shr_DWW", "ShiftCall ll@slr"},
    {"Shr_DWD", "ShiftCall ll@slr"},
    {"Shr_DDA", "ShiftCall ll@slr"},
    {"Shr_DDB", "ShiftCall ll@slr"},
    {"Shr_DDT", "ShiftCall ll@slr"},
    {"Shr_DDW", "ShiftCall ll@slr"},
    {"Shr_DDD", "ShiftCall ll@slr"},
};

} // namespace

// The span is a view of kRows and takes its length from the array, so a new row is included
// without a count to update. The array has static storage, so the view stays valid for the whole
// run. A const object at namespace scope is local to its file unless an extern declaration is
// already in sight, so keep this definition below the include.
const std::span<const MemberRow> kShrMembers = kRows;
