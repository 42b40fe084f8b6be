// The SUB family: operand 1 - operand 2, exact modulo the destination's
// width. One row per member in the family's member order; the notation is
// that of operators/README.md.
#include "operators/Integer_subtraction.h"

#include "operators/Member_table.h"

namespace {

// Subtraction is spelled out per type combination as recipes, tried from left to right until a
// test holds. Subwf computes file register minus W, so the usual recipe loads operand 2 into W and
// subtracts it from operand 1, low byte first. The carry then means "no borrow" and links each
// byte to the next. Rows for BIT operands often stage the bit as a byte in ZQ3 or ZQ4 and run a
// BYTE row, and many rows with a wide operand delegate to a narrower one. kSubtractionMembers
// hands out the table, and Sub_BCB runs one row by name.
const MemberRow kRows[] = {
    // ------------------------------------------------ BYTE operand 1
    {"Sub_BBA", "MoveByteToW y; Subwf x,W"},
    {"Sub_BBB", "d=x: MoveByteToW y; Subwf d,F | MoveByteToW y; Subwf x,W; MoveWToByte d"},
    {"Sub_BBT", "MoveByteToW y; Subwf x,W; MoveWToBit d.b"},
    {"Sub_BBW", "MoveByteToW y; Subwf x,W; MoveWToByte d; Clrf dH; Skpc; Decf dH,F"},
    {"Sub_BCA", "k0=1: Decf x,W | Movlw k0; Subwf x,W"},
    // In place with 1 a single Decf, so Z tells whether the byte reached 0
    // (DEC and the decrement-and-jump statements rely on it).
    {"Sub_BCB", "d=x k0=0: "
                " | d=x k0=1: Decf d,F"
                " | d=x: Movlw k0; Subwf d,F"
                " | k0=0: MoveByteToByte x d"
                " | k0=1: Decf x,W; MoveWToByte d"
                " | Movlw k0; Subwf x,W; MoveWToByte d"},
    {"Sub_BCT", "Movlw k0; Subwf x,W; MoveWToBit d.b"},
    {"Sub_BCW", "12: Movlw n0; Addwf x,W; MoveWToByte d; Movlw n1; Skpnc; Movlw n1+1; Movwf dH"
                " | Movlw n0; Addwf x,W; MoveWToByte d; Movlw n1; Skpnc; Addlw 1; Movwf dH"},
    {"Sub_BTA", "12: MoveBitToW y.b; Subwf x,W | MoveByteToW x; Btfsc y.b; Addlw 255"},
    {"Sub_BTB", "!16 d=x bank(y,d): Bank d; Btfsc y.b; Decf d,F"
                " | Run Sub_BTA x y.b; MoveWToByte d"},
    {"Sub_BTT", "Run Sub_BTA x y.b; MoveWToBit d.b"},
    {"Sub_BTW", "12: MoveBitToW y.b; Subwf x,W; MoveWToWord d; Bank dH; Skpc; Decf dH,F"
                " | Setc; MoveByteToW x; Btfsc y.b; Addlw 255; MoveWToByte d; Clrf dH; Skpc; Decf dH,F"},
    {"Sub_BWA", "delegate Sub_BBA"},
    {"Sub_BWB", "delegate Sub_BBB"},
    {"Sub_BWT", "delegate Sub_BBT"},
    {"Sub_BWW", "12: MoveByteToW y; Subwf x,W; MoveWToByte d; Comf yH,W; MoveWToByte dH; Skpnc; Incf dH,F"
                " | MoveByteToW y; Subwf x,W; MoveWToByte d; Comf yH,W; Skpnc; Addlw 1; MoveWToByte dH"},
    // ------------------------------------------------ constant operand 1
    {"Sub_CBA", "12: Ensure ZQ4; LoadConstantToByte k0 ZQ4; MoveByteToW y; Subwf ZQ4,W"
                " | MoveByteToW y; Sublw k0"},
    {"Sub_CBB", "Run Sub_CBA kt y; MoveWToByte d"},
    {"Sub_CBT", "Run Sub_CBA kt y; MoveWToBit d.b"},
    {"Sub_CBW", "12: Ensure ZQ4; LoadConstantToByte k0 ZQ4; MoveByteToW y; Subwf ZQ4,W; MoveWToByte d;"
                "   Movlw k1; Skpc; Movlw k1-1; Movwf dH"
                " | MoveByteToW y; Sublw k0; MoveWToByte d; Movlw k1; Skpc; Addlw 255; Movwf dH"},
    {"Sub_CCA", "LoadConstantToW diff"},
    {"Sub_CCB", "LoadConstantToByte diff d"},
    {"Sub_CCT", "LoadConstantToBit diff&1 d.b"},
    {"Sub_CCW", "LoadConstantToWord diff d"},
    {"Sub_CTA", "12: Movlw k0; Btfsc y.b; Movlw k0-1 | Movlw k0; Btfsc y.b; Addlw 255"},
    {"Sub_CTB", "Run Sub_CTA kt y.b; MoveWToByte d"},
    {"Sub_CTT", "k&1=1: Clrdc; Btfss y.b; Setdc; Bank d; Skpndc; Bsf d.b; Skpdc; Bcf d.b"
                " | MoveBitToBit y.b d.b"},
    {"Sub_CTW", "12: Ensure ZQ4; LoadConstantToByte k0 ZQ4; MoveBitToW y.b; Subwf ZQ4,W; MoveWToByte d;"
                "   Movlw k1; Skpc; Movlw k1-1; Movwf dH"
                " | Setc; Movlw k0; Btfsc y.b; Addlw 255; MoveWToWord d; Movlw k1; Skpc; Addlw 255; Movwf dH"},
    {"Sub_CWA", "delegate Sub_CBA"},
    {"Sub_CWB", "delegate Sub_CBB"},
    {"Sub_CWT", "delegate Sub_CBT"},
    {"Sub_CWW", "12: Ensure ZQ4; LoadConstantToByte k0 ZQ4; MoveByteToW y; Subwf ZQ4,W; MoveWToByte d;"
                "   LoadConstantToByte k1 ZQ4; MoveByteToW yH; Skpc; Incf yH,W; Subwf ZQ4,W; MoveWToByte dH"
                " | 14: MoveByteToW y; Sublw k0; MoveWToByte d; MoveByteToW yH; Skpc; Addlw 1; Sublw k1;"
                "   MoveWToByte dH"
                " | Movf y,W; Sublw k0; Movwf d; Movlw k1; Subfwb yH,W; Movwf dH"},
    // ------------------------------------------------ BIT operand 1
    {"Sub_TBA", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveByteToW y; Subwf ZQ4,W"
                " | Comf y,W; Addlw 1; Btfsc x.b; Addlw 1"},
    {"Sub_TBB", "Run Sub_TBA x.b y; MoveWToByte d"},
    {"Sub_TBT", "12: Run Sub_TBA x.b y; MoveWToBit d.b | MoveByteToW y; Btfsc x.b; Addlw 1; MoveWToBit d.b"},
    // The borrow of the low byte comes from one subtraction, so the BIT is
    // staged in ZQ4 on every core.
    {"Sub_TBW", "Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveByteToW y; Subwf ZQ4,W; MoveWToWord d;"
                " Bank dH; Skpc; Decf dH,F"},
    {"Sub_TCA", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; LoadConstantToW k0; Subwf ZQ4,W"
                " | Movlw n0; Btfsc x.b; Addlw 1"},
    {"Sub_TCB", "k>1: Warn Possible incorrect SUBTRACTION; Run Sub_TCA x.b kt; MoveWToByte d"
                " | Run Sub_TCA x.b kt; MoveWToByte d"},
    {"Sub_TCT", "k&1=1: Clrdc; Btfss x.b; Setdc; Bank d; Skpndc; Bsf d.b; Skpdc; Bcf d.b"
                " | MoveBitToBit x.b d.b"},
    {"Sub_TCW", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; LoadConstantToW k0; Subwf ZQ4,W; MoveWToByte d;"
                "   Movlw c1; Skpnc; Movlw c1+1; Movwf dH"
                " | Clrw; Btfsc x.b; Movlw 1; Addlw n0; MoveWToByte d; Movlw n1; Skpnc; Addlw 1; Movwf dH"},
    {"Sub_TTA", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveBitToW y.b; Subwf ZQ4,W"
                " | Clrw; Btfsc x.b; Movlw 1; Btfsc y.b; Addlw 255"},
    {"Sub_TTB", "Run Sub_TTA x.b y.b; MoveWToByte d"},
    {"Sub_TTT", "12: Run Sub_TTA x.b y.b; MoveWToBit d.b"
                " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Xorlw 1; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"Sub_TTW", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveBitToW y.b; Subwf ZQ4,W; Movwf d; Clrf dH; Skpc;"
                "   Decf dH,F"
                " | Setc; Clrw; Btfsc x.b; Movlw 1; Btfsc y.b; Addlw 255; MoveWToByte d; Clrf dH; Skpc; Decf dH,F"},
    {"Sub_TWA", "delegate Sub_TBA"},
    {"Sub_TWB", "delegate Sub_TBB"},
    {"Sub_TWT", "delegate Sub_TBT"},
    {"Sub_TWW", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveByteToW y; Subwf ZQ4,W; MoveWToByte d; Comf yH,W;"
                "   MoveWToByte dH; Skpnc; Incf dH,F"
                " | Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveByteToW y; Subwf ZQ4,W; MoveWToByte d; Comf yH,W;"
                "   Skpnc; Addlw 1; MoveWToByte dH"},
    // ------------------------------------------------ WORD operand 1
    {"Sub_WBA", "MoveByteToW y; Subwf x,W"},
    {"Sub_WBB", "MoveByteToW y; Subwf x,W; MoveWToByte d"},
    {"Sub_WBT", "MoveByteToW y; Subwf x,W; MoveWToBit d.b"},
    {"Sub_WBW", "16 d=x: Movf y,W; Subwf d,F; Movlw 0; Subwfb dH,F"
                " | d=x: Movf y,W; Subwf d,F; Bank dH; Skpc; Decf dH,F"
                " | 12: Movf xH,W; Movwf dH; Movf y,W; Subwf x,W; Movwf d; Bank dH; Skpc; Decf dH,F"
                " | 14: MoveByteToW y; Subwf x,W; MoveWToByte d; Movf xH,W; Skpc; Addlw 255; MoveWToByte dH"
                " | Movf y,W; Subwf x,W; Movwf d; Movlw 0; Subwfb xH,W; Movwf dH"},
    {"Sub_WCA", "k=1: Decf x,W | Movlw k0; Subwf x,W"},
    {"Sub_WCB", "k=0: MoveWordToByte x d | k=1: Decf x,W; MoveWToByte d | Movlw k0; Subwf x,W; MoveWToByte d"},
    {"Sub_WCT", "Movlw k0; Subwf x,W; MoveWToBit d.b"},
    {"Sub_WCW", "d=x k=0: "
                " | k=0: MoveWordToWord x d"
                " | d=x 12: Movlw k0; Subwf d,F; Movlw k1; Skpc; Movlw k1+1; Subwf dH,F"
                " | d=x 14: Movlw k0; Subwf d,F; Movlw k1; Skpc; Addlw 1; Subwf dH,F"
                " | d=x k=1: Decf d,F; Movlw 0; Subwfb dH,F"
                " | d=x k=255: Incf d,F; Movlw 0; Subwfb dH,F"
                " | d=x k=256: Decf dH,F"
                " | d=x k=1024: Movlw 4; Subwf dH,F"
                " | d=x k=2048: Movlw 8; Subwf dH,F"
                " | d=x k=32768: Movlw 128; Subwf dH,F"
                " | d=x: Movlw k0; Subwf d,F; Movlw k1; Subwfb dH,F"
                " | 12: Movlw k0; Subwf x,W; MoveWToByte d; Movlw k1; Skpc; Movlw k1+1; Subwf xH,W; MoveWToByte dH"
                " | 14: Movlw k0; Subwf x,W; MoveWToByte d; Movlw k1; Skpc; Addlw 1; Subwf xH,W; MoveWToByte dH"
                " | k=1: Decf x,W; Movwf d; Movlw 0; Subwfb xH,W; Movwf dH"
                " | k=255: Incf x,W; Movwf d; Movlw 0; Subwfb xH,W; Movwf dH"
                " | k=256: Movf x,W; Movwf d; Decf xH,W; Movwf dH"
                " | Movlw k0; Subwf x,W; Movwf d; Movlw k1; Subwfb xH,W; Movwf dH"},
    {"Sub_WTA", "delegate Sub_BTA"},
    {"Sub_WTB", "delegate Sub_BTB"},
    {"Sub_WTT", "delegate Sub_BTT"},
    {"Sub_WTW", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Sub_WBW x ZQ3 d"},
    {"Sub_WWA", "MoveByteToW y; Subwf x,W"},
    {"Sub_WWB", "MoveByteToW y; Subwf x,W; MoveWToByte d"},
    {"Sub_WWT", "MoveByteToW y; Subwf x,W; MoveWToBit d.b"},
    {"Sub_WWW", "12 d=x: Movf y,W; Subwf d,F; Movf yH,W; Skpc; Incf yH,W; Subwf dH,F"
                " | 14 d=x: Movf y,W; Subwf d,F; Movf yH,W; Skpc; Addlw 1; Subwf dH,F"
                " | 16 d=x: Movf y,W; Subwf d,F; Movf yH,W; Subwfb dH,F"
                " | 12: Movf y,W; Subwf x,W; MoveWToByte d; Movf yH,W; Skpc; Incf yH,W; Subwf xH,W; MoveWToByte dH"
                " | 14: Movf y,W; Subwf x,W; MoveWToByte d; Movf yH,W; Skpc; Addlw 1; Subwf xH,W; MoveWToByte dH"
                " | Movf y,W; Subwf x,W; Movwf d; Movf yH,W; Subwfb xH,W; Movwf dH"},
    // ------------------------------------------------ a DWORD operand into W
    {"Sub_BDA", "delegate Sub_BWA"},
    {"Sub_CDA", "delegate Sub_CWA"},
    {"Sub_WDA", "delegate Sub_WWA"},
    {"Sub_DBA", "delegate Sub_WBA"},
    {"Sub_DCA", "delegate Sub_WCA"},
    {"Sub_DWA", "delegate Sub_WWA"},
    {"Sub_DDA", "delegate Sub_WWA"},
    // ------------------------------------------------ DWORD destinations and operands
    {"Sub_BBD", "MoveByteToW y; Subwf x,W; Movwf d; FillBorrow dH dHH dHHH"},
    {"Sub_BCD", "k=0: MoveByteToDword x d"
                " | Movlw n0; Addwf x,W; Movwf d; AddInto dH n1 0; AddInto dHH n2 0; AddInto dHHH n3 0"},
    {"Sub_BTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Sub_BBD x ZQ3 d"},
    {"Sub_BWD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH 0 yH; FillBorrow dHH dHHH"},
    {"Sub_BDB", "delegate Sub_BWB"},
    {"Sub_BDT", "delegate Sub_BWT"},
    {"Sub_BDW", "delegate Sub_BWW"},
    {"Sub_BDD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH 0 yH; SubInto dHH 0 yHH; SubInto dHHH 0 yHHH"},
    {"Sub_CBD", "Setc; SubInto d k0 y; SubInto dH k1 0; SubInto dHH k2 0; SubInto dHHH k3 0"},
    {"Sub_CCD", "LoadConstantToDword diff d"},
    {"Sub_CTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Sub_CBD kt ZQ3 d"},
    {"Sub_CWD", "Setc; SubInto d k0 y; SubInto dH k1 yH; SubInto dHH k2 0; SubInto dHHH k3 0"},
    {"Sub_CDB", "delegate Sub_CWB"},
    {"Sub_CDT", "delegate Sub_CWT"},
    {"Sub_CDW", "delegate Sub_CWW"},
    {"Sub_CDD", "Setc; SubInto d k0 y; SubInto dH k1 yH; SubInto dHH k2 yHH; SubInto dHHH k3 yHHH"},
    {"Sub_TBD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Sub_BBD ZQ3 y d"},
    {"Sub_TCD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Sub_BCD ZQ3 kt d"},
    {"Sub_TTD", "Ensure ZQ3 ZQ3H; MoveBitToByte x.b ZQ3; MoveBitToByte y.b ZQ3H; Run Sub_BBD ZQ3 ZQ3H d"},
    {"Sub_TWD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Sub_BWD ZQ3 y d"},
    {"Sub_WBD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH 0; FillBorrow dHH dHHH"},
    {"Sub_WCD", "k=0: MoveWordToDword x d"
                " | Movlw n0; Addwf x,W; Movwf d; AddInto dH xH n1; AddInto dHH n2 0; AddInto dHHH n3 0"},
    {"Sub_WTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Sub_WBD x ZQ3 d"},
    {"Sub_WWD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH yH; FillBorrow dHH dHHH"},
    {"Sub_WDB", "delegate Sub_WWB"},
    {"Sub_WDT", "delegate Sub_WWT"},
    {"Sub_WDW", "delegate Sub_WWW"},
    {"Sub_WDD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH yH; SubInto dHH 0 yHH; SubInto dHHH 0 yHHH"},
    {"Sub_DBB", "delegate Sub_WBB"},
    {"Sub_DBT", "delegate Sub_WBT"},
    {"Sub_DBW", "delegate Sub_WBW"},
    {"Sub_DBD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH 0; SubInto dHH xHH 0; SubInto dHHH xHHH 0"},
    {"Sub_TDA", "delegate Sub_TWA"},
    {"Sub_TDB", "delegate Sub_TWB"},
    {"Sub_TDT", "MoveBitToW x.b; Subwf y,W; MoveWToBit d.b"},
    {"Sub_TDW", "delegate Sub_TWW"},
    {"Sub_TDD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Sub_BDD ZQ3 y d"},
    {"Sub_DTA", "delegate Sub_WTA"},
    {"Sub_DTB", "delegate Sub_WTB"},
    {"Sub_DTT", "delegate Sub_WTT"},
    {"Sub_DTW", "delegate Sub_WTW"},
    {"Sub_DTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Sub_DBD x ZQ3 d"},
    {"Sub_DCB", "delegate Sub_WCB"},
    {"Sub_DCT", "delegate Sub_WCT"},
    {"Sub_DCW", "delegate Sub_WCW"},
    {"Sub_DCD", "d=x k=0: "
                " | k=0: MoveDwordToDword x d"
                " | 16 d=x k=1: Decf d,F; Movlw 0; Subwfb dH,F; Subwfb dHH,F; Subwfb dHHH,F"
                " | d=x: Movlw k0; Subwf d,F; SubB dH k1; SubB dHH k2; SubB dHHH k3"
                " | Movlw n0; Addwf x,W; Movwf d; AddInto dH xH n1; AddInto dHH xHH n2; AddInto dHHH xHHH n3"},
    {"Sub_DWB", "delegate Sub_WWB"},
    {"Sub_DWT", "delegate Sub_WWT"},
    {"Sub_DWW", "delegate Sub_WWW"},
    {"Sub_DWD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH yH; SubInto dHH xHH 0; SubInto dHHH xHHH 0"},
    {"Sub_DDB", "delegate Sub_WWB"},
    {"Sub_DDT", "delegate Sub_WWT"},
    {"Sub_DDW", "delegate Sub_WWW"},
    {"Sub_DDD", "MoveByteToW y; Subwf x,W; Movwf d; SubInto dH xH yH; SubInto dHH xHH yHH; SubInto dHHH xHHH yHHH"},
};

} // namespace

// Exposes the rows as a view over the static array, with the length taken from it, so nothing is
// copied and no count has to follow an added row. The rows themselves stay private to this file,
// and other code reaches them through this span or by member name.
const std::span<const MemberRow> kSubtractionMembers = kRows;

// The row is chosen by its text name, so renaming Sub_BCB in kRows without changing it here still
// compiles and only shows when the call runs. The arguments are operand 1, the constant and the
// destination; all three are strings, so the compiler does not notice a swap. With the same
// variable as x and d, constant 1 selects the lone Decf d,F, while constant 0 selects the empty
// alternative, which emits nothing and leaves Z as it was.
void Sub_BCB(const std::string& x, const std::string& k, const std::string& d) {
  RunOperatorMember("Sub_BCB", {x}, {k}, {d});
}
