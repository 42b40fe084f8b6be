	movlw undefined_in_include
