// The ADD family: operand 1 + operand 2, exact modulo the destination's width.
// One row per member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Integer_addition.h"

#include "operators/Member_table.h"

namespace {

// Alternatives are divided by bars and tried in order, so narrower conditions must stand before
// wider ones and the unconditioned one last. The low byte is added first and its carry goes into
// the next byte; only instructions that keep the carry may stand between. For Add_BCW, 250 + 300
// has k0 = 44 and k1 = 1: the low byte wraps to 38, the carry makes dH 2, and 2 * 256 + 38 is 550.
// The 12-bit core has no Addlw, hence its Movlw k1+1. After Incf, 12-bit and 14-bit cores show a
// wrap only in Z, hence Skpnz in Add_CWW.
const MemberRow kRows[] = {
    // ------------------------------------------------ BYTE operand 1
    {"Add_BBA", "MoveByteToW x; Addwf y,W"},
    {"Add_BBB", "d=x: MoveByteToW y; Addwf x,F"
                " | d=y: MoveByteToW x; Addwf y,F"
                " | MoveByteToW x; Addwf y,W; MoveWToByte d"},
    {"Add_BBT", "MoveByteToW x; Addwf y,W; MoveWToBit d.b"},
    {"Add_BBW", "MoveByteToW x; Addwf y,W; MoveWToByte d; Clrf dH; Rlf dH,F"},
    {"Add_BCA", "k0=1: Incf x,W | Movlw k0; Addwf x,W"},
    // In place with 1 a single Incf, so Z tells whether the byte wrapped
    // (INC and the increment-and-jump statements rely on it).
    {"Add_BCB", "d=x k0=1: Incf d,F"
                " | d=x: Movlw k0; Addwf x,F"
                " | k0=1: Incf x,W; Movwf d"
                " | Movlw k0; Addwf x,W; Movwf d"},
    // An odd constant inverts bit 0: the carry of Rrf holds it across banks.
    {"Add_BCT", "k&1=1: Rrf x,W; Bank d; Skpnc; Bcf d.b; Skpc; Bsf d.b | MoveByteToBit x d.b"},
    {"Add_BCW", "16 k1=0: Movlw k0; Addwf x,W; MoveWToWord d; Rlf dH,F"
                " | 16: Movlw k0; Addwf x,W; MoveWToWord d; Movlw k1; Addwfc dH,F"
                " | k1=0: Movlw k0; Addwf x,W; MoveWToByte d; Clrf dH; Rlf dH,F"
                " | 12: Movlw k0; Addwf x,W; MoveWToByte d; Movlw k1; Skpnc; Movlw k1+1; Movwf dH"
                " | Movlw k0; Addwf x,W; MoveWToByte d; Movlw k1; Skpnc; Addlw 1; Movwf dH"},
    {"Add_BTA", "12: Clrw; Btfsc y.b; Movlw 1; Addwf x,W | MoveByteToW x; Btfsc y.b; Addlw 1"},
    {"Add_BTB", "!16 d=x bank(y,d): Bank d; Btfsc y.b; Incf d,F"
                " | 12: Clrw; Btfsc y.b; Movlw 1; Addwf x,W; MoveWToByte d"
                " | MoveByteToW x; Btfsc y.b; Addlw 1; MoveWToByte d"},
    {"Add_BTT", "Run Add_BTA x y.b; MoveWToBit d.b"},
    {"Add_BTW", "12: Clrw; Btfsc y.b; Movlw 1; Addwf x,W; MoveWToWord d; Rlf dH,F"
                " | MoveByteToW x; Clrc; Btfsc y.b; Addlw 1; MoveWToByte d; Clrf dH; Rlf dH,F"},
    {"Add_BWA", "MoveByteToW x; Addwf y,W"},
    {"Add_BWB", "d=x: MoveByteToW y; Addwf x,F | MoveByteToW x; Addwf y,W; MoveWToByte d"},
    {"Add_BWT", "MoveByteToW x; Addwf y,W; MoveWToBit d.b"},
    {"Add_BWW", "16 d=y: Movf x,W; Addwf d,F; Movlw 0; Addwfc dH,F"
                " | d=y: MoveByteToW x; Addwf d,F; Bank dH; Skpnc; Incf dH,F"
                " | 16: Movf x,W; Addwf y,W; Movwf d; Movlw 0; Addwfc yH,W; Movwf dH"
                " | 14: MoveByteToW x; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Addlw 1; MoveWToByte dH"
                " | MoveByteToW x; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Incf yH,W; MoveWToByte dH"},
    // ------------------------------------------------ constant operand 1
    {"Add_CBA", "mirror Add_BCA"},
    {"Add_CBB", "mirror Add_BCB"},
    {"Add_CBT", "mirror Add_BCT"},
    {"Add_CBW", "mirror Add_BCW"},
    {"Add_CCA", "LoadConstantToW sum"},
    {"Add_CCB", "LoadConstantToByte sum d"},
    {"Add_CCT", "LoadConstantToBit sum&1 d.b"},
    {"Add_CCW", "LoadConstantToWord sum d"},
    {"Add_CTA", "12: Movlw k0; Btfsc y.b; Movlw k0+1 | Movlw k0; Btfsc y.b; Addlw 1"},
    {"Add_CTB", "Run Add_CTA kt y.b; MoveWToByte d"},
    {"Add_CTT", "k&1=1: Clrdc; Btfss y.b; Setdc; Bank d; Skpndc; Bsf d.b; Skpdc; Bcf d.b"
                " | MoveBitToBit y.b d.b"},
    {"Add_CTW", "12 k0=255: Movlw k0; Btfsc y.b; Movlw 0; Clrc; Btfsc y.b; Setc; MoveWToByte d;"
                "   Movlw k1; Skpnc; Movlw k1+1; Movwf dH"
                " | 12: Movlw k0; Btfsc y.b; Movlw k0+1; MoveWToByte d; Movlw k1; Movwf dH"
                " | Clrw; Btfsc y.b; Movlw 1; Addlw k0; MoveWToByte d; Movlw k1; Skpnc; Addlw 1; Movwf dH"},
    {"Add_CWA", "k0=1: Incf y,W | Movlw k0; Addwf y,W"},
    {"Add_CWB", "Run Add_CWA kt y; MoveWToByte d"},
    {"Add_CWT", "k&1=1: Rrf y,W; Bank d; Skpnc; Bcf d.b; Skpc; Bsf d.b | MoveByteToBit y d.b"},
    {"Add_CWW", "d=y kw=256: Incf dH,F"
                " | d=y k0=0: Movlw k1; Addwf dH,F"
                " | 16 d=y kw=1: Incf d,F; Clrw; Addwfc dH,F"
                " | d=y kw=1: Incf d,F; Bank dH; Skpnz; Incf dH,F"
                " | 16 d=y: Movlw k0; Addwf d,F; Movlw k1; Addwfc dH,F"
                " | d=y k1=0: Movlw k0; Addwf d,F; Bank dH; Skpnc; Incf dH,F"
                " | 12 d=y: Movlw k0; Addwf d,F; Movlw k1; Skpnc; Movlw k1+1; Addwf dH,F"
                " | d=y: Movlw k0; Addwf d,F; Movlw k1; Skpnc; Addlw 1; Addwf dH,F"
                " | k0=0: Movf y,W; Movwf d; Movlw k1; Addwf yH,W; Movwf dH"
                " | 12 k1=0: Movlw k0; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Incf yH,W; MoveWToByte dH"
                " | k1=0: Movlw k0; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Addlw 1; MoveWToByte dH"
                " | 12: Movlw k0; Addwf y,W; MoveWToByte d; Movlw k1; Skpnc; Movlw k1+1; Addwf yH,W; MoveWToByte dH"
                " | Movlw k0; Addwf y,W; MoveWToByte d; Movlw k1; Skpnc; Addlw 1; Addwf yH,W; MoveWToByte dH"},
    // ------------------------------------------------ BIT operand 1
    {"Add_TBA", "mirror Add_BTA"},
    {"Add_TBB", "mirror Add_BTB"},
    {"Add_TBT", "mirror Add_BTT"},
    {"Add_TBW", "mirror Add_BTW"},
    {"Add_TCA", "mirror Add_CTA"},
    {"Add_TCB", "mirror Add_CTB"},
    {"Add_TCT", "mirror Add_CTT"},
    {"Add_TCW", "mirror Add_CTW"},
    {"Add_TTA", "12: Ensure ZQ4; MoveBitToByte x.b ZQ4; MoveBitToW y.b; Addwf ZQ4,W"
                " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Addlw 1"},
    {"Add_TTB", "Run Add_TTA x.b y.b; MoveWToByte d"},
    {"Add_TTT", "12: Clrw; Btfsc x.b; Movlw 1; Btfsc y.b; Xorlw 1; MoveWToBit d.b"
                " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Xorlw 1; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"Add_TTW", "Run Add_TTA x.b y.b; MoveWToWord d"},
    {"Add_TWA", "12: Clrw; Btfsc x.b; Movlw 1; Addwf y,W | MoveByteToW y; Btfsc x.b; Addlw 1"},
    {"Add_TWB", "Run Add_TWA x.b y; MoveWToByte d"},
    {"Add_TWT", "Run Add_TWA x.b y; MoveWToBit d.b"},
    {"Add_TWW", "d=y: Clrw; Btfsc x.b; Movlw 1; Addwf d,F; Bank dH; Skpnc; Incf dH,F"
                " | 12: Clrw; Btfsc x.b; Movlw 1; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Incf yH,W;"
                "   MoveWToByte dH"
                " | Clrw; Btfsc x.b; Movlw 1; Addwf y,W; MoveWToByte d; MoveByteToW yH; Skpnc; Addlw 1; MoveWToByte dH"},
    // ------------------------------------------------ WORD operand 1
    {"Add_WBA", "mirror Add_BWA"},
    {"Add_WBB", "mirror Add_BWB"},
    {"Add_WBT", "mirror Add_BWT"},
    {"Add_WBW", "mirror Add_BWW"},
    {"Add_WCA", "mirror Add_CWA"},
    {"Add_WCB", "mirror Add_CWB"},
    {"Add_WCT", "mirror Add_CWT"},
    {"Add_WCW", "mirror Add_CWW"},
    {"Add_WTA", "mirror Add_TWA"},
    {"Add_WTB", "mirror Add_TWB"},
    {"Add_WTT", "mirror Add_TWT"},
    {"Add_WTW", "mirror Add_TWW"},
    {"Add_WWA", "MoveByteToW x; Addwf y,W"},
    {"Add_WWB", "MoveByteToW x; Addwf y,W; MoveWToByte d"},
    {"Add_WWT", "MoveByteToW x; Addwf y,W; MoveWToBit d.b"},
    {"Add_WWW", "16 d=x: Movf y,W; Addwf d,F; Movf yH,W; Addwfc dH,F"
                " | 14 d=x: MoveByteToW y; Addwf d,F; MoveByteToW yH; Skpnc; Addlw 1; Addwf dH,F"
                " | d=x: MoveByteToW y; Addwf d,F; MoveByteToW yH; Skpnc; Incf yH,W; Addwf dH,F"
                " | 16 d=y: Movf x,W; Addwf d,F; Movf xH,W; Addwfc dH,F"
                " | 14 d=y: MoveByteToW x; Addwf d,F; MoveByteToW xH; Skpnc; Addlw 1; Addwf dH,F"
                " | d=y: MoveByteToW x; Addwf d,F; MoveByteToW xH; Skpnc; Incf xH,W; Addwf dH,F"
                " | 16: Movf y,W; Addwf x,W; Movwf d; Movf yH,W; Addwfc xH,W; Movwf dH"
                " | 14: MoveByteToW x; Addwf y,W; MoveWToByte d; MoveByteToW xH; Skpnc; Addlw 1; Addwf yH,W;"
                "   MoveWToByte dH"
                " | MoveByteToW x; Addwf y,W; MoveWToByte d; MoveByteToW xH; Skpnc; Incf xH,W; Addwf yH,W;"
                "   MoveWToByte dH"},
    // ------------------------------------------------ a DWORD operand into W
    {"Add_BDA", "MoveByteToW x; Addwf y,W"},
    {"Add_CDA", "delegate Add_CWA"},
    {"Add_WDA", "MoveByteToW x; Addwf y,W"},
    {"Add_DBA", "mirror Add_BDA"},
    {"Add_DCA", "mirror Add_CDA"},
    {"Add_DWA", "mirror Add_WDA"},
    {"Add_DDA", "MoveByteToW x; Addwf y,W"},
    // ------------------------------------------------ DWORD destinations and operands
    {"Add_BBD", "Run Add_BBW x y d; Clrf dHH; Clrf dHHH"},
    {"Add_BCD", "k=0: MoveByteToDword x d"
                " | Movlw k0; Addwf x,W; Movwf d; AddInto dH k1 0; AddInto dHH k2 0; AddInto dHHH k3 0"},
    {"Add_BTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Add_BBD ZQ3 x d"},
    {"Add_BWD", "MoveByteToW x; Addwf y,W; Movwf d; AddInto dH yH 0; AddInto dHH 0 0; Clrf dHHH"},
    {"Add_BDB", "delegate Add_BBB"},
    {"Add_BDT", "delegate Add_BBT"},
    {"Add_BDW", "delegate Add_BWW"},
    {"Add_BDD", "MoveByteToW x; Addwf y,W; Movwf d; AddInto dH yH 0; AddInto dHH yHH 0; AddInto dHHH yHHH 0"},
    {"Add_CBD", "mirror Add_BCD"},
    {"Add_CCD", "LoadConstantToDword sum d"},
    {"Add_CTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Add_BCD ZQ3 kt d"},
    {"Add_CWD", "k=0: MoveWordToDword y d"
                " | Movlw k0; Addwf y,W; Movwf d; AddInto dH yH k1; AddInto dHH k2 0; AddInto dHHH k3 0"},
    {"Add_CDB", "delegate Add_CWB"},
    {"Add_CDT", "delegate Add_CWT"},
    {"Add_CDW", "delegate Add_CWW"},
    {"Add_CDD", "d=y k=0: "
                " | k=0: MoveDwordToDword y d"
                " | Movlw k0; Addwf y,W; Movwf d; AddInto dH yH k1; AddInto dHH yHH k2; AddInto dHHH yHHH k3"},
    {"Add_TBD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Add_BBD ZQ3 y d"},
    {"Add_TCD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Add_BCD ZQ3 kt d"},
    {"Add_TTD", "Ensure ZQ3 ZQ3H; MoveBitToByte x.b ZQ3; MoveBitToByte y.b ZQ3H; Run Add_BBD ZQ3 ZQ3H d"},
    {"Add_TWD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Add_BWD ZQ3 y d"},
    {"Add_WBD", "mirror Add_BWD"},
    {"Add_WCD", "mirror Add_CWD"},
    {"Add_WTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Add_BWD ZQ3 x d"},
    {"Add_WWD", "Movf y,W; Addwf x,W; Movwf d; AddInto dH xH yH; AddInto dHH 0 0; Clrf dHHH"},
    {"Add_WDB", "delegate Add_WWB"},
    {"Add_WDT", "MoveByteToW x; Addwf y,W; MoveWToBit d.b"},
    {"Add_WDW", "delegate Add_WWW"},
    {"Add_WDD", "Movf x,W; Addwf y,W; Movwf d; AddInto dH xH yH; AddInto dHH yHH 0; AddInto dHHH yHHH 0"},
    {"Add_DBB", "mirror Add_BDB"},
    {"Add_DBT", "mirror Add_BDT"},
    {"Add_DBW", "mirror Add_BDW"},
    {"Add_DBD", "mirror Add_BDD"},
    {"Add_TDA", "delegate Add_TWA"},
    {"Add_TDB", "delegate Add_TWB"},
    {"Add_TDT", "delegate Add_TWT"},
    {"Add_TDW", "delegate Add_TWW"},
    {"Add_TDD", "Ensure ZQ3; MoveBitToByte x.b ZQ3; Run Add_BDD ZQ3 y d"},
    {"Add_DTA", "delegate Add_WTA"},
    {"Add_DTB", "delegate Add_WTB"},
    {"Add_DTT", "delegate Add_WTT"},
    {"Add_DTW", "delegate Add_WTW"},
    {"Add_DTD", "Ensure ZQ3; MoveBitToByte y.b ZQ3; Run Add_BDD ZQ3 x d"},
    {"Add_DCB", "mirror Add_CDB"},
    {"Add_DCT", "mirror Add_CDT"},
    {"Add_DCW", "mirror Add_CDW"},
    {"Add_DCD", "mirror Add_CDD"},
    {"Add_DWB", "delegate Add_WWB"},
    {"Add_DWT", "delegate Add_WWT"},
    {"Add_DWW", "delegate Add_WWW"},
    {"Add_DWD", "mirror Add_WDD"},
    {"Add_DDB", "delegate Add_WWB"},
    {"Add_DDT", "delegate Add_WWT"},
    {"Add_DDW", "delegate Add_WWW"},
    {"Add_DDD", "Movf y,W; Addwf x,W; Movwf d; AddInto dH xH yH; AddInto dHH xHH yHH; AddInto dHHH xHHH yHHH"},
};

} // namespace

// The span takes its length from the array, so a row added to or removed from the table needs no
// count changed elsewhere. It refers to the static array and copies nothing.
const std::span<const MemberRow> kAdditionMembers = kRows;

// Gives other generators the BYTE plus constant member as a plain call, with x and d as variable
// names and k as the constant's text. The result wraps at 256, so 250 + 10 stores 4. Only the low
// byte of the constant counts: 1 and 257 both take the Incf forms. When x and d are the same
// variable and that low byte is 1, the code is the single Incf d,F, after which Z is set exactly
// when the byte went from 255 to 0. Code that branches on the wrap must follow directly, before
// another instruction changes Z.
void Add_BCB(const std::string& x, const std::string& k, const std::string& d) {
  RunOperatorMember("Add_BCB", {x}, {k}, {d});
}
