// The OR family: operand 1 OR operand 2 into the destination. The bits above the
// narrower variable operand are those of the wider operand or the constant,
// so those bytes are copied or stored where AND clears them. One row per
// member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Member_table.h"

namespace {

// A name's last three letters give the kinds of operand 1, operand 2 and the destination, and the
// alternatives in a row run from the narrowest guard to an unguarded last one. That order matters,
// because the last sequence would also match the cases before it. In-place forms (d=x, d=y) come
// first since Iorwf with F updates the destination directly. Or_BCB with d=x and k0=0 emits
// nothing, as OR with 0 leaves x as it was. Each " | " lives inside a string literal, and adjacent
// literals are joined, so dropping one fuses two alternatives.
const MemberRow kRows[] = {
    {"Or_BBA", "MoveByteToW x; Iorwf y,W"},
    {"Or_BBB", "d=x: MoveByteToW y; Iorwf x,F"
                " | d=y: MoveByteToW x; Iorwf y,F"
                " | MoveByteToW x; Iorwf y,W; MoveWToByte d"},
    {"Or_BBT", "MoveByteToW x; Iorwf y,W; MoveWToBit d.b"},
    {"Or_BBW", "MoveByteToW x; Iorwf y,W; MoveWToWord d"},
    {"Or_BCA", "Movlw k0; Iorwf x,W"},
    {"Or_BCB", "d=x k0=0:"
                " | d=x: Movlw k0; Iorwf x,F"
                " | Movlw k0; Iorwf x,W; MoveWToByte d"},
    {"Or_BCT", "k&1=1: MoveByteToW x; Iorlw k0; MoveWToBit d.b"
                " | MoveByteToBit x d.b"},
    {"Or_BCW", "Movlw k0; Iorwf x,W; MoveWToByte d; Movlw k1; Movwf dH"},
    {"Or_BTA", "MoveByteToW x; Btfsc y.b; Iorlw 1"},
    {"Or_BTB", "!16 d=x bank(y,d): Movlw 1; Btfsc y.b; Iorwf d,F"
                " | MoveByteToW x; Btfsc y.b; Iorlw 1; MoveWToByte d"},
    {"Or_BTT", "MoveByteToW x; Btfsc y.b; Iorlw 1; MoveWToBit d.b"},
    {"Or_BTW", "MoveByteToW x; Btfsc y.b; Iorlw 1; MoveWToWord d"},
    {"Or_BWA", "MoveByteToW x; Iorwf y,W"},
    {"Or_BWB", "d=x: MoveByteToW y; Iorwf x,F"
                " | MoveByteToW x; Iorwf y,W; MoveWToByte d"},
    {"Or_BWT", "MoveByteToW x; Iorwf y,W; MoveWToBit d.b"},
    {"Or_BWW", "d=y: MoveByteToW x; Iorwf d,F"
                " | MoveByteToW x; Iorwf y,W; MoveWToByte d; MoveByteToByte yH dH"},
    {"Or_CBA", "mirror Or_BCA"},
    {"Or_CBB", "mirror Or_BCB"},
    {"Or_CBT", "mirror Or_BCT"},
    {"Or_CBW", "mirror Or_BCW"},
    {"Or_CCA", "LoadConstantToW or"},
    {"Or_CCB", "LoadConstantToByte or d"},
    {"Or_CCT", "LoadConstantToBit or&1 d.b"},
    {"Or_CCW", "LoadConstantToWord or d"},
    {"Or_CTA", "Movlw k0; Btfsc y.b; Iorlw 1"},
    {"Or_CTB", "Movlw k0; Btfsc y.b; Iorlw 1; MoveWToByte d"},
    {"Or_CTT", "k&1=1: Bsf d.b"
                " | MoveBitToBit y.b d.b"},
    {"Or_CTW", "Movlw k0; Btfsc y.b; Iorlw 1; MoveWToByte d; Movlw k1; Movwf dH"},
    {"Or_CWA", "Movlw k0; Iorwf y,W"},
    {"Or_CWB", "Movlw k0; Iorwf y,W; MoveWToByte d"},
    {"Or_CWT", "k&1=1: Bsf d.b"
                " | MoveWordToBit y d.b"},
    {"Or_CWW", "d=y: Movlw k0; Iorwf d,F; Movlw k1; Iorwf dH,F"
                " | Movlw k0; Iorwf y,W; MoveWToByte d; Movlw k1; Iorwf yH,W; MoveWToByte dH"},
    {"Or_TBA", "mirror Or_BTA"},
    {"Or_TBB", "mirror Or_BTB"},
    {"Or_TBT", "mirror Or_BTT"},
    {"Or_TBW", "mirror Or_BTW"},
    {"Or_TCA", "mirror Or_CTA"},
    {"Or_TCB", "mirror Or_CTB"},
    {"Or_TCT", "mirror Or_CTT"},
    {"Or_TCW", "mirror Or_CTW"},
    {"Or_TTA", "12: Clrw; Btfsc x.b; Movlw 1; Btfsc y.b; Iorlw 1"
                " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Iorlw 1"},
    {"Or_TTB", "Run Or_TTA x.b y.b; MoveWToByte d"},
    {"Or_TTT", "12: Run Or_TTA x.b y.b; MoveWToBit d.b"
                " | Run Or_TTA x.b y.b; Bank d; Skpnz; Bcf d.b; Skpz; Bsf d.b"},
    {"Or_TTW", "Run Or_TTA x.b y.b; MoveWToWord d"},
    {"Or_TWA", "MoveByteToW y; Btfsc x.b; Iorlw 1"},
    {"Or_TWB", "MoveByteToW y; Btfsc x.b; Iorlw 1; MoveWToByte d"},
    {"Or_TWT", "MoveByteToW y; Btfsc x.b; Iorlw 1; MoveWToBit d.b"},
    {"Or_TWW", "!16 d=y bank(x,d): Movlw 1; Btfsc x.b; Iorwf d,F"
                " | MoveByteToW y; Btfsc x.b; Iorlw 1; MoveWToByte d; MoveByteToByte yH dH"},
    {"Or_WBA", "mirror Or_BWA"},
    {"Or_WBB", "mirror Or_BWB"},
    {"Or_WBT", "mirror Or_BWT"},
    {"Or_WBW", "mirror Or_BWW"},
    {"Or_WCA", "mirror Or_CWA"},
    {"Or_WCB", "mirror Or_CWB"},
    {"Or_WCT", "mirror Or_CWT"},
    {"Or_WCW", "mirror Or_CWW"},
    {"Or_WTA", "mirror Or_TWA"},
    {"Or_WTB", "mirror Or_TWB"},
    {"Or_WTT", "mirror Or_TWT"},
    {"Or_WTW", "mirror Or_TWW"},
    {"Or_WWA", "MoveByteToW x; Iorwf y,W"},
    {"Or_WWB", "MoveByteToW x; Iorwf y,W; MoveWToByte d"},
    {"Or_WWT", "MoveByteToW x; Iorwf y,W; MoveWToBit d.b"},
    {"Or_WWW", "d=x: MoveByteToW y; Iorwf d,F; MoveByteToW yH; Iorwf dH,F"
                " | d=y: MoveByteToW x; Iorwf d,F; MoveByteToW xH; Iorwf dH,F"
                " | MoveByteToW x; Iorwf y,W; MoveWToByte d; MoveByteToW xH; Iorwf yH,W; MoveWToByte dH"},
    {"Or_BDA", "delegate Or_BWA"},
    {"Or_CDA", "delegate Or_CWA"},
    {"Or_WDA", "delegate Or_WWA"},
    {"Or_DBA", "mirror Or_BDA"},
    {"Or_DCA", "mirror Or_CDA"},
    {"Or_DWA", "mirror Or_WDA"},
    {"Or_DDA", "delegate Or_BBA"},
    {"Or_BBD", "Run Or_BBA x y; MoveWToDword d"},
    {"Or_BCD", "k<256: Run Or_BCA x kt; MoveWToDword d"
                " | Run Or_BCA x kt; Movwf d; Movlw k1; Movwf dH; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Or_BTD", "Run Or_BTA x y.b; MoveWToDword d"},
    {"Or_BWD", "Run Or_BWW x y d; Clrf dHH; Clrf dHHH"},
    {"Or_BDB", "delegate Or_BBB"},
    {"Or_BDT", "delegate Or_BBT"},
    {"Or_BDW", "delegate Or_BWW"},
    {"Or_BDD", "d=y: Run Or_BWW x y d"
                " | Run Or_BWW x y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Or_CBD", "mirror Or_BCD"},
    {"Or_CCD", "LoadConstantToDword or d"},
    {"Or_CTD", "k<256: Run Or_CTA kt y.b; MoveWToDword d"
                " | Run Or_CTA kt y.b; Movwf d; Movlw k1; Movwf dH; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Or_CWD", "k<65536: Run Or_CWW kt y d; Clrf dHH; Clrf dHHH"
                " | Run Or_CWW kt y d; Movlw k2; Movwf dHH; Movlw k3; Movwf dHHH"},
    {"Or_CDB", "delegate Or_CWB"},
    {"Or_CDT", "delegate Or_CWT"},
    {"Or_CDW", "delegate Or_CWW"},
    {"Or_CDD", "Movlw k0; Iorwf y,W; Movwf d; Movlw k1; Iorwf yH,W; Movwf dH; Movlw k2; Iorwf yHH,W; Movwf dHH; Movlw k3; Iorwf yHHH,W; Movwf dHHH"},
    {"Or_TBD", "mirror Or_BTD"},
    {"Or_TCD", "mirror Or_CTD"},
    {"Or_TTD", "Run Or_TTA x.b y.b; MoveWToDword d"},
    {"Or_TWD", "Run Or_TWW x.b y d; Clrf dHH; Clrf dHHH"},
    {"Or_WBD", "mirror Or_BWD"},
    {"Or_WCD", "mirror Or_CWD"},
    {"Or_WTD", "mirror Or_TWD"},
    {"Or_WWD", "Run Or_WWW x y d; Clrf dHH; Clrf dHHH"},
    {"Or_WDB", "delegate Or_WWB"},
    {"Or_WDT", "delegate Or_WWT"},
    {"Or_WDW", "delegate Or_WWW"},
    {"Or_WDD", "d=y: Run Or_WWW x y d"
                " | Run Or_WWW x y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Or_DBB", "mirror Or_BDB"},
    {"Or_DBT", "mirror Or_BDT"},
    {"Or_DBW", "mirror Or_BDW"},
    {"Or_DBD", "mirror Or_BDD"},
    {"Or_TDA", "delegate Or_TWA"},
    {"Or_TDB", "delegate Or_TWB"},
    {"Or_TDT", "delegate Or_TWT"},
    {"Or_TDW", "delegate Or_TWW"},
    {"Or_TDD", "d=y: Run Or_TWW x.b y d"
                " | Run Or_TWW x.b y d; MoveByteToByte yHH dHH; MoveByteToByte yHHH dHHH"},
    {"Or_DTA", "mirror Or_TDA"},
    {"Or_DTB", "mirror Or_TDB"},
    {"Or_DTT", "mirror Or_TDT"},
    {"Or_DTW", "mirror Or_TDW"},
    {"Or_DTD", "mirror Or_TDD"},
    {"Or_DCB", "mirror Or_CDB"},
    {"Or_DCT", "mirror Or_CDT"},
    {"Or_DCW", "mirror Or_CDW"},
    {"Or_DCD", "mirror Or_CDD"},
    {"Or_DWB", "delegate Or_WWB"},
    {"Or_DWT", "delegate Or_WWT"},
    {"Or_DWW", "delegate Or_WWW"},
    {"Or_DWD", "mirror Or_WDD"},
    {"Or_DDB", "delegate Or_WWB"},
    {"Or_DDT", "delegate Or_WWT"},
    {"Or_DDW", "delegate Or_WWW"},
    {"Or_DDD", "d=x: Movf y,W; Iorwf d,F; Movf yH,W; Iorwf dH,F; Movf yHH,W; Iorwf dHH,F; Movf yHHH,W; Iorwf dHHH,F"
                " | d=y: Movf x,W; Iorwf d,F; Movf xH,W; Iorwf dH,F; Movf xHH,W; Iorwf dHH,F; Movf xHHH,W; Iorwf dHHH,F"
                " | Movf y,W; Iorwf x,W; Movwf d; Movf yH,W; Iorwf xH,W; Movwf dH; Movf yHH,W; Iorwf xHH,W; Movwf dHH; Movf yHHH,W; Iorwf xHHH,W; Movwf dHHH"},
};

} // namespace

// The span takes its length from the array, so a row added to kRows is included without a count to
// update. It refers to the rows and does not copy them; kRows has static storage, so the view
// stays valid while the program runs.
const std::span<const MemberRow> kOrMembers = kRows;
