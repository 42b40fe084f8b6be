// The ordering branch members, BranchIf<Relation>_<L><R> for >=, >, <= and <:
// a jump to the label L when the relation holds, falling through otherwise.
// BYTE, WORD and BIT operands compare unsigned; the relations that a
// constant decides alone (beyond the other operand's range, x >= 0, 0 > y
// ...) never reach a row. A DWORD orders as a signed 32-bit number against
// the other operand widened with zeros into ZQ2. Most <= and < members are
// the >= or > member with the operands exchanged.
#include "operators/Member_table.h"

namespace {

// A step pasted onto the end of a row; STATUS,0 is the carry. A subtraction on this core computes
// register minus W and leaves the carry set when there was no borrow, so after "Subwf x,W" this
// jump means x >= W, equality included. With y = 3 in W, x = 3 gives 0 and x = 5 gives 2, both
// with the carry set; x = 2 borrows, clears it and falls through. Steps placed between the
// subtraction and this one must leave the carry alone, as Movf and Movlw do. The text has no
// closing separator, so a row adds its own before a further step.
#define CARRY_SET_TO_L "JumpIfSet STATUS,0 L"
// The strict counterpart: after "Subwf y,W" a borrow means y < W. The Greater rows therefore load
// x into W and subtract it from y, since x > y is y < x. A constant bound that includes equality
// is made strict by loading k+1: for 9 >= y the row loads 10, so y = 9 borrows and jumps while y =
// 10 does not. That k+1 must fit in a byte, because 255 would wrap to 0 and nothing borrows
// against 0, hence the separate alternatives for 255. Where W holds a bit instead, the row tests
// STATUS,2 for equality before this jump.
#define CARRY_CLEAR_TO_L "JumpIfClear STATUS,0 L"

// M >= N as signed 32-bit numbers, leaving the carry set exactly then: the
// top bytes with their sign bits inverted, then each lower byte while the
// bytes above were equal.
#define SIGNED_DWORD(M, N, F)                                                                         \
  "Ensure ZQ4; Skips 1; Movf " M "HHH,W; Xorlw 128; Movwf ZQ4; Movf " N "HHH,W; Xorlw 128; "          \
  "Subwf ZQ4,W; IfNZ L1; Movf " N "HH,W; Subwf " M "HH,W; IfNZ L1; Movf " N "H,W; Subwf " M "H,W; "   \
  "IfNZ L1; Movf " N ",W; Subwf " M ",W; Label L1; " F

// Opens the rows that compare a DWORD with a narrower operand or a constant; the Move or Load step
// after it fills these four bytes, low byte first in name order, and SIGNED_DWORD then reads them
// as M or N. Widening with zeros keeps a BYTE, WORD or BIT non-negative, so the WORD 65535 stays
// above a DWORD of -1. For x = -1 against a BYTE 0, the top bytes 255 and 0 become 127 and 128
// once their sign bits are inverted, and 127 - 128 borrows: x is less. ZQ4 stays out of this list
// because SIGNED_DWORD claims it for the inverted top byte.
#define WIDEN "Ensure ZQ2 ZQ2H ZQ2HH ZQ2HHH; "


// Each row pairs a member name with alternatives separated by "|", tried in order, with an
// optional condition before the colon. Order matters: in BranchIfGreaterOrEqual_CW, k>=65535 is
// taken before k0=255 loads k1+1, which would otherwise wrap. For k = 511 that alternative loads
// 2, and yH below 2 is exactly y <= 511. An alternative with no steps falls through. "Skips 1"
// precedes the use of L1 within an alternative. The 16-bit forms subtract low bytes first so that
// Subwfb takes in their borrow. Float routines return 1 in W for true, so "Sublw 1" sets the zero
// flag; mixed rows convert the other operand before copying the FLOAT.
constexpr MemberRow kRows[] = {
    // --------------------------------------------------- GreaterOrEqual
    {"BranchIfGreaterOrEqual_BB", "fast: Movf y,W; Cpfslt x; F@Jump L | MoveByteToW y; Subwf x,W; " CARRY_SET_TO_L},
    {"BranchIfGreaterOrEqual_BC", "fast k=255: Infsnz x,W; F@Jump L | fast: Movlw k0; Cpfslt x; F@Jump L"
                                  " | LoadConstantToW k0; Subwf x,W; " CARRY_SET_TO_L},
    // The carry stays set for a clear bit, and is set by the addition of 255 when x >= 1.
    {"BranchIfGreaterOrEqual_BT", "12: MoveBitToW y.b; Subwf x,W; " CARRY_SET_TO_L
                                  " | Setc; MoveByteToW x; Btfsc y.b; Addlw 255; " CARRY_SET_TO_L},
    {"BranchIfGreaterOrEqual_BW", "Skips 1; Movf yH,W; IfNZ L1; Movf y,W; Subwf x,W; " CARRY_SET_TO_L "; Label L1"},
    {"BranchIfGreaterOrEqual_BD", WIDEN "MoveByteToDword x ZQ2; " SIGNED_DWORD("ZQ2", "y", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_BF", "RequestFloatGreaterOrEqualTest; MoveByteToAarg x; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    // c >= y, for c from 0 (y = 0) to 254.
    {"BranchIfGreaterOrEqual_CB", "k=0: Run BranchIfEqual_BC y x L | k>=255: Jump L"
                                  " | fast: Movlw k0; Cpfsgt y; F@Jump L | Movlw k+1; Subwf y,W; " CARRY_CLEAR_TO_L},
    {"BranchIfGreaterOrEqual_CC", "ConstJump >="},
    {"BranchIfGreaterOrEqual_CT", "k=0: JumpIfClear y.b L | Jump L"},
    {"BranchIfGreaterOrEqual_CW",
     "k=0: Run BranchIfEqual_CW x y L | k>=65535: Jump L"
     " | k<=254: Skips 1; Movf yH,W; IfNZ L1; Movlw k+1; Subwf y,W; " CARRY_CLEAR_TO_L "; Label L1"
     " | k0=255: Movlw k1+1; Subwf yH,W; " CARRY_CLEAR_TO_L
     " | 16: Movlw k0+1; Subwf y,W; Movlw k1; Subwfb yH,W; " CARRY_CLEAR_TO_L
     " | k1=255: Incf yH,W; JumpIfClear STATUS,2 L; Movlw k0+1; Subwf y,W; " CARRY_CLEAR_TO_L
     " | Skips 1; Movlw k1; Subwf yH,W; " CARRY_CLEAR_TO_L "; IfNZ L1; Movlw k0+1; Subwf y,W; " CARRY_CLEAR_TO_L
     "; Label L1"},
    {"BranchIfGreaterOrEqual_CD", WIDEN "LoadConstantToDword x ZQ2; " SIGNED_DWORD("ZQ2", "y", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_CF", "RequestFloatGreaterOrEqualTest; LoadFloatConstantToAarg x; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    // y - a: equal, or no borrow... the jump is taken when y <= a.
    {"BranchIfGreaterOrEqual_TB", "MoveBitToW x.b; Subwf y,W; JumpIfSet STATUS,2 L; " CARRY_CLEAR_TO_L},
    {"BranchIfGreaterOrEqual_TC", "k=1: JumpIfSet x.b L"},
    {"BranchIfGreaterOrEqual_TT", "JumpIfSet x.b L; JumpIfClear y.b L"},
    {"BranchIfGreaterOrEqual_TW", "Skips 1; Movf yH,F; IfNZ L1; MoveBitToW x.b; Subwf y,W; JumpIfSet STATUS,2 L; "
                                  CARRY_CLEAR_TO_L "; Label L1"},
    {"BranchIfGreaterOrEqual_TD", WIDEN "MoveBitToDword x.b ZQ2; " SIGNED_DWORD("ZQ2", "y", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_TF", "RequestFloatGreaterOrEqualTest; MoveBitToAarg x.b; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_WB", "fast: Movf xH,W; JumpIfClear STATUS,2 L; Movf y,W; Cpfslt x; F@Jump L"
                                  " | Movf xH,W; JumpIfClear STATUS,2 L; Movf y,W; Subwf x,W; " CARRY_SET_TO_L},
    // x >= c for c from 1 to 65535.
    {"BranchIfGreaterOrEqual_WC",
     "k=1: Movf x,W; Iorwf xH,W; JumpIfClear STATUS,2 L"
     " | k<=254: Movf xH,W; JumpIfClear STATUS,2 L; Movlw k0; Subwf x,W; " CARRY_SET_TO_L
     " | k=255: Movf xH,W; JumpIfClear STATUS,2 L; Incf x,W; JumpIfSet STATUS,2 L"
     " | k=256 fast: Tstfsz xH; F@Jump L | k=256: Movf xH,W; JumpIfClear STATUS,2 L"
     " | 16: Movlw k0; Subwf x,W; Movlw k1; Subwfb xH,W; " CARRY_SET_TO_L
     " | Skips 1; Movlw k1; Subwf xH,W; Movlw k0; IfNZ L1; Subwf x,W; Label L1; " CARRY_SET_TO_L},
    {"BranchIfGreaterOrEqual_WT", "Movf xH,W; JumpIfClear STATUS,2 L; MoveBitToW y.b; Subwf x,W; " CARRY_SET_TO_L},
    {"BranchIfGreaterOrEqual_WW", "16: Movf y,W; Subwf x,W; Movf yH,W; Subwfb xH,W; " CARRY_SET_TO_L
                                  " | Skips 1; Movf yH,W; Subwf xH,W; JumpIfClear STATUS,0 L1; JumpIfClear STATUS,2 L;"
                                  " Movf y,W; Subwf x,W; " CARRY_SET_TO_L "; Label L1"},
    {"BranchIfGreaterOrEqual_WD", WIDEN "MoveWordToDword x ZQ2; " SIGNED_DWORD("ZQ2", "y", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_WF", "RequestFloatGreaterOrEqualTest; MoveWordToAarg x; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_DB", WIDEN "MoveByteToDword y ZQ2; " SIGNED_DWORD("x", "ZQ2", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_DC", WIDEN "LoadConstantToDword y ZQ2; " SIGNED_DWORD("x", "ZQ2", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_DT", WIDEN "MoveBitToDword y.b ZQ2; " SIGNED_DWORD("x", "ZQ2", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_DW", WIDEN "MoveWordToDword y ZQ2; " SIGNED_DWORD("x", "ZQ2", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_DD", SIGNED_DWORD("x", "y", CARRY_SET_TO_L)},
    {"BranchIfGreaterOrEqual_DF", "RequestFloatGreaterOrEqualTest; MoveDwordToAarg x; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_FB", "RequestFloatGreaterOrEqualTest; MoveByteToBarg y; MoveFloatToAarg x; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    // x >= c: a zero or a positive power of two tests the sign and exponent
    // alone; on the 16-bit core a constant of either sign orders the four
    // bytes as one number against a FLOAT of the same sign (u0..u3: the
    // negative constant's pattern plus one, carried through every byte).
    {"BranchIfGreaterOrEqual_FC",
     "v=0: Movf x,W; JumpIfSet STATUS,2 L; JumpIfClear xH,7 L"
     " | fpow2: Skips 1; JumpIfSet xH,7 L1; Run BranchIfLessOrEqual_CB e0 x L; Label L1"
     " | 16 v>0: Skips 1; JumpIfSet xH,7 L1; Movlw e3; Subwf xHHH,W; Movlw e2; Subwfb xHH,W; Movlw e1; Subwfb xH,W;"
     " Movlw e0; Subwfb x,W; JumpIfSet STATUS,0 L; Label L1"
     " | 16 v<0: JumpIfClear xH,7 L; Movlw u3; Subwf xHHH,W; Movlw u2; Subwfb xHH,W; Movlw u1; Subwfb xH,W;"
     " Movlw u0; Subwfb x,W; JumpIfClear STATUS,0 L"
     " | RequestFloatGreaterOrEqualTest; LoadFloatConstantToBarg y; MoveFloatToAarg x; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_FT", "RequestFloatGreaterOrEqualTest; MoveBitToBarg y.b; MoveFloatToAarg x; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_FW", "RequestFloatGreaterOrEqualTest; MoveWordToBarg y; MoveFloatToAarg x; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_FD", "RequestFloatGreaterOrEqualTest; MoveDwordToBarg y; MoveFloatToAarg x; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreaterOrEqual_FF", "RequestFloatGreaterOrEqualTest; MoveFloatToAarg x; MoveFloatToBarg y; Call TAGEB@32; Sublw 1; JumpIfSet STATUS,2 L"},

    // ---------------------------------------------------------- Greater
    {"BranchIfGreater_BB", "MoveByteToW x; Subwf y,W; " CARRY_CLEAR_TO_L},
    // x > 0 is x <> 0; c = 255 never reaches the row from a comparison.
    {"BranchIfGreater_BC", "k=0: Run BranchIfNotEqual_BC x y L | k>=255:"
                           " | fast: Movlw k+1; Cpfslt x; F@Jump L | Movlw k+1; Subwf x,W; " CARRY_SET_TO_L},
    {"BranchIfGreater_BT", "Skips 1; MoveBitToW y.b; Subwf x,W; IfZ L1; " CARRY_SET_TO_L "; Label L1"},
    {"BranchIfGreater_BW", "Skips 1; Movf yH,W; IfNZ L1; MoveByteToW x; Subwf y,W; " CARRY_CLEAR_TO_L "; Label L1"},
    {"BranchIfGreater_BD", WIDEN "MoveByteToDword x ZQ2; " SIGNED_DWORD("y", "ZQ2", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_BF", "RequestFloatGreaterTest; MoveByteToAarg x; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_CB", "k=1: Movf y,W; JumpIfSet STATUS,2 L | fast k=255: Incfsz y,W; F@Jump L"
                           " | fast: Movlw k-1; Cpfsgt y; F@Jump L | Movlw k0; Subwf y,W; " CARRY_CLEAR_TO_L},
    {"BranchIfGreater_CC", "ConstJump >"},
    {"BranchIfGreater_CT", "k=1: JumpIfClear y.b L"},
    {"BranchIfGreater_CW",
     "k=1: Movf y,W; Iorwf yH,W; JumpIfSet STATUS,2 L"
     " | k<=255: Skips 1; Movf yH,W; IfNZ L1; Movlw k0; Subwf y,W; " CARRY_CLEAR_TO_L "; Label L1"
     " | k=256: Movf yH,W; JumpIfSet STATUS,2 L"
     " | 16: Movlw k0; Subwf y,W; Movlw k1; Subwfb yH,W; " CARRY_CLEAR_TO_L
     " | Skips 1; Movlw k1; Subwf yH,W; " CARRY_CLEAR_TO_L "; IfNZ L1; Movlw k0; Subwf y,W; " CARRY_CLEAR_TO_L
     "; Label L1"},
    {"BranchIfGreater_CD", WIDEN "LoadConstantToDword x ZQ2; " SIGNED_DWORD("y", "ZQ2", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_CF", "RequestFloatGreaterTest; LoadFloatConstantToAarg x; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_TB", "MoveBitToW x.b; Subwf y,W; " CARRY_CLEAR_TO_L},
    {"BranchIfGreater_TC", "k=0: JumpIfSet x.b L"},
    // The skip label is a comparison label of its own series.
    {"BranchIfGreater_TT", "Skips 1; JumpIfClear x.b L1; JumpIfClear y.b L; Label L1"},
    {"BranchIfGreater_TW", "Skips 1; Movf yH,F; IfNZ L1; MoveBitToW x.b; Subwf y,W; " CARRY_CLEAR_TO_L "; Label L1"},
    {"BranchIfGreater_TD", WIDEN "MoveBitToDword x.b ZQ2; " SIGNED_DWORD("y", "ZQ2", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_TF", "RequestFloatGreaterTest; MoveBitToAarg x.b; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_WB", "Movf xH,W; JumpIfClear STATUS,2 L; Movf x,W; Subwf y,W; " CARRY_CLEAR_TO_L},
    {"BranchIfGreater_WC",
     "k=0: Run BranchIfNotEqual_WC x y L | k=65535:"
     " | k<=253: Movf xH,W; JumpIfClear STATUS,2 L; Movlw k+1; Subwf x,W; " CARRY_SET_TO_L
     " | k=254: Movf xH,W; JumpIfClear STATUS,2 L; Incf x,W; JumpIfSet STATUS,2 L"
     " | k=255 fast: Tstfsz xH; F@Jump L | k=255: Movf xH,W; JumpIfClear STATUS,2 L"
     " | k0=255: Movlw k1+1; Subwf xH,W; " CARRY_SET_TO_L
     " | 16: Movlw k0+1; Subwf x,W; Movlw k1; Subwfb xH,W; " CARRY_SET_TO_L
     " | k0=0: Skips 1; Movlw k1; Subwf xH,W; JumpIfClear STATUS,0 L1; JumpIfClear STATUS,2 L; Movf x,W;"
     " JumpIfClear STATUS,2 L; Label L1"
     " | Skips 1; Movlw k1; Subwf xH,W; JumpIfClear STATUS,0 L1; JumpIfClear STATUS,2 L; Movlw k0+1; Subwf x,W; "
     CARRY_SET_TO_L "; Label L1"},
    {"BranchIfGreater_WT", "Skips 1; Movf xH,W; JumpIfClear STATUS,2 L; MoveBitToW y.b; Subwf x,W; IfZ L1; "
                           CARRY_SET_TO_L "; Label L1"},
    {"BranchIfGreater_WW", "16: Movf x,W; Subwf y,W; Movf xH,W; Subwfb yH,W; " CARRY_CLEAR_TO_L
                           " | Skips 1; Movf xH,W; Subwf yH,W; " CARRY_CLEAR_TO_L "; JumpIfClear STATUS,2 L1;"
                           " Movf x,W; Subwf y,W; " CARRY_CLEAR_TO_L "; Label L1"},
    {"BranchIfGreater_WD", WIDEN "MoveWordToDword x ZQ2; " SIGNED_DWORD("y", "ZQ2", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_WF", "RequestFloatGreaterTest; MoveWordToAarg x; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_DB", WIDEN "MoveByteToDword y ZQ2; " SIGNED_DWORD("ZQ2", "x", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_DC", WIDEN "LoadConstantToDword y ZQ2; " SIGNED_DWORD("ZQ2", "x", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_DT", WIDEN "MoveBitToDword y.b ZQ2; " SIGNED_DWORD("ZQ2", "x", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_DW", WIDEN "MoveWordToDword y ZQ2; " SIGNED_DWORD("ZQ2", "x", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_DD", SIGNED_DWORD("y", "x", CARRY_CLEAR_TO_L)},
    {"BranchIfGreater_DF", "RequestFloatGreaterTest; MoveDwordToAarg x; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_FB", "RequestFloatGreaterTest; MoveByteToBarg y; MoveFloatToAarg x; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    // x > 0: not zero and the sign clear.
    {"BranchIfGreater_FC", "v=0: Skips 1; Movf x,W; IfZ L1; JumpIfClear xH,7 L; Label L1 | RequestFloatGreaterTest; LoadFloatConstantToBarg y; MoveFloatToAarg x; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_FT", "RequestFloatGreaterTest; MoveBitToBarg y.b; MoveFloatToAarg x; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_FW", "RequestFloatGreaterTest; MoveWordToBarg y; MoveFloatToAarg x; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_FD", "RequestFloatGreaterTest; MoveDwordToBarg y; MoveFloatToAarg x; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},
    {"BranchIfGreater_FF", "RequestFloatGreaterTest; MoveFloatToAarg x; MoveFloatToBarg y; Call TAGTB@32; Sublw 1; JumpIfSet STATUS,2 L"},

    // ---------------------------------------------------- LessOrEqual
    {"BranchIfLessOrEqual_BB", "fast: MoveByteToW x; Cpfslt y; F@Jump L | MoveByteToW x; Subwf y,W; " CARRY_SET_TO_L},
    {"BranchIfLessOrEqual_BC", "k=0: Run BranchIfEqual_BC x y L | Run BranchIfGreaterOrEqual_CB y x L"},
    {"BranchIfLessOrEqual_BT", "mirror BranchIfGreaterOrEqual_TB"},
    {"BranchIfLessOrEqual_BW", "mirror BranchIfGreaterOrEqual_WB"},
    {"BranchIfLessOrEqual_BD", "mirror BranchIfGreaterOrEqual_DB"},
    {"BranchIfLessOrEqual_BF", "mirror BranchIfGreaterOrEqual_FB"},
    {"BranchIfLessOrEqual_CB", "mirror BranchIfGreaterOrEqual_BC"},
    {"BranchIfLessOrEqual_CC", "ConstJump <="},
    {"BranchIfLessOrEqual_CT", "mirror BranchIfGreaterOrEqual_TC"},
    {"BranchIfLessOrEqual_CW", "mirror BranchIfGreaterOrEqual_WC"},
    {"BranchIfLessOrEqual_CD", "mirror BranchIfGreaterOrEqual_DC"},
    {"BranchIfLessOrEqual_CF", "mirror BranchIfGreaterOrEqual_FC"},
    {"BranchIfLessOrEqual_TB", "mirror BranchIfGreaterOrEqual_BT"},
    {"BranchIfLessOrEqual_TC", "mirror BranchIfGreaterOrEqual_CT"},
    {"BranchIfLessOrEqual_TT", "JumpIfClear x.b L; JumpIfSet y.b L"},
    {"BranchIfLessOrEqual_TW", "mirror BranchIfGreaterOrEqual_WT"},
    {"BranchIfLessOrEqual_TD", "mirror BranchIfGreaterOrEqual_DT"},
    {"BranchIfLessOrEqual_TF", "mirror BranchIfGreaterOrEqual_FT"},
    {"BranchIfLessOrEqual_WB", "mirror BranchIfGreaterOrEqual_BW"},
    {"BranchIfLessOrEqual_WC", "k=0: Run BranchIfEqual_WC x y L | Run BranchIfGreaterOrEqual_CW y x L"},
    {"BranchIfLessOrEqual_WT", "mirror BranchIfGreaterOrEqual_TW"},
    {"BranchIfLessOrEqual_WW", "mirror BranchIfGreaterOrEqual_WW"},
    {"BranchIfLessOrEqual_WD", "mirror BranchIfGreaterOrEqual_DW"},
    {"BranchIfLessOrEqual_WF", "mirror BranchIfGreaterOrEqual_FW"},
    {"BranchIfLessOrEqual_DB", "mirror BranchIfGreaterOrEqual_BD"},
    {"BranchIfLessOrEqual_DC", "mirror BranchIfGreaterOrEqual_CD"},
    {"BranchIfLessOrEqual_DT", "mirror BranchIfGreaterOrEqual_TD"},
    {"BranchIfLessOrEqual_DW", "mirror BranchIfGreaterOrEqual_WD"},
    {"BranchIfLessOrEqual_DD", "mirror BranchIfGreaterOrEqual_DD"},
    {"BranchIfLessOrEqual_DF", "mirror BranchIfGreaterOrEqual_FD"},
    {"BranchIfLessOrEqual_FB", "mirror BranchIfGreaterOrEqual_BF"},
    {"BranchIfLessOrEqual_FC", "mirror BranchIfGreaterOrEqual_CF"},
    {"BranchIfLessOrEqual_FT", "mirror BranchIfGreaterOrEqual_TF"},
    {"BranchIfLessOrEqual_FW", "mirror BranchIfGreaterOrEqual_WF"},
    {"BranchIfLessOrEqual_FD", "mirror BranchIfGreaterOrEqual_DF"},
    {"BranchIfLessOrEqual_FF", "mirror BranchIfGreaterOrEqual_FF"},

    // ------------------------------------------------------------- Less
    {"BranchIfLess_BB", "MoveByteToW y; Subwf x,W; " CARRY_CLEAR_TO_L},
    {"BranchIfLess_BC", "mirror BranchIfGreater_CB"},
    {"BranchIfLess_BT", "mirror BranchIfGreater_TB"},
    {"BranchIfLess_BW", "mirror BranchIfGreater_WB"},
    {"BranchIfLess_BD", "mirror BranchIfGreater_DB"},
    {"BranchIfLess_BF", "mirror BranchIfGreater_FB"},
    // 0 < y is y <> 0.
    {"BranchIfLess_CB", "k=0: Run BranchIfNotEqual_BC y x L | Run BranchIfGreater_BC y x L"},
    {"BranchIfLess_CC", "ConstJump <"},
    {"BranchIfLess_CT", "mirror BranchIfGreater_TC"},
    {"BranchIfLess_CW", "k=0: Run BranchIfNotEqual_WC y x L | Run BranchIfGreater_WC y x L"},
    {"BranchIfLess_CD", "mirror BranchIfGreater_DC"},
    {"BranchIfLess_CF", "mirror BranchIfGreater_FC"},
    {"BranchIfLess_TB", "mirror BranchIfGreater_BT"},
    {"BranchIfLess_TC", "mirror BranchIfGreater_CT"},
    {"BranchIfLess_TT", "mirror BranchIfGreater_TT"},
    {"BranchIfLess_TW", "mirror BranchIfGreater_WT"},
    {"BranchIfLess_TD", "mirror BranchIfGreater_DT"},
    {"BranchIfLess_TF", "mirror BranchIfGreater_FT"},
    {"BranchIfLess_WB", "mirror BranchIfGreater_BW"},
    {"BranchIfLess_WC", "mirror BranchIfGreater_CW"},
    {"BranchIfLess_WT", "mirror BranchIfGreater_TW"},
    {"BranchIfLess_WW", "mirror BranchIfGreater_WW"},
    {"BranchIfLess_WD", "mirror BranchIfGreater_DW"},
    {"BranchIfLess_WF", "mirror BranchIfGreater_FW"},
    {"BranchIfLess_DB", "mirror BranchIfGreater_BD"},
    {"BranchIfLess_DC", "mirror BranchIfGreater_CD"},
    {"BranchIfLess_DT", "mirror BranchIfGreater_TD"},
    {"BranchIfLess_DW", "mirror BranchIfGreater_WD"},
    {"BranchIfLess_DD", "mirror BranchIfGreater_DD"},
    {"BranchIfLess_DF", "mirror BranchIfGreater_FD"},
    {"BranchIfLess_FB", "mirror BranchIfGreater_BF"},
    {"BranchIfLess_FC", "mirror BranchIfGreater_CF"},
    {"BranchIfLess_FT", "mirror BranchIfGreater_TF"},
    {"BranchIfLess_FW", "mirror BranchIfGreater_WF"},
    {"BranchIfLess_FD", "mirror BranchIfGreater_DF"},
    {"BranchIfLess_FF", "mirror BranchIfGreater_FF"},
};

} // namespace

// The view by which the rows leave the unnamed namespace. It copies nothing: it points into kRows,
// whose static storage keeps it valid for the whole run, and it takes its length from the array,
// so an added row needs no change here. Both are constant-initialized, which lets initializers
// elsewhere read the table at startup. Members are found by name, and CompileComparison builds
// that name from a family in kRelations, an underscore and the two operand letters, so renaming a
// row means changing the family there and every "mirror" or "Run" step that refers to it. Each of
// the four relations has a row for all 36 letter pairs.
const std::span<const MemberRow> kOrderingMembers = kRows;
