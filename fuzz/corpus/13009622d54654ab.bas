;*******************************************************
; FL_SRC.INC
; Floating-point library source.
;
; Included by name from the compiler's INC folder by the run-time
; library it writes. The routines are added with the library work
; that uses them; until then this file defines nothing.
;*******************************************************
