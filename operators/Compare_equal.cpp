// The equality branch members, BranchIfEqual_<L><R> and BranchIfNotEqual_<L><R>:
// a jump to the label L when the operands are equal (not equal), falling
// through otherwise. Rows in the notation of operators/README.md; L1.. are
// skip labels ("cp@lb") taken with Skips. The last test of a member ("final")
// jumps on the zero flag; a skip to L1 arrives with Z clear, so a final test
// after L1 sees the difference.
#include "operators/Member_table.h"

namespace {

#define EQ "JumpIfSet STATUS,2 L"
#define NE "JumpIfClear STATUS,2 L"

// A constant c (1 to 65535, never beyond a WORD: those are decided while
// compiling) against the WORD y: W ends zero exactly when they are equal.
#define CONST_WORD(F)                                                                                 \
  "k=0: Skips 1; Movf yH,W; Iorwf y,W; " F                                                           \
  " | k=1: Skips 1; Decf y,W; Iorwf yH,W; " F                                                        \
  " | k<=254: Skips 1; Movf y,W; Xorlw k0; Iorwf yH,W; " F                                           \
  " | k=255: Skips 1; Incf y,W; Iorwf yH,W; " F                                                      \
  " | k=256: Skips 1; Decf yH,W; Iorwf y,W; " F                                                      \
  " | k=65535: Skips 1; Incf y,W; IfNZ L1; Incf yH,W; Label L1; " F                                  \
  " | k0=0: Skips 1; Movf yH,W; Xorlw k1; Iorwf y,W; " F                                             \
  " | k0=1: Skips 1; Decf y,W; Movlw k1; IfNZ L1; Xorwf yH,W; Label L1; " F                          \
  " | k0=255: Skips 1; Incf y,W; Movlw k1; IfNZ L1; Xorwf yH,W; Label L1; " F                        \
  " | Skips 1; Movf yH,W; Xorlw k1; Movlw k0; IfNZ L1; Xorwf y,W; Label L1; " F

// The DWORDs A and B compared from the top byte down; a difference skips to
// L1 with Z clear.
#define DWORD_BYTES(A, B)                                                                             \
  "Skips 1; Movf " B "HHH,W; Xorwf " A "HHH,W; IfNZ L1; Movf " B "HH,W; Xorwf " A "HH,W; IfNZ L1; "  \
  "Movf " B "H,W; Xorwf " A "H,W; IfNZ L1; Movf " B ",W; Xorwf " A ",W; Label L1; "

#define WIDEN "Ensure ZQ2 ZQ2H ZQ2HH ZQ2HHH; "

// A constant against the DWORD y. A constant that fills only byte 1 has its
// own row: with a low byte of 0 the skip would reach the upper bytes with W
// holding 0.
#define CONST_DWORD(F)                                                                                \
  "k=0: Movf yHHH,W; Iorwf yHH,W; Iorwf yH,W; Iorwf y,W; " F                                         \
  " | k<=255: Movf y,W; Xorlw k0; Iorwf yH,W; Iorwf yHH,W; Iorwf yHHH,W; " F                         \
  " | k<=65535 k0=0: Movf yH,W; Xorlw k1; Iorwf y,W; Iorwf yHH,W; Iorwf yHHH,W; " F                  \
  " | k<=65535: Skips 1; Movf yH,W; Xorlw k1; Movlw k0; IfNZ L1; Xorwf y,W; Label L1; Iorwf yHH,W;"   \
  " Iorwf yHHH,W; " F                                                                                 \
  " | Skips 3; Movf yHHH,W; Xorlw k3; Movlw k0; IfNZ L1; Xorwf y,W; Label L1; Movlw k1; IfNZ L2;"     \
  " Xorwf yH,W; Label L2; Movlw k2; IfNZ L3; Xorwf yHH,W; Label L3; " F


constexpr MemberRow kRows[] = {
    // ------------------------------------------------------------ Equal
    {"BranchIfEqual_BB", "MoveByteToW x; Subwf y,W; " EQ},
    // A constant beyond a byte never reaches a member (decided while compiling).
    {"BranchIfEqual_BC", "x=WREG: Sublw k0; " EQ " | k=0: Movf x,W; " EQ " | k=255: Incf x,W; " EQ
                         " | LoadConstantToW k0; Subwf x,W; " EQ},
    // W := x, or x xor 1 when the bit is set: zero exactly when x equals the bit.
    {"BranchIfEqual_BT", "12: MoveByteToW x; Btfsc y.b; Xorlw 1; " EQ " | MoveByteToW x; Btfsc y.b; Sublw 1; " EQ},
    {"BranchIfEqual_BW", "Skips 1; Movf yH,W; IfNZ L1; Movf y,W; Subwf x,W; " EQ "; Label L1"},
    {"BranchIfEqual_BD", WIDEN "MoveByteToDword x ZQ2; " DWORD_BYTES("ZQ2", "y") EQ},
    {"BranchIfEqual_BF", "RequestFloatEqualTest; MoveByteToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},
    {"BranchIfEqual_CB", "mirror BranchIfEqual_BC"},
    {"BranchIfEqual_CC", "ConstJump ="},
    {"BranchIfEqual_CT", "k=0: JumpIfClear y.b L | JumpIfSet y.b L"},
    {"BranchIfEqual_CW", CONST_WORD(EQ)},
    {"BranchIfEqual_CD", CONST_DWORD(EQ)},
    {"BranchIfEqual_CF", "v=0: Movf y,W; " EQ " | RequestFloatEqualTest; LoadFloatConstantToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},
    {"BranchIfEqual_TB", "mirror BranchIfEqual_BT"},
    {"BranchIfEqual_TC", "mirror BranchIfEqual_CT"},
    // The 12-bit core has no Addlw or Sublw: W := a xor b.
    {"BranchIfEqual_TT", "12: Clrw; Btfsc x.b; Xorlw 1; Btfsc y.b; Xorlw 1; " EQ
                         " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Sublw 1; " EQ},
    {"BranchIfEqual_TW", "Skips 1; MoveBitToW x.b; Movf yH,F; IfNZ L1; Subwf y,W; " EQ "; Label L1"},
    // Every byte of the DWORD takes part.
    {"BranchIfEqual_TD", WIDEN "MoveBitToDword x.b ZQ2; " DWORD_BYTES("ZQ2", "y") EQ},
    {"BranchIfEqual_TF", "RequestFloatEqualTest; MoveBitToAarg x.b; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},
    {"BranchIfEqual_WB", "mirror BranchIfEqual_BW"},
    {"BranchIfEqual_WC", "mirror BranchIfEqual_CW"},
    {"BranchIfEqual_WT", "mirror BranchIfEqual_TW"},
    {"BranchIfEqual_WW", "Skips 1; Movf yH,W; Subwf xH,W; IfNZ L1; Movf y,W; Subwf x,W; " EQ "; Label L1"},
    {"BranchIfEqual_WD", WIDEN "MoveWordToDword x ZQ2; " DWORD_BYTES("ZQ2", "y") EQ},
    {"BranchIfEqual_WF", "RequestFloatEqualTest; MoveWordToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},
    {"BranchIfEqual_DB", "mirror BranchIfEqual_BD"},
    {"BranchIfEqual_DC", "mirror BranchIfEqual_CD"},
    {"BranchIfEqual_DT", "mirror BranchIfEqual_TD"},
    {"BranchIfEqual_DW", "mirror BranchIfEqual_WD"},
    {"BranchIfEqual_DD", DWORD_BYTES("x", "y") EQ},
    {"BranchIfEqual_DF", "RequestFloatEqualTest; MoveDwordToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},
    {"BranchIfEqual_FB", "mirror BranchIfEqual_BF"},
    {"BranchIfEqual_FC", "mirror BranchIfEqual_CF"},
    {"BranchIfEqual_FT", "mirror BranchIfEqual_TF"},
    {"BranchIfEqual_FW", "mirror BranchIfEqual_WF"},
    {"BranchIfEqual_FD", "mirror BranchIfEqual_DF"},
    {"BranchIfEqual_FF", "RequestFloatEqualTest; MoveFloatToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " EQ},

    // --------------------------------------------------------- NotEqual
    {"BranchIfNotEqual_BB", "fast: Movf x,W; Cpfseq y; F@Jump L | MoveByteToW x; Subwf y,W; " NE},
    {"BranchIfNotEqual_BC", "x=WREG: Sublw k0; " NE " | k=0 fast: Tstfsz x; F@Jump L | k=0: Movf x,W; " NE
                            " | k=1 fast: Decfsz x,W; F@Jump L | k=255 fast: Incfsz x,W; F@Jump L"
                            " | k=255: Incf x,W; " NE " | fast: Movlw k0; Cpfseq x; F@Jump L"
                            " | Movlw k0; Subwf x,W; " NE},
    {"BranchIfNotEqual_BT", "12: MoveByteToW x; Btfsc y.b; Xorlw 1; " NE " | MoveByteToW x; Btfsc y.b; Sublw 1; " NE},
    {"BranchIfNotEqual_BW", "Movf yH,W; " NE "; Movf y,W; Subwf x,W; " NE},
    {"BranchIfNotEqual_BD", WIDEN "MoveByteToDword x ZQ2; " DWORD_BYTES("ZQ2", "y") NE},
    {"BranchIfNotEqual_BF", "RequestFloatEqualTest; MoveByteToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
    {"BranchIfNotEqual_CB", "mirror BranchIfNotEqual_BC"},
    {"BranchIfNotEqual_CC", "ConstJump !="},
    {"BranchIfNotEqual_CT", "k=0: JumpIfSet y.b L | JumpIfClear y.b L"},
    {"BranchIfNotEqual_CW", CONST_WORD(NE)},
    {"BranchIfNotEqual_CD", CONST_DWORD(NE)},
    {"BranchIfNotEqual_CF", "v=0: Movf y,W; " NE " | RequestFloatEqualTest; LoadFloatConstantToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
    {"BranchIfNotEqual_TB", "mirror BranchIfNotEqual_BT"},
    {"BranchIfNotEqual_TC", "mirror BranchIfNotEqual_CT"},
    {"BranchIfNotEqual_TT", "12: Clrw; Btfsc x.b; Xorlw 1; Btfsc y.b; Xorlw 1; " NE
                            " | Clrw; Btfsc x.b; Addlw 1; Btfsc y.b; Sublw 1; " NE},
    {"BranchIfNotEqual_TW", "MoveBitToW x.b; Movf yH,F; " NE "; Subwf y,W; " NE},
    {"BranchIfNotEqual_TD", WIDEN "MoveBitToDword x.b ZQ2; " DWORD_BYTES("ZQ2", "y") NE},
    {"BranchIfNotEqual_TF", "RequestFloatEqualTest; MoveBitToAarg x.b; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
    {"BranchIfNotEqual_WB", "mirror BranchIfNotEqual_BW"},
    {"BranchIfNotEqual_WC", "mirror BranchIfNotEqual_CW"},
    {"BranchIfNotEqual_WT", "mirror BranchIfNotEqual_TW"},
    {"BranchIfNotEqual_WW", "Movf yH,W; Subwf xH,W; " NE "; Movf y,W; Subwf x,W; " NE},
    {"BranchIfNotEqual_WD", WIDEN "MoveWordToDword x ZQ2; " DWORD_BYTES("ZQ2", "y") NE},
    {"BranchIfNotEqual_WF", "RequestFloatEqualTest; MoveWordToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
    {"BranchIfNotEqual_DB", "mirror BranchIfNotEqual_BD"},
    {"BranchIfNotEqual_DC", "mirror BranchIfNotEqual_CD"},
    {"BranchIfNotEqual_DT", "mirror BranchIfNotEqual_TD"},
    {"BranchIfNotEqual_DW", "mirror BranchIfNotEqual_WD"},
    {"BranchIfNotEqual_DD", DWORD_BYTES("x", "y") NE},
    {"BranchIfNotEqual_DF", "RequestFloatEqualTest; MoveDwordToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
    {"BranchIfNotEqual_FB", "mirror BranchIfNotEqual_BF"},
    {"BranchIfNotEqual_FC", "mirror BranchIfNotEqual_CF"},
    {"BranchIfNotEqual_FT", "mirror BranchIfNotEqual_TF"},
    {"BranchIfNotEqual_FW", "mirror BranchIfNotEqual_WF"},
    {"BranchIfNotEqual_FD", "mirror BranchIfNotEqual_DF"},
    {"BranchIfNotEqual_FF", "RequestFloatEqualTest; MoveFloatToAarg x; MoveFloatToBarg y; Call TAEQB@32; Sublw 1; " NE},
};

} // namespace

const std::span<const MemberRow> kEqualityMembers = kRows;
