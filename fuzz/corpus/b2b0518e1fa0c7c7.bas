@ nop
CASE 1
