// The MUL family: operand 1 * operand 2, exact modulo the destination's width.
// A product of at most 16 bits comes from m@py, the 16-bit core's multiplier
// or shift sequences; a DWORD product from al@mul, except that on the 16-bit
// core the product of operands of at most 16 bits is m@py's whole 32-bit
// product (the hardware multiplier, a tenth of al@mul's time). While the
// program holds a DIV32 every product of 16-bit operands comes from m@py, so
// DIV32 always divides the product of the multiplication just before it. One
// row per member in the family's member order; the notation is that of
// operators/README.md.
#include "operators/Member_table.h"

namespace {

// In Mul.mpy the factors go to ZQ3 and ZQ1 and the low 16 bits of the product come back in ZQ2.
// Mul.mpy32 shows where the rest is: ZQ0 and ZQ0H hold the upper half, which becomes dHH and dHHH.
// Its users have operands that fit in 16 bits, which is why Mul_CTD and Mul_TCD check k<65536
// before choosing it and otherwise fall back to Mul.long.
const MemberRow kRows[] = {
    // Shared forms.
    {"Mul.mpy", "DeclareMulVars; Load16 x ZQ3; Load16 y ZQ1; Call m@py; Result ZQ2"},
    // The whole m@py product into a DWORD (operands of at most 16 bits).
    {"Mul.mpy32", "DeclareMulVars; Load16 x ZQ3; Load16 y ZQ1; Call m@py;"
                  " MoveByteToByte ZQ2 d; MoveByteToByte ZQ2H dH; MoveByteToByte ZQ0 dHH; MoveByteToByte ZQ0H dHHH"},
    {"Mul.long", "DeclareLongMulVars; Load32 x ZQ0; Load32 y ZQ2; Call al@mul; Result32 ZQ0"},
    // A DWORD product with a constant operand 2 of 0 or 1.
    {"Mul.longc", "k=0: Store 0 | k=1: Copy x | dv32 k<65536: Use Mul.mpy32 | 16 !dv32: Product | Use Mul.long"},
    // The 16-bit core's multiplier, unless the program holds a DIV32.
    {"Mul.hw32", "dv32: Use Mul.mpy32 | 16: Product | Use Mul.long"},
    {"Mul.hwlong", "16 !dv32: Product | Use Mul.long"},
    // Byte operands on the 12- and 14-bit cores: the byte multiplication
    // (a constant's low byte), unless the program brings its own m@py or a
    // 12-bit library has room for m@py alone.
    {"Mul.byte", "lib(MULTIPLY) !wide(m@py): DeclareByteMulVars; LoadW y; Movwf ZQ2; LoadW x; Call m@py8; Result ZQ2 | Use Mul.mpy"},
    {"Mul.bytek", "lib(MULTIPLY) !wide(m@py): DeclareByteMulVars; Movlw k0; Movwf ZQ2; LoadW x; Call m@py8; Result ZQ2 | Use Mul.mpy"},
    // A BIT operand 2: the product is operand 1 or 0.
    {"Mul.bit", "dv32: Use Mul.mpy | MoveByteToW x; Btfss y.b; Clrw"},

    // ------------------------------------------------ BYTE operand 1
    {"Mul_BBA", "16 !dv32: MoveByteToW x; Mulwf y; Movf PRODL,W | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BBB", "16 !dv32: MoveByteToW x; Mulwf y; MoveByteToByte PRODL d | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BBT", "16 !dv32: MoveByteToW x; Mulwf y; MoveByteToBit PRODL d.b | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BBW", "16 !dv32: MoveByteToW x; Mulwf y; Movff PRODL d; Movff PRODH dH | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BCA", "dv32: Use Mul.mpy"
                " | 16: Movf x,W; Mullw k0; Movf PRODL,W"
                " | k0=0: Clrw | k0=1: Movf x,W | k0=2: Clrc; Rlf x,W"
                " | Use Mul.bytek"},
    // Only the constant's low byte reaches a BYTE product.
    {"Mul_BCB", "dv32: Use Mul.mpy"
                " | k0=0: Clrf d"
                " | d=x k0=1:"
                " | k0=1: MoveByteToByte x d"
                " | d=x k0=2: Clrc; Rlf d,F"
                " | k0=2: Clrc; Rlf x,W; Movwf d"
                " | 16: Movf x,W; Mullw k0; Movff PRODL d"
                " | d=x k0=3: Clrc; Rlf d,W; Addwf d,F"
                " | k0=3: Clrc; Rlf x,W; Addwf x,W; Movwf d"
                " | d=x k0=4: Clrc; Rlf d,F; Clrc; Rlf d,F"
                " | k0=4: Clrc; Rlf x,W; Movwf d; Clrc; Rlf d,F"
                " | d=x k0=5: Clrc; Rlf d,W; Addwf d,W; Addwf d,W; Addwf d,F"
                " | k0=5: Clrc; Rlf x,W; Addwf x,W; Addwf x,W; Addwf x,W; Movwf d"
                " | d=x k0=6: Clrc; Rlf d,W; Addwf d,F; Clrc; Rlf d,F"
                " | k0=6: Clrc; Rlf x,W; Addwf x,W; Movwf d; Clrc; Rlf d,F"
                " | d=x k0=7: Clrc; Rlf d,W; Addwf d,W; Addwf d,W; Addwf d,W; Addwf d,W; Addwf d,F"
                " | d=x k0=8: Clrc; Rlf d,F; Clrc; Rlf d,F; Clrc; Rlf d,F"
                " | k0=8: Clrc; Rlf x,W; Movwf d; Clrc; Rlf d,F; Clrc; Rlf d,F"
                " | d=x k0=16: Swapf d,W; Andlw 240; Movwf d"
                " | k0=16: Swapf x,W; Andlw 240; Movwf d"
                " | d=x k0=32: Swapf d,W; Andlw 240; Movwf d; Clrc; Rlf d,F"
                " | k0=32: Swapf x,W; Andlw 240; Movwf d; Clrc; Rlf d,F"
                // The rotations pass through the carry; the mask keeps the wanted bits.
                " | d=x k0=64: Rrf d,F; Rrf d,F; Rrf d,F; Movlw 192; Andwf d,F"
                " | k0=64: Rrf x,W; Movwf d; Rrf d,F; Rrf d,F; Movlw 192; Andwf d,F"
                " | d=x k0=128: Rrf d,F; Rrf d,F; Movlw 128; Andwf d,F"
                " | k0=128: Rrf x,W; Rrf d,F; Movlw 128; Andwf d,F"
                " | Use Mul.bytek"},
    // Bit 0 of the product is bit 0 of x for an odd constant, else 0.
    {"Mul_BCT", "dv32: Use Mul.mpy | k&1=0: Bcf d.b | MoveByteToBit x d.b"},
    {"Mul_BCW", "dv32: Use Mul.mpy"
                " | kw=0: Clrf d; Clrf dH"
                " | kw=1: MoveByteToWord x d"
                " | 16 kw<256: Movf x,W; Mullw k0; Movff PRODL d; Movff PRODH dH"
                " | kw=256: MoveByteToByte x dH; Clrf d"
                " | kw=512: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F"
                // W still holds x: x times the high byte 1 is added.
                " | 16 kw<512: Movf x,W; Mullw k0; Movff PRODL d; Movff PRODH dH; Addwf dH,F"
                " | 16: Movf x,W; Mullw k0; Movff PRODL d; Movff PRODH dH; Mullw k1; Movf PRODL,W; Addwf dH,F"
                " | kw=2: Clrc; Rlf x,W; MoveWToByte d; Clrf dH; Rlf dH,F"
                " | kw=4: Movf x,W; Movwf d; Clrf dH; Clrc; Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F"
                " | kw=8: Movf x,W; Movwf d; Clrf dH; Bcf STATUS,0; Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F; Rlf d,F; Rlf dH,F"
                " | kw=16: Swapf x,W; Movwf d; Movwf dH; Movlw 240; Andwf d,F; Movlw 15; Andwf dH,F"
                " | kw=32: Movf x,W; Movwf dH; Clrf d; Bcf STATUS,0; Rrf dH,F; Rrf d,F; Rrf dH,F; Rrf d,F; Rrf dH,F; Rrf d,F"
                " | kw=64: Movf x,W; Movwf dH; Clrf d; Bcf STATUS,0; Rrf dH,F; Rrf d,F; Rrf dH,F; Rrf d,F"
                " | kw=128: Bcf STATUS,0; Rrf x,W; Movwf dH; Clrf d; Rrf d,F"
                " | kw=1024: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
                " | kw=2048: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
                " | kw<256: Use Mul.bytek"
                " | Use Mul.mpy"},
    {"Mul_BTA", "Use Mul.bit"},
    {"Mul_BTB", "dv32: Use Mul.mpy | Use Mul.bit; MoveWToByte d"},
    {"Mul_BTT", "dv32: Use Mul.mpy | Use Mul.bit; MoveWToBit d.b"},
    {"Mul_BTW", "dv32: Use Mul.mpy | Use Mul.bit; MoveWToWord d"},
    {"Mul_BWA", "16 !dv32: Movf y,W; Mulwf x; Movf PRODL,W | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BWB", "16 !dv32: Movf y,W; Mulwf x; Movff PRODL d | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BWT", "16 !dv32: MoveByteToW x; Mulwf y; MoveByteToBit PRODL d.b | !dv32: Use Mul.byte | Use Mul.mpy"},
    {"Mul_BWW", "16 !dv32 d=y: Ensure ZQ0; Movff yH ZQ0; Movf x,W; Mulwf y; Movff PRODL d; Movff PRODH dH;"
                "   Mulwf ZQ0; Movf PRODL,W; Addwf dH,F"
                " | 16 !dv32: Movf x,W; Mulwf y; Movff PRODL d; Movff PRODH dH; Mulwf yH; Movf PRODL,W; Addwf dH,F"
                " | Use Mul.mpy"},
    // ------------------------------------------------ constant operand 1
    {"Mul_CBA", "mirror Mul_BCA"},
    {"Mul_CBB", "mirror Mul_BCB"},
    {"Mul_CBT", "mirror Mul_BCT"},
    {"Mul_CBW", "mirror Mul_BCW"},
    {"Mul_CCA", "dv32: Use Mul.mpy | LoadConstantToW prod"},
    {"Mul_CCB", "dv32: Use Mul.mpy | LoadConstantToByte prod d"},
    {"Mul_CCT", "dv32: Use Mul.mpy | LoadConstantToBit prod&1 d.b"},
    {"Mul_CCW", "dv32: Use Mul.mpy | LoadConstantToWord prod d"},
    {"Mul_CTA", "dv32: Use Mul.mpy | LoadConstantToW kt; Btfss y.b; Clrw"},
    {"Mul_CTB", "dv32: Use Mul.mpy | LoadConstantToW kt; Btfss y.b; Clrw; Movwf d"},
    {"Mul_CTT", "dv32: Use Mul.mpy | k&1=1: MoveBitToBit y.b d.b | Bcf d.b"},
    {"Mul_CTW", "dv32: Use Mul.mpy"
                " | LoadConstantToW k0; Btfss y.b; Clrw; Movwf d; LoadConstantToW k1; Btfss y.b; Clrw; Movwf dH"},
    {"Mul_CWA", "mirror Mul_WCA"},
    {"Mul_CWB", "mirror Mul_WCB"},
    {"Mul_CWT", "Use Mul.mpy"},
    {"Mul_CWW", "mirror Mul_WCW"},
    // ------------------------------------------------ BIT operand 1
    {"Mul_TBA", "mirror Mul_BTA"},
    {"Mul_TBB", "mirror Mul_BTB"},
    {"Mul_TBT", "mirror Mul_BTT"},
    {"Mul_TBW", "mirror Mul_BTW"},
    {"Mul_TCA", "mirror Mul_CTA"},
    {"Mul_TCB", "dv32: Use Mul.mpy | LoadConstantToW kt; Btfss x.b; Clrw; MoveWToByte d"},
    {"Mul_TCT", "mirror Mul_CTT"},
    {"Mul_TCW", "mirror Mul_CTW"},
    {"Mul_TTA", "dv32: Use Mul.mpy | Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw"},
    {"Mul_TTB", "dv32: Use Mul.mpy | Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw; MoveWToByte d"},
    // Z is set when either bit is clear.
    {"Mul_TTT", "dv32: Use Mul.mpy | Clrz; Btfss x.b; Setz; Btfss y.b; Setz; Bank d; Skpnz; Bcf- d.b; Skpz; Bsf- d.b"},
    {"Mul_TTW", "dv32: Use Mul.mpy | Movlw 1; Btfss x.b; Clrw; Btfss y.b; Clrw; MoveWToWord d"},
    {"Mul_TWA", "mirror Mul_WTA"},
    {"Mul_TWB", "mirror Mul_WTB"},
    {"Mul_TWT", "mirror Mul_WTT"},
    {"Mul_TWW", "mirror Mul_WTW"},
    // ------------------------------------------------ WORD operand 1
    {"Mul_WBA", "delegate Mul_BBA"},
    {"Mul_WBB", "mirror Mul_BWB"},
    {"Mul_WBT", "delegate Mul_BBT"},
    {"Mul_WBW", "mirror Mul_BWW"},
    {"Mul_WCA", "delegate Mul_BCA"},
    {"Mul_WCB", "delegate Mul_BCB"},
    {"Mul_WCT", "dv32: Use Mul.mpy | k&1=0: Bcf d.b | MoveByteToBit x d.b"},
    {"Mul_WCW", "dv32: Use Mul.mpy"
                " | kw=0: Clrf d; Clrf dH"
                " | d=x kw=1:"
                " | kw=1: MoveWordToWord x d"
                " | kw=2 d=x: Clrc; Rlf d,F; Rlf dH,F"
                " | kw=2: Clrc; Rlf x,W; Movwf d; Rlf xH,W; Movwf dH"
                " | kw=4 d=x: Clrc; Rlf d,F; Rlf dH,F; Clrc; Rlf d,F; Rlf dH,F"
                " | kw=4: Clrc; Rlf x,W; Movwf d; Rlf xH,W; Movwf dH; Clrc; Rlf d,F; Rlf dH,F"
                " | kw=128: Rrf xH,W; Rrf x,W; Movwf dH; Clrf d; Rrf d,F"
                // The 16-bit core's multiplier; the high byte first, so in place too.
                " | 16 kw<256: Movf xH,W; Mullw k0; Movff PRODL dH; Movf x,W; Mullw k0; Movff PRODL d;"
                "   Movf PRODH,W; Addwf dH,F"
                " | 16 kw=256: MoveByteToByte x dH; Clrf d"
                " | 16 kw=512: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F"
                " | 16 kw=1024: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
                " | 16 kw=2048: MoveByteToByte x dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
                " | 16 kw=4096: Swapf x,W; Andlw 240; Movwf dH; Clrf d"
                " | 16 kw!=8192 kw!=16384 kw!=32768 d=x k1=1: Ensure ZQ4 ZQ4H; Movff dH ZQ4H; Movf d,W; Movwf ZQ4;"
                "   Mullw k0; Movff PRODL d; Movff PRODH dH; Movf ZQ4H,W; Mullw k0; Movf PRODL,W; Addwf dH,F;"
                "   Movf ZQ4,W; Addwf dH,F"
                " | 16 kw!=8192 kw!=16384 kw!=32768 d=x: Ensure ZQ4 ZQ4H; Movff dH ZQ4H; Movf d,W; Movwf ZQ4;"
                "   Mullw k0; Movff PRODL d; Movff PRODH dH; Movf ZQ4H,W; Mullw k0; Movf PRODL,W; Addwf dH,F;"
                "   Movf ZQ4,W; Mullw k1; Movf PRODL,W; Addwf dH,F"
                " | 16 kw!=8192 kw!=16384 kw!=32768 k1=1: Movf x,W; Mullw k0; Movff PRODL d; Movff PRODH dH;"
                "   Movf xH,W; Mullw k0; Movf PRODL,W; Addwf dH,F; Movf x,W; Addwf dH,F"
                " | 16 kw!=8192 kw!=16384 kw!=32768: Movf x,W; Mullw k0; Movff PRODL d; Movff PRODH dH;"
                "   Movf xH,W; Mullw k0; Movf PRODL,W; Addwf dH,F; Movf x,W; Mullw k1; Movf PRODL,W; Addwf dH,F"
                // Shift loops of n passes on the cores without a multiplier.
                " | kw=8 d=x: LoopLabel M@LB; Ensure ZQ0; Movlw 3; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=16 d=x: LoopLabel M@LB; Ensure ZQ0; Movlw 4; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=32 d=x: LoopLabel M@LB; Ensure ZQ0; Movlw 5; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=64 d=x: LoopLabel M@LB; Ensure ZQ0; Movlw 6; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=8: LoopLabel M@LB; Ensure ZQ0; Movf xH,W; Movwf dH; Movf x,W; Movwf d;"
                "   Movlw 3; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=16: LoopLabel M@LB; Ensure ZQ0; Movf xH,W; Movwf dH; Movf x,W; Movwf d;"
                "   Movlw 4; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=32: LoopLabel M@LB; Ensure ZQ0; Movf xH,W; Movwf dH; Movf x,W; Movwf d;"
                "   Movlw 5; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=64: LoopLabel M@LB; Ensure ZQ0; Movf xH,W; Movwf dH; Movf x,W; Movwf d;"
                "   Movlw 6; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F; LoopEnd ZQ0 L1"
                " | kw=256: Movf x,W; Movwf dH; Clrf d"
                " | kw=512: Movf x,W; Movwf dH; Clrf d; Clrc; Rlf dH,F"
                " | kw=1024: Movf x,W; Movwf dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F"
                " | kw=2048 d=x: LoopLabel M@LB; Ensure ZQ0; Movlw 11; Movwf ZQ0; Label L1; Clrc; Rlf d,F; Rlf dH,F;"
                "   LoopEnd ZQ0 L1"
                // Takes the label number the in-place form uses, so both forms count alike.
                " | kw=2048: LoopLabel M@LB; Ensure ZQ0; Movf x,W; Movwf dH; Clrf d; Clrc; Rlf dH,F; Clrc; Rlf dH,F;"
                "   Clrc; Rlf dH,F"
                " | kw=4096: Swapf x,W; Andlw 240; Movwf dH; Clrf d"
                " | kw=8192: Swapf x,W; Andlw 240; Movwf dH; Clrc; Rlf dH,F; Clrf d"
                " | kw=16384: Rrf x,W; Movwf dH; Rrf dH,F; Rrf dH,F; Movlw 192; Andwf dH,F; Clrf d"
                " | kw=32768: Rrf x,W; Rrf dH,F; Movlw 128; Andwf dH,F; Clrf d"
                " | Use Mul.mpy"},
    {"Mul_WTA", "Use Mul.bit"},
    {"Mul_WTB", "dv32: Use Mul.mpy | Use Mul.bit; MoveWToByte d"},
    {"Mul_WTT", "dv32: Use Mul.mpy | Use Mul.bit; MoveWToBit d.b"},
    {"Mul_WTW", "dv32: Use Mul.mpy | MoveByteToW x; Btfss y.b; Clrw; Movwf d; Movf xH,W; Btfss y.b; Clrw; Movwf dH"},
    {"Mul_WWA", "delegate Mul_BBA"},
    {"Mul_WWB", "delegate Mul_BBB"},
    {"Mul_WWT", "delegate Mul_BBT"},
    {"Mul_WWW", "16 !dv32: Product | Use Mul.mpy"},
    // ------------------------------------------------ DWORD operands, narrower results
    {"Mul_BDA", "delegate Mul_BWA"},
    {"Mul_CDA", "delegate Mul_CWA"},
    {"Mul_WDA", "delegate Mul_WWA"},
    {"Mul_DBA", "delegate Mul_WBA"},
    {"Mul_DCA", "delegate Mul_WCA"},
    {"Mul_DWA", "delegate Mul_WWA"},
    {"Mul_DDA", "delegate Mul_WWA"},
    // ------------------------------------------------ DWORD results
    {"Mul_BBD", "Use Mul.hw32"},
    {"Mul_BCD", "Use Mul.longc"},
    {"Mul_BTD", "dv32: Use Mul.mpy32 | 16: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_BWD", "Use Mul.hw32"},
    {"Mul_BDB", "delegate Mul_BWB"},
    {"Mul_BDT", "delegate Mul_BWT"},
    {"Mul_BDW", "delegate Mul_BWW"},
    {"Mul_BDD", "Use Mul.hwlong"},
    {"Mul_CBD", "mirror Mul_BCD"},
    {"Mul_CCD", "LoadConstantToDword prod d"},
    {"Mul_CTD", "dv32 k<65536: Use Mul.mpy32 | 16 k<65536: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_CWD", "mirror Mul_WCD"},
    {"Mul_CDB", "delegate Mul_CWB"},
    {"Mul_CDT", "delegate Mul_CWT"},
    {"Mul_CDW", "delegate Mul_CWW"},
    {"Mul_CDD", "mirror Mul_DCD"},
    {"Mul_TBD", "dv32: Use Mul.mpy32 | 16: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_TCD", "dv32 k<65536: Use Mul.mpy32 | 16 k<65536: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_TTD", "dv32: Use Mul.mpy32 | 16: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_TWD", "dv32: Use Mul.mpy32 | 16: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_WBD", "Use Mul.hw32"},
    {"Mul_WCD", "Use Mul.longc"},
    {"Mul_WTD", "dv32: Use Mul.mpy32 | 16: Use Mul.mpy32 | Use Mul.long"},
    {"Mul_WWD", "Use Mul.hw32"},
    {"Mul_WDB", "delegate Mul_WWB"},
    {"Mul_WDT", "delegate Mul_WWT"},
    {"Mul_WDW", "delegate Mul_WWW"},
    {"Mul_WDD", "Use Mul.hwlong"},
    {"Mul_DBB", "delegate Mul_WBB"},
    {"Mul_DBT", "delegate Mul_WBT"},
    {"Mul_DBW", "mirror Mul_BDW"},
    {"Mul_DBD", "Use Mul.hwlong"},
    {"Mul_TDA", "Use Mul.long"},
    {"Mul_TDB", "Use Mul.long"},
    {"Mul_TDT", "Use Mul.long"},
    {"Mul_TDW", "Use Mul.long"},
    {"Mul_TDD", "Use Mul.long"},
    {"Mul_DTA", "Use Mul.long"},
    {"Mul_DTB", "Use Mul.long"},
    {"Mul_DTT", "Use Mul.long"},
    {"Mul_DTW", "Use Mul.long"},
    {"Mul_DTD", "Use Mul.long"},
    {"Mul_DCB", "delegate Mul_WCB"},
    {"Mul_DCT", "delegate Mul_WCT"},
    {"Mul_DCW", "delegate Mul_WCW"},
    {"Mul_DCD", "k=0: Store 0 | k=1: Copy x | Use Mul.hwlong"},
    {"Mul_DWB", "delegate Mul_WWB"},
    {"Mul_DWT", "delegate Mul_WWT"},
    {"Mul_DWW", "delegate Mul_WWW"},
    {"Mul_DWD", "Use Mul.hwlong"},
    {"Mul_DDB", "delegate Mul_WWB"},
    {"Mul_DDT", "delegate Mul_WWT"},
    {"Mul_DDW", "delegate Mul_WWW"},
    {"Mul_DDD", "Use Mul.hwlong"},
};

} // namespace

// Nine shared forms precede Mul_BBA here, and member rows find them by name, so renaming one means
// changing every Use of it. A const object at namespace scope is local to its file unless an
// earlier declaration makes it extern, so such a declaration must be visible here for other files
// to link to this span. The array behind it sits in an unnamed namespace, which lets the other
// tables use the name kRows as well.
const std::span<const MemberRow> kMultiplyMembers{kRows};
