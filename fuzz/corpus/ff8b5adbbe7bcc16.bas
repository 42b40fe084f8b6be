L1: @ nop
L2:
L1:
L2::
