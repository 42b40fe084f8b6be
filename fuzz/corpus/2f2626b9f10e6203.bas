@ nop
@ bogus_one
@ nop
@ bogus_two
