L2:: ; :: ASM- FILE_REF 
