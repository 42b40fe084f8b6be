Two:+ ' a label with an explicit bank reset
  @ nop
