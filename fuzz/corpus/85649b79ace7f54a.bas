INCLUDE "part.inc"
