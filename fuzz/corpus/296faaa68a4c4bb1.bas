a0
