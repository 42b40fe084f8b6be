	include "A.BAS" ' first
INCLUDE "B.BAS"
last